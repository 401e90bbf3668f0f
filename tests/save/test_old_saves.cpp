// A save written by the program before the message history (format version 1) still loads,
// with an empty history, and is written again in today's format.
//
// fixtures/version1.save was written by that program's write_save: a new game of seed 7, the
// hero named Ash, 243 turns of steps in random directions picking up what lay underfoot, one
// creature slain, in play on the surface.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "fixtures.h"
#include "game/invariants.h"
#include "game/message_log.h"
#include "game/save.h"

namespace {

TEST(OldSaves, AVersion1SaveLoadsWithAnEmptyHistory) {
    const std::string path = std::string(SAVE_FIXTURES) + "/version1.save";
    const std::string bytes = read_file(path);
    ASSERT_GT(bytes.size(), (size_t)SAVE_HEADER_SIZE) << path;
    ASSERT_EQ(bytes[8], 1) << "the fixture is of version 1";

    restore_message_history("A line of the game before.", 0);
    char why[SAVE_PROBLEM_SIZE];
    ASSERT_EQ(load_save(path.c_str(), why), SAVE_LOADED) << why;
    const struct game *g = game_state();
    EXPECT_STREQ(g->player_name, "Ash");
    EXPECT_EQ(g->turn, 243u);
    EXPECT_EQ(ui_mode, UI_PLAY);
    EXPECT_EQ(g->current_level, 0);
    EXPECT_EQ(g->creatures_slain, 1);
    int by_kind = 0;
    for (int k = 0; k < ENTITY_KIND_COUNT; k++)
        by_kind += g->slain_by_kind[k];
    EXPECT_EQ(by_kind, 1);
    EXPECT_EQ(message_history_count(), 0);
    EXPECT_EQ(check_invariants(), nullptr);

    // Saved again, it is today's version and reads back the same.
    log_message("Welcome back, Ash.");
    const std::vector<unsigned char> today = save_bytes(ui_mode);
    ASSERT_FALSE(today.empty());
    EXPECT_EQ(today[8], SAVE_FORMAT_VERSION);
    EXPECT_LT(today.size(), bytes.size());
    EXPECT_TRUE(save_round_trips());
}

} // namespace
