// The walks as the player meets them: when travel may begin beside a creature, a refusal said
// once however often it is asked, and the one line that tells why a walk stopped.
#include <gtest/gtest.h>
#include <string.h>

#include "fixtures.h"
#include "game/message_log.h"
#include "play/walks.h"

namespace {

void see_everything(void) {
    for (struct cell &c : current_level()->cells)
        c.flags |= CELL_SEEN;
}

// Steps the walk on a clock of its own until it ends; fails after `limit` steps.
testing::AssertionResult walk_to_its_end(int limit = 200) {
    uint32_t now = 1000;
    for (int k = 0; k < limit && walk_active(); k++, now += WALK_STEP_MS)
        take_walk_step(now);
    if (walk_active()) return testing::AssertionFailure() << "the walk goes on after " << limit;
    return testing::AssertionSuccess();
}

std::string newest_line(void) {
    const int count = message_history_count();
    return count > 0 ? message_history(count - 1) : "";
}

} // namespace

TEST(Walks, TravelBeginsBesideACreatureThatCannotStrikeAndARefusalIsSaidOnce) {
    const struct {
        const char *what;
        std::initializer_list<const char *> rows;
        bool harmless; // the creature's blows take nothing
        bool begins;
    } cases[] = {
        {"a deer on a diagonal cannot strike",
         {"#######", "#@....#", "##d####", "#######"},
         false,                                                                                      true },
        {"a boar on a side can",                {"#######", "#@b...#", "#.....#", "#######"}, false, false},
        {"one whose blows take nothing cannot",
         {"#######", "#@b...#", "#.....#", "#######"},
         true,                                                                                       true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        load_fixture(c.rows);
        see_everything();
        clear_message_history();
        ui_mode = UI_PLAY;
        if (c.harmless) current_level()->entities[0].damage = 0;
        EXPECT_EQ(start_travel_to(5, 1), c.begins);
        stop_walk();
        if (c.begins) continue;
        EXPECT_FALSE(start_travel_to(5, 1));
        EXPECT_FALSE(start_travel_to(4, 1));
        ASSERT_EQ(message_history_count(), 1) << "the refusal is said once";
        EXPECT_STREQ(message_history(0), "Not with a creature next to you.");
    }
}

TEST(Walks, AWalkSaysWhyItStopped) {
    // A boar sealed in rock below the corridor's end comes into the light at x = 11.
    load_fixture({
        "#######################",
        "#@....................#",
        "#######################",
        "####################b##",
        "#######################",
    });
    see_everything();
    clear_message_history();
    ui_mode = UI_PLAY;
    ASSERT_TRUE(start_travel_to(21, 1));
    ASSERT_TRUE(walk_to_its_end());
    EXPECT_EQ(game_state()->player_x, 11);
    EXPECT_EQ(newest_line(), "You see a Wild Boar.");

    // The health given back every twentieth turn says a line but stops nothing.
    game_state()->hp = 30;
    game_state()->turn = 19;
    ASSERT_TRUE(start_travel_to(21, 1));
    ASSERT_TRUE(walk_to_its_end());
    EXPECT_EQ(game_state()->player_x, 21) << "the walk stopped at x " << game_state()->player_x;
    EXPECT_EQ(game_state()->hp, 31);

    // Nothing left to explore: said once, however often asked.
    clear_message_history();
    EXPECT_FALSE(start_explore());
    EXPECT_FALSE(start_explore());
    ASSERT_EQ(message_history_count(), 1);
    EXPECT_STREQ(message_history(0), "Nothing left to explore here.");
}
