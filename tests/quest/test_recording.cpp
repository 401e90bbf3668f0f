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

struct private_folder {
    char path[256];
};

void make_private_folder(struct private_folder *f) {
    const char *tmp = getenv("TMPDIR");
    snprintf(f->path, sizeof f->path, "%s/recording-XXXXXX", tmp && tmp[0] ? tmp : "/tmp");
    ASSERT_NE(mkdtemp(f->path), nullptr);
    strncat(f->path, "/", sizeof f->path - strlen(f->path) - 1);
}

// Plays seed `seed` unaided under a recording; the finished recording's path, the outcome and
// the final record's digest.
std::string play_recorded(const struct private_folder *f, uint32_t seed, int *won,
                          uint32_t *digest) {
    char why[512];
    EXPECT_TRUE(begin_recording(f->path, seed, false, why, sizeof why)) << why;
    new_game();
    take_game_events();
    quit_requested = 0;
    struct quest_driver d;
    driver_init(&d, seed, false);
    enum driver_result result = DRIVER_PLAYING;
    while (result == DRIVER_PLAYING && d.keys < KEY_LIMIT && !d.broken[0])
        result = driver_act(&d);
    EXPECT_TRUE(result == DRIVER_WON || result == DRIVER_DIED)
        << "seed " << seed << " did not end: " << d.reason << d.broken;
    *won = result == DRIVER_WON;
    *digest = game_digest(game_state());
    char stem[RECORDING_STEM_SIZE];
    finish_recording(*won, stem, why, sizeof why);
    EXPECT_TRUE(stem[0]) << why;
    if (getenv("RECORDING_DEBUG")) fprintf(stderr, "seed %u: %ld keys, %s\n", seed, d.keys, why);
    stop_recording();
    return std::string(f->path) + "recordings/" + stem + ".rec";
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
    struct private_folder f;
    make_private_folder(&f);
    const int seeds = seed_count();
    int won_games = 0;
    for (int seed = 1; seed <= seeds; seed++) {
        int won;
        uint32_t digest;
        const std::string path = play_recorded(&f, (uint32_t)seed, &won, &digest);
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

    std::string clean = std::string("rm -rf '") + f.path + "'";
    EXPECT_EQ(system(clean.c_str()), 0);
}

} // namespace
