// The story of a finished game, read line by line: a small laid-out game played down two
// staircases and up one, with kills by kind counted as the creatures die, the last messages and
// the map around the hero with its signs.
#include <gtest/gtest.h>
#include <string.h>

#include <sstream>
#include <string>
#include <vector>

#include "fixtures.h"
#include "game/command.h"
#include "game/entities.h"
#include "game/items.h"
#include "game/message_log.h"
#include "game/story.h"
#include "game/turns.h"

namespace {

std::vector<std::string> lines_of(const char *text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> story_lines(int won) {
    static char text[STORY_SIZE];
    tell_story(game_state(), won, "2031-05-06 07:08", text, sizeof text);
    return lines_of(text);
}

void give(int kind, int dx = 0, int dy = 0) {
    struct command c = {};
    c.kind = kind;
    c.dx = dx;
    c.dy = dy;
    apply_command(&c);
}

// Only the cells of the laid-out rows have been seen, but for one floor cell left unseen.
void see_only(int width, int height, int unseen_x, int unseen_y) {
    for (struct cell &c : current_level()->cells)
        c.flags &= ~CELL_SEEN;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            if (x != unseen_x || y != unseen_y) cell_at(current_level(), x, y)->flags |= CELL_SEEN;
}

} // namespace

TEST(Story, ASmallGameIsToldLineByLine) {
    load_fixture({
        "#####",
        "#@>##",
        "#####",
    });
    load_fixture_level(1, {
                              "#############",
                              "#<>..S..T.###",
                              "#.........#b#", // the boar is shut in, out of every turn's way
                              "#############",
                          });
    // The creatures of the tomb, each shut in: boar, deer, boar, chest, in their records' order.
    load_fixture_level(2, {
                              "###########",
                              "#<#b#d#b#T#",
                              "###########",
                          });
    struct game *g = game_state();
    snprintf(g->player_name, sizeof g->player_name, "Ilse");
    g->creatures_slain = 1; // one kill from before the kills were kept by kind

    give(COMMAND_STEP, 1, 0);
    give(COMMAND_STAIRS_DOWN);
    give(COMMAND_STEP, 1, 0);
    give(COMMAND_STAIRS_DOWN);
    ASSERT_EQ(g->current_level, 2);
    // Each death moves the last record into the hole: the kinds are the dead ones', not the
    // moved ones'.
    const int kills[][2] = {
        {3, 1}, // the first boar: the chest moves into its record
        {5, 1}, // the deer: the last boar moves into its record
        {7, 1}, // that boar
        {9, 1}, // the chest, not a creature
    };
    for (const auto &at : kills) {
        struct entity *e = entity_at(at[0], at[1]);
        ASSERT_NE(e, nullptr) << at[0];
        kill_entity(e);
    }
    EXPECT_EQ(current_level()->entity_count, 0);
    give(COMMAND_STAIRS_UP);
    give(COMMAND_STEP, 0, 1);
    ASSERT_EQ(g->current_level, 1);
    ASSERT_EQ(g->player_x, 2);
    ASSERT_EQ(g->player_y, 2);
    EXPECT_EQ(g->deepest_level, 2);
    drop_item_at(current_level(), ITEM_MACE, 4, 2);
    see_only(13, 4, 6, 2);

    // 33 lines, then the blow that ended the game at its last turn: the last 30 are told.
    clear_message_history();
    for (int k = 1; k <= 33; k++)
        restore_message_history(("Line " + std::to_string(k) + ".").c_str(), g->turn - 1);
    restore_message_history("Sandworm hits you for 4 points of damage.", g->turn);
    g->hp = 0;

    std::vector<std::string> expected = {
        "Curse of Ash Moors: the story of Ilse",
        "",
        "2031-05-06 07:08, killed by a Sandworm in the Sand Tunnels.",
        "",
        "Level:   3 of 3 reached, ended on 2 (the Sand Tunnels)",
        "Turns:   6",
        "Health:  0 of 40",
        "Kills:   4",
        "     2 Wild Boar",
        "     1 Deer",
        "     1 not told apart (slain before this version kept them by kind)",
        "",
        "Worn and carried:",
        "  1) Dagger, damage 3 (worn)",
        "  2) Ragged Clothes (worn)",
        "",
        "The last messages:",
    };
    for (int k = 5; k <= 33; k++)
        expected.push_back("  Line " + std::to_string(k) + ".");
    expected.push_back("  Sandworm hits you for 4 points of damage.");
    expected.push_back("");
    expected.push_back("The map around the hero (@) as it was seen:");
    // Twelve squares each way of (2, 2): ten columns and ten rows off the map's corner first.
    for (int k = 0; k < 10; k++)
        expected.push_back("  ");
    const std::string off = "  " + std::string(10, ' ');
    expected.push_back(off + "#############");
    expected.push_back(off + "#<>.._..=.###");
    expected.push_back(off + "#.@.*. ...#W#");
    expected.push_back(off + "#############");
    for (int k = 0; k < 11; k++)
        expected.push_back("  ");
    const std::vector<std::string> told = story_lines(0);
    EXPECT_EQ(told.size(), expected.size());
    for (size_t k = 0; k < told.size() && k < expected.size(); k++)
        EXPECT_EQ(told[k], expected[k]) << "line " << k + 1;
}

// The deepest level reached is the deeper of the one recorded and the one the game ends on (a
// save from before the record was kept says 0).
TEST(Story, TheDeepestLevelIsTheDeeperOfTheRecordedAndTheCurrent) {
    const struct {
        int current, deepest;
        const char *line;
    } cases[] = {
        {0, 0, "Level:   1 of 3 reached, ended on 1 (Ash Moors)"       },
        {0, 2, "Level:   3 of 3 reached, ended on 1 (Ash Moors)"       },
        {2, 0, "Level:   3 of 3 reached, ended on 3 (the Defiled Tomb)"},
        {1, 1, "Level:   2 of 3 reached, ended on 2 (the Sand Tunnels)"},
    };
    for (const auto &c : cases) {
        load_fixture({"###", "#@#", "###"}, c.current);
        game_state()->deepest_level = c.deepest;
        const std::vector<std::string> lines = story_lines(1);
        ASSERT_GT(lines.size(), 4u);
        EXPECT_EQ(lines[2], "2031-05-06 07:08, lifted the curse: the Heart of Baphomet was "
                            "destroyed on the Altar of Sol.");
        EXPECT_EQ(lines[4], c.line) << c.current << ", " << c.deepest;
    }
}
