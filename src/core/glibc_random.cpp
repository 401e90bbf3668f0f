#include "core/glibc_random.h"

#include <string.h>

#include "core/system.h"

// The seed's words come from the Lehmer generator x' = 16807 x mod (2^31 - 1), computed by
// Schrage's method so that no product overflows.
static const int64_t LEHMER_MODULUS = 2147483647;
static const int64_t LEHMER_MULTIPLIER = 16807;
static const int64_t SCHRAGE_QUOTIENT = LEHMER_MODULUS / LEHMER_MULTIPLIER;  // 127773
static const int64_t SCHRAGE_REMAINDER = LEHMER_MODULUS % LEHMER_MULTIPLIER; // 2836

static int64_t lehmer_step(int64_t x) {
    const int64_t next =
        LEHMER_MULTIPLIER * (x % SCHRAGE_QUOTIENT) - SCHRAGE_REMAINDER * (x / SCHRAGE_QUOTIENT);
    return next < 0 ? next + LEHMER_MODULUS : next;
}

// Words 0 to 30 are the seed and its Lehmer successors, words 31 to 33 repeat words 0 to 2, and
// from word 34 on each is the sum of the words 3 and 31 before it; the stream keeps the last 31.
void glibc_random_seed(struct glibc_random *stream, unsigned seed) {
    if (seed == 0) seed = 1; // as glibc: 0 would leave the Lehmer words all zero
    uint32_t first[GLIBC_RANDOM_DEGREE + GLIBC_RANDOM_SEPARATION];
    first[0] = seed;
    int64_t x = (int32_t)seed; // a seed above 2^31 - 1 starts as the negative word it makes
    for (int i = 1; i < GLIBC_RANDOM_DEGREE; i++) {
        x = lehmer_step(x);
        first[i] = (uint32_t)x;
    }
    for (int i = GLIBC_RANDOM_DEGREE; i < GLIBC_RANDOM_DEGREE + GLIBC_RANDOM_SEPARATION; i++)
        first[i] = first[i - GLIBC_RANDOM_DEGREE];
    for (int i = 0; i < GLIBC_RANDOM_DEGREE; i++)
        stream->word[i] = first[i + GLIBC_RANDOM_SEPARATION];
    stream->oldest = 0;
    for (int i = 0; i < GLIBC_RANDOM_DISCARDED; i++)
        glibc_random_next(stream);
}

// Each draw is the new word without its lowest bit.
int glibc_random_next(struct glibc_random *stream) {
    const int three_back =
        (stream->oldest + GLIBC_RANDOM_DEGREE - GLIBC_RANDOM_SEPARATION) % GLIBC_RANDOM_DEGREE;
    const uint32_t word = stream->word[three_back] + stream->word[stream->oldest];
    stream->word[stream->oldest] = word;
    stream->oldest = (stream->oldest + 1) % GLIBC_RANDOM_DEGREE;
    return (int)(word >> 1);
}

static struct glibc_random program_stream;
static bool program_stream_seeded = false;

void builtin_srand(unsigned seed) {
    glibc_random_seed(&program_stream, seed);
    program_stream_seeded = true;
}

int builtin_rand(void) {
    if (!program_stream_seeded) builtin_srand(1);
    return glibc_random_next(&program_stream);
}

void builtin_random_state(struct glibc_random *out) {
    if (!program_stream_seeded) builtin_srand(1);
    *out = program_stream;
}

void set_builtin_random_state(const struct glibc_random *state) {
    program_stream = *state;
    program_stream.oldest %= GLIBC_RANDOM_DEGREE;
    if (program_stream.oldest < 0) program_stream.oldest += GLIBC_RANDOM_DEGREE;
    program_stream_seeded = true;
}

#ifndef __GLIBC__
// Another C library (the web's, Windows') draws other numbers from the same seed: glibc's
// generator stands in for its rand.
extern "C" void srand(unsigned seed) {
    builtin_srand(seed);
}
extern "C" int rand(void) {
    return builtin_rand();
}
const char *random_stream_name(void) {
    return "glibc built in";
}

// The built-in stream's words, its position last.
static_assert(GLIBC_RANDOM_DEGREE + 1 <= RANDOM_STATE_WORDS, "the stream fits a random_state");
void take_random_state(struct random_state *out) {
    struct glibc_random stream;
    builtin_random_state(&stream);
    memset(out, 0, sizeof *out);
    memcpy(out->word, stream.word, sizeof stream.word);
    out->word[GLIBC_RANDOM_DEGREE] = (uint32_t)stream.oldest;
}
void set_random_state(const struct random_state *state) {
    struct glibc_random stream;
    memcpy(stream.word, state->word, sizeof stream.word);
    stream.oldest = (int)(state->word[GLIBC_RANDOM_DEGREE] % GLIBC_RANDOM_DEGREE);
    set_builtin_random_state(&stream);
}
#endif
