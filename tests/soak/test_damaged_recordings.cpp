// Recordings cut short at every length and changed at random, some with their checks made to
// match again (as a forger would): each is replayed or refused with a reason, never a crash, a
// hang or a broken record.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "../quest/play_driver.h"
#include "game/invariants.h"
#include "game/recording.h"
#include "play/replay.h"
#include "session/recorder.h"

namespace {

const uint32_t GAME_SEED = 1; // a short game that ends in a death
const int MUTATIONS = 100000;
const int FORGERIES = 1000; // each a whole replay

struct mutation_random {
    uint32_t state;
};

uint32_t next_number(struct mutation_random *r) {
    r->state ^= r->state << 13;
    r->state ^= r->state >> 17;
    r->state ^= r->state << 5;
    return r->state;
}

// A finished recording of GAME_SEED's game, played unaided by the quest driver.
std::vector<unsigned char> recorded_game(void) {
    scratch_dir dir;
    const std::string folder = std::string(dir.path) + "/";
    char why[512];
    EXPECT_TRUE(begin_recording(folder.c_str(), GAME_SEED, false, why, sizeof why)) << why;
    struct quest_driver d;
    const enum driver_result result = play_unaided(&d, GAME_SEED, 20000);
    char stem[RECORDING_STEM_SIZE];
    finish_recording(result == DRIVER_WON, stem, why, sizeof why);
    stop_recording();
    std::vector<unsigned char> bytes;
    const std::string path = folder + "recordings/" + stem + ".rec";
    if (FILE *f = fopen(path.c_str(), "rb")) {
        int c;
        while ((c = fgetc(f)) != EOF)
            bytes.push_back((unsigned char)c);
        fclose(f);
    }
    EXPECT_EQ(system(("rm -rf '" + folder + "'").c_str()), 0);
    return bytes;
}

// Replays `bytes`: 1 when played to the end, 0 when refused with a reason; fails the test on a
// refusal without one or a record that breaks an invariant.
int replay_bytes(const std::vector<unsigned char> &bytes, const char *what) {
    static struct replay r;
    unsigned char *copy = (unsigned char *)malloc(bytes.size() + 1);
    if (!bytes.empty()) memcpy(copy, bytes.data(), bytes.size());
    if (!take_replay(copy, bytes.size(), &r)) {
        EXPECT_TRUE(r.why[0]) << what << ": refused without a reason";
        return 0;
    }
    restart_replay(&r);
    uint32_t events;
    int step;
    while ((step = step_replay(&r, &events)) > 0) {
        if (const char *broken = check_invariants()) {
            ADD_FAILURE() << what << ": entry " << r.next << ": " << broken;
            break;
        }
    }
    free_replay(&r);
    if (step < 0) { EXPECT_TRUE(r.why[0]) << what << ": refused without a reason"; }
    return step == 0 ? 1 : 0;
}

// Makes every check of `bytes` match its contents again.
void forge_checks(std::vector<unsigned char> &bytes) {
    if (bytes.size() < RECORDING_HEADER_SIZE) return;
    auto put = [](unsigned char *at, uint32_t v) {
        for (int k = 0; k < 4; k++)
            at[k] = (unsigned char)(v >> (8 * k));
    };
    uint32_t check = (uint32_t)crc32(crc32(0L, Z_NULL, 0), bytes.data(), 48);
    put(bytes.data() + 48, check);
    for (size_t at = RECORDING_HEADER_SIZE; at + RECORDING_ENTRY_SIZE <= bytes.size();
         at += RECORDING_ENTRY_SIZE) {
        check = (uint32_t)crc32(check, bytes.data() + at, 16);
        put(bytes.data() + at + 16, check);
    }
}

TEST(DamagedRecordings, EveryCutIsReplayedOrRefusedWithAReason) {
    const std::vector<unsigned char> whole = recorded_game();
    ASSERT_GT(whole.size(), (size_t)RECORDING_HEADER_SIZE + 10 * RECORDING_ENTRY_SIZE);
    ASSERT_EQ(replay_bytes(whole, "the whole recording"), 1);
    int played = 0;
    for (size_t n = 0; n < whole.size(); n++) {
        std::vector<unsigned char> cut(whole.begin(), whole.begin() + (long)n);
        const std::string what = "cut at " + std::to_string(n);
        played += replay_bytes(cut, what.c_str());
        // A whole number of entries is a sound, shorter recording.
        const bool at_entry =
            n >= RECORDING_HEADER_SIZE && (n - RECORDING_HEADER_SIZE) % RECORDING_ENTRY_SIZE == 0;
        if (at_entry) {
            static struct replay r;
            unsigned char *copy = (unsigned char *)malloc(n + 1);
            if (n) memcpy(copy, cut.data(), n);
            EXPECT_TRUE(take_replay(copy, n, &r)) << what << ": " << r.why;
            free_replay(&r);
        }
    }
    EXPECT_EQ(played, (int)((whole.size() - RECORDING_HEADER_SIZE) / RECORDING_ENTRY_SIZE))
        << "every cut at an entry's end plays, and no other";
}

TEST(DamagedRecordings, ChangedBytesAreRefusedAndForgedOnesPlayOrAreRefused) {
    const std::vector<unsigned char> whole = recorded_game();
    ASSERT_FALSE(whole.empty());
    struct mutation_random random = {20240611u};
    int refused = 0, changed = 0;
    for (int k = 0; k < MUTATIONS; k++) {
        std::vector<unsigned char> bytes = whole;
        const int changes = 1 + (int)(next_number(&random) % 4);
        for (int c = 0; c < changes; c++)
            bytes[next_number(&random) % bytes.size()] ^=
                (unsigned char)(1 + next_number(&random) % 255);
        if (bytes == whole) continue; // two changes of one byte that undid each other
        changed++;
        const std::string what = "mutation " + std::to_string(k);
        refused += replay_bytes(bytes, what.c_str()) == 0;
    }
    EXPECT_EQ(refused, changed) << "a changed byte is always found by the checks";

    int forged_played = 0, forged_refused = 0;
    for (int k = 0; k < FORGERIES; k++) {
        std::vector<unsigned char> bytes = whole;
        // Past the header's seed and random numbers, which would only be refused as foreign.
        const size_t at =
            RECORDING_HEADER_SIZE + next_number(&random) % (bytes.size() - RECORDING_HEADER_SIZE);
        bytes[at] ^= (unsigned char)(1 + next_number(&random) % 255);
        forge_checks(bytes);
        const std::string what = "forgery " + std::to_string(k) + " at byte " + std::to_string(at);
        if (replay_bytes(bytes, what.c_str()))
            forged_played++;
        else
            forged_refused++;
    }
    EXPECT_GT(forged_refused, 0);
    EXPECT_GT(forged_played, 0) << "a forged command is a game like any other";
}

// Numbers of another C library are refused as such; a seed changed under this one's numbers
// (and resealed) as a header that does not match its seed.
TEST(DamagedRecordings, AnotherRandomSourceOrAChangedSeedIsRefusedAsSuch) {
    const std::vector<unsigned char> whole = recorded_game();
    ASSERT_GT(whole.size(), (size_t)RECORDING_HEADER_SIZE);
    const struct {
        const char *what;
        void (*change)(std::vector<unsigned char> &bytes);
        const char *said[2];
    } cases[] = {
        {"another C library",
         [](std::vector<unsigned char> &bytes) {
             bytes[32] ^= 1; // the first draw, as another C library would have made it
             memcpy(&bytes[16], "emscripten libc", 16);
         },                                                         {"random numbers differ", "emscripten libc"}},
        {"a changed seed",
         [](std::vector<unsigned char> &bytes) { bytes[12] ^= 6; },
         {"its header does not match its seed", "GNU libc"}                                                     },
    };
    for (const auto &c : cases) {
        std::vector<unsigned char> bytes = whole;
        c.change(bytes);
        forge_checks(bytes);
        static struct replay r;
        unsigned char *copy = (unsigned char *)malloc(bytes.size());
        memcpy(copy, bytes.data(), bytes.size());
        ASSERT_FALSE(take_replay(copy, bytes.size(), &r)) << c.what;
        for (const char *said : c.said)
            EXPECT_NE(strstr(r.why, said), nullptr) << c.what << ": " << r.why;
        EXPECT_EQ(strstr(r.why, "random numbers differ") != nullptr, c.said[0][0] == 'r')
            << c.what << ": " << r.why;
    }
}

} // namespace
