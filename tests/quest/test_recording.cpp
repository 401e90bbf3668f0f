// Every quest seed played unaided while it is recorded, then replayed from its recording alone:
// the same outcome and the same final record, and the program's own --replay --check agrees.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>

#include "game/recording.h"
#include "play/replay.h"
#include "play_driver.h"
#include "session/recorder.h"

namespace {

const long KEY_LIMIT = 60000;
const int CLI_CHECKS = 3; // seeds also checked through the program's --replay --check

int seed_count() {
    const char *text = getenv("QUEST_SEEDS");
    const int n = text ? atoi(text) : 0;
    return n > 0 ? n : 200;
}

// Plays seed `seed` unaided under a recording; the finished recording's path, the outcome and
// the final record's digest.
std::string play_recorded(const scratch_dir &dir, uint32_t seed, int *won, uint32_t *digest) {
    const std::string folder = std::string(dir.path) + "/";
    char why[512];
    EXPECT_TRUE(begin_recording(folder.c_str(), seed, false, why, sizeof why)) << why;
    struct quest_driver d;
    const enum driver_result result = play_unaided(&d, seed, KEY_LIMIT);
    EXPECT_TRUE(result == DRIVER_WON || result == DRIVER_DIED)
        << "seed " << seed << " did not end: " << d.reason << d.broken;
    *won = result == DRIVER_WON;
    *digest = game_digest(game_state());
    char stem[RECORDING_STEM_SIZE];
    finish_recording(*won, stem, why, sizeof why);
    EXPECT_TRUE(stem[0]) << why;
    if (getenv("RECORDING_DEBUG")) fprintf(stderr, "seed %u: %ld keys, %s\n", seed, d.keys, why);
    stop_recording();
    return folder + "recordings/" + stem + ".rec";
}

// The program itself, as a bug report's reader runs it: the same final record.
void check_with_the_program(const std::string &path, uint32_t digest) {
    const std::string command = "./ash-moors --replay '" + path + "' --check";
    FILE *out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    char line[512] = "";
    if (!fgets(line, sizeof line, out)) line[0] = '\0';
    EXPECT_EQ(pclose(out), 0) << command;
    char hash[32];
    snprintf(hash, sizeof hash, "record %08x", digest);
    EXPECT_NE(strstr(line, hash), nullptr) << line << " lacks " << hash;
}

TEST(QuestRecordings, EverySeedReplaysToTheSameOutcomeAndRecord) {
    scratch_dir dir;
    const int seeds = seed_count();
    int won_games = 0;
    for (int seed = 1; seed <= seeds; seed++) {
        int won;
        uint32_t digest;
        const std::string path = play_recorded(dir, (uint32_t)seed, &won, &digest);
        won_games += won;
        static struct replay r;
        ASSERT_TRUE(load_replay(path.c_str(), &r)) << "seed " << seed << ": " << r.why;
        restart_replay(&r);
        uint32_t events;
        int step;
        while ((step = step_replay(&r, &events)) > 0) {}
        EXPECT_EQ(step, 0) << "seed " << seed << ": " << r.why;
        EXPECT_TRUE(r.ended) << "seed " << seed;
        EXPECT_EQ(r.won, won) << "seed " << seed;
        EXPECT_EQ(game_digest(game_state()), digest) << "seed " << seed;
        free_replay(&r);
        if (seed <= CLI_CHECKS) check_with_the_program(path, digest);
    }
    EXPECT_GT(won_games, 0);
    EXPECT_LT(won_games, seeds) << "both outcomes are among the seeds";
}

} // namespace
