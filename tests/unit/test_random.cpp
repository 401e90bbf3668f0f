#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include "core/glibc_random.h"
#include "core/system.h"

namespace {

const int DRAWS_COMPARED = 1000000;

// The seeds' edges: 0 (taken as 1), 1, the largest positive int, the smallest negative one
// as an unsigned seed, the largest unsigned seed, and two ordinary ones.
const unsigned SEEDS[] = {0, 1, 2, 12345, 2147483647u, 2147483648u, 4294967295u, 1700000000u};

TEST(GlibcRandom, DrawsWhatGlibcRandDrawsForEverySeed) {
    if (strcmp(random_stream_name(), "GNU libc") != 0)
        GTEST_SKIP() << "the C library here is not glibc";
    for (unsigned seed : SEEDS) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        struct glibc_random stream;
        glibc_random_seed(&stream, seed);
        srand(seed);
        int differ_at = -1;
        for (int i = 0; i < DRAWS_COMPARED && differ_at < 0; i++)
            if (glibc_random_next(&stream) != rand()) differ_at = i;
        EXPECT_EQ(differ_at, -1) << "the draws part at draw " << differ_at;
    }
    EXPECT_EQ(GLIBC_RAND_MAX, RAND_MAX);
}

// glibc's first draws after srand(1), known on any machine.
TEST(GlibcRandom, FirstDrawsOfSeedOne) {
    const int expected[] = {1804289383, 846930886, 1681692777, 1714636915, 1957747793};
    struct glibc_random stream;
    glibc_random_seed(&stream, 1);
    for (int want : expected)
        EXPECT_EQ(glibc_random_next(&stream), want);
    builtin_srand(1);
    for (int want : expected)
        EXPECT_EQ(builtin_rand(), want);
}

// A state taken and set back draws again what was drawn after it, also across a new seed, on
// the program's rand() and on the built-in stream the web draws from.
TEST(RandomState, SetBackDrawsTheSameNumbersAgain) {
    const int DRAWS = 1000;
    for (unsigned seed : SEEDS) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        srand(seed);
        for (int i = 0; i < (int)(seed % 97); i++)
            rand();
        struct random_state taken;
        take_random_state(&taken);
        int first[DRAWS];
        for (int &d : first)
            d = rand();
        srand(seed + 1); // a reseed in between, as a resume does
        rand();
        set_random_state(&taken);
        for (int i = 0; i < DRAWS; i++)
            ASSERT_EQ(rand(), first[i]) << "draw " << i;
        srand(seed); // and seeding still works on the table taken over
        struct glibc_random stream;
        glibc_random_seed(&stream, seed);
        EXPECT_EQ(rand(), glibc_random_next(&stream));

        builtin_srand(seed);
        builtin_rand();
        struct glibc_random state;
        builtin_random_state(&state);
        for (int &d : first)
            d = builtin_rand();
        builtin_srand(seed + 1);
        set_builtin_random_state(&state);
        for (int i = 0; i < DRAWS; i++)
            ASSERT_EQ(builtin_rand(), first[i]) << "built-in draw " << i;
    }
}

} // namespace
