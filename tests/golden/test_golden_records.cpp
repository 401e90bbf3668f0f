// The golden run of the rules: the quest driver's 400 games (200 seeds, aided and unaided) and
// the random-key soak's 100 seeds, replayed through the frame loop's entry points, the whole
// game record hashed after every thousand keys and where each game ends, and compared with the
// values recorded from an earlier version of the code. A change of structure that changes
// nothing a player sees keeps every value; the first point that differs is reported (game,
// seed, key count) and the run stops there. No display is needed. The frames of the same runs
// are compared by golden_frame_tests.
//
// Each line of quest_records.txt and soak_records.txt reads
//   quest aided seed 17 key 3000 record 0x1a2b3c4d
// The hash takes every field of struct game (live items and entities only), ui_mode and the
// texts of the message log, never their times. The clock stands still in these programs
// (golden_clock.cpp).
//
// To record the values anew when a change is meant to be seen, from the source folder:
//   GOLDEN_RECORD=$PWD/tests/golden ctest --test-dir build -R '^GoldenRecords'
//   GOLDEN_RECORD=$PWD/tests/golden ctest --test-dir build -R '^GoldenFrames'
// in that order (the frame run compares its records with the files in the same folder), and
// commit the files. A recording replaces a file only when its run went to the end.
#include <gtest/gtest.h>

#include "golden_run.h"
#include "golden_values.h"

namespace {

bool check_record(const char *point, void *context) {
    char line[POINT_TEXT_SIZE + 32];
    snprintf(line, sizeof line, "%s record 0x%08x", point, record_hash());
    return golden_check((struct golden_values *)context, line);
}

void compare_records(const char *file, bool (*play)(struct golden_runs *)) {
    struct golden_values values;
    ASSERT_TRUE(golden_open(&values, file, true)) << values.difference;
    char home[512];
    ASSERT_TRUE(enter_private_data_home(home, sizeof home)) << strerror(errno);
    struct golden_runs runs = {1, check_record, &values, ""};
    bool complete = play(&runs);
    EXPECT_TRUE(leave_private_data_home(home)) << "cannot remove " << home;
    if (!complete) {
        golden_abandon(&values);
        FAIL() << (runs.why[0] ? runs.why : values.difference.c_str());
    }
    EXPECT_TRUE(golden_finish(&values)) << values.difference;
}

TEST(GoldenRecords, QuestGamesKeepTheRecordedHashes) {
    compare_records("quest_records.txt", play_quest_runs);
}

TEST(GoldenRecords, SoakSeedsKeepTheRecordedHashes) {
    compare_records("soak_records.txt", play_soak_runs);
}

} // namespace
