// Seeks in the replay of recorded quests: every seek, forwards or back, lands on the game a
// replay from the start reaches at the same entry, and the replay plays on from there to the
// recorded end.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "core/system.h"
#include "game/recording.h"
#include "play/modes.h"
#include "play/replay.h"
#include "play_driver.h"
#include "session/recorder.h"

namespace {

const long KEY_LIMIT = 60000;
const uint32_t SEEDS[] = {3, 8};

// Everything of the game a replay's next entries read.
struct replayed_state {
    size_t next;
    uint32_t digest, check, time, message_time;
    int32_t mode, under_help;
    struct random_state random;
    std::vector<std::string> lines; // the history, then the lines on screen with their expiry
};

struct replayed_state state_of(const struct replay *r) {
    struct replayed_state s = {};
    s.next = r->next;
    s.digest = game_digest(game_state());
    s.check = r->check;
    s.time = r->time;
    s.message_time = message_time();
    s.mode = ui_mode;
    s.under_help = mode_under_help();
    take_random_state(&s.random);
    for (int k = 0; k < message_history_count(); k++) {
        uint32_t turn;
        const char *text = message_history(k, &turn);
        s.lines.push_back(std::to_string(turn) + " " + text);
    }
    for (const struct message_entry &e : message_log)
        s.lines.push_back(std::to_string(e.expires_at) + " " + (e.text ? e.text : "-"));
    return s;
}

void expect_same(const struct replayed_state &a, const struct replayed_state &b, size_t entry) {
    SCOPED_TRACE(testing::Message() << "entry " << entry);
    EXPECT_EQ(a.next, b.next);
    EXPECT_EQ(a.digest, b.digest);
    EXPECT_EQ(a.check, b.check);
    EXPECT_EQ(a.time, b.time);
    EXPECT_EQ(a.message_time, b.message_time);
    EXPECT_EQ(a.mode, b.mode);
    EXPECT_EQ(a.under_help, b.under_help);
    EXPECT_EQ(memcmp(&a.random, &b.random, sizeof a.random), 0);
    EXPECT_EQ(a.lines, b.lines);
}

// Seed `seed` played unaided under a recording in `dir`: the recording's path.
std::string record_quest(const scratch_dir &dir, uint32_t seed) {
    const std::string folder = std::string(dir.path) + "/";
    char why[512];
    EXPECT_TRUE(begin_recording(folder.c_str(), seed, false, why, sizeof why)) << why;
    struct quest_driver d;
    play_unaided(&d, seed, KEY_LIMIT);
    stop_recording();
    return folder + "recordings/current.rec";
}

// The state a replay from the start reaches before entry `entry`.
struct replayed_state from_the_start(struct replay *r, size_t entry) {
    restart_replay(r);
    uint32_t events;
    while (r->next < entry)
        if (step_replay(r, &events) <= 0) break;
    return state_of(r);
}

TEST(ReplaySeek, EverySeekLandsWhereTheReplayFromTheStartDoes) {
    for (uint32_t seed : SEEDS) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        scratch_dir dir;
        const std::string path = record_quest(dir, seed);
        static struct replay r;
        ASSERT_TRUE(load_replay(path.c_str(), &r)) << r.why;
        ASSERT_EQ(index_replay(&r), 1) << r.why;
        ASSERT_EQ(r.indexed, r.entries);
        ASSERT_EQ(r.next, 0u);
        ASSERT_GT(r.snapshot_count, 1u) << "a game long enough for snapshots";

        // The final game, and the entries at which the hero comes to another level.
        const struct replayed_state end = from_the_start(&r, r.entries);
        EXPECT_EQ(replay_total_turns(&r), game_state()->turn);
        std::vector<size_t> arrivals;
        for (size_t k = 1; k < r.indexed; k++)
            if (r.marks[k].level != r.marks[k - 1].level) arrivals.push_back(k + 1);
        ASSERT_GE(arrivals.size(), 2u) << "the quest goes down and back up";

        // Places on either side of the snapshots, in an order that goes back and forth.
        const size_t every = r.snapshot_every;
        std::vector<size_t> places = {r.entries / 2, 0,         every,          every - 1,
                                      every + 1,     r.entries, r.entries - 1,  2 * every + 7,
                                      arrivals[0],   1,         arrivals.back()};
        for (size_t place : places) {
            ASSERT_EQ(seek_replay(&r, place), 1) << r.why;
            const struct replayed_state seeked = state_of(&r);
            // Played on from there, it reaches the recorded end.
            uint32_t events;
            int step;
            while ((step = step_replay(&r, &events)) > 0) {}
            EXPECT_EQ(step, 0) << r.why;
            expect_same(state_of(&r), end, place);
            expect_same(seeked, from_the_start(&r, place), place);
        }

        // The keys' seeks from the middle: each to the place its rule names.
        ASSERT_EQ(seek_replay(&r, r.entries / 2), 1);
        const size_t middle = r.next;
        size_t back = seek_target(&r, REPLAY_TO_STEP_BACK);
        EXPECT_LT(back, middle);
        EXPECT_TRUE(r.marks[back].command);
        for (size_t k = back + 1; k < middle; k++)
            EXPECT_FALSE(r.marks[k].command) << "a command between the step back and " << middle;
        size_t next = seek_target(&r, REPLAY_TO_NEXT_LEVEL);
        EXPECT_GT(next, middle);
        if (next < r.entries) { EXPECT_NE(r.marks[next - 1].level, r.marks[middle - 1].level); }
        EXPECT_EQ(seek_target(&r, REPLAY_TO_END), r.entries);
        ASSERT_EQ(seek_replay(&r, next), 1);
        const size_t previous = seek_target(&r, REPLAY_TO_PREVIOUS_LEVEL);
        EXPECT_LT(previous, next);
        EXPECT_EQ(previous == 0 ? 0 : r.marks[previous - 1].level, r.marks[middle - 1].level)
            << "back from an arrival to the stay on the level before";
        for (size_t to : {back, next, previous}) {
            ASSERT_EQ(seek_replay(&r, to), 1);
            expect_same(state_of(&r), from_the_start(&r, to), to);
        }
        free_replay(&r);
    }
}

} // namespace
