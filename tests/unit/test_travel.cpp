/*
 * Checks the search for a way, the reasons that end a walk and the search for unseen cells, on
 * small levels drawn as text. A test loads a fixture into the one global game, marks cells as
 * seen, asks for a path and often takes its steps through apply_command, as ordinary play does.
 * Loading has to come first, because the marks, setups and searches all work on the current level.
 * Paths hold the cells after the hero's own, so their count is the number of steps.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include "fixtures.h"
#include "game/command.h"
#include "game/items.h"
#include "game/message_log.h"
#include "game/travel.h"
#include "game/turns.h"

namespace {

// Marks as seen the cells a mask draws with anything but a blank (rows from the top-left).
void see(std::initializer_list<const char *> mask) {
    // A blank leaves the cell's flag as it was; it does not clear a mark made earlier. Rock is
    // marked too when the mask draws it.
    int y = 0;
    for (const char *row : mask) {
        for (int x = 0; row[x]; x++)
            if (row[x] != ' ') cell_at(current_level(), x, y)->flags |= CELL_SEEN;
        y++;
    }
}

// Covers the level's whole cell array, also the part outside the drawn rows.
void see_everything(void) {
    for (struct cell &c : current_level()->cells)
        c.flags |= CELL_SEEN;
}

// Walks the way with ordinary step commands; true when every step moved the hero onto the
// path's next cell.
bool walk(const struct travel_path *path) {
    // Each step is worked out from where the hero stands now, not from the path's previous cell:
    // from (1, 1) to a first cell (2, 2) it is (1, 1).
    struct game *g = game_state();
    for (int k = 0; k < path->count; k++) {
        struct command step = {};
        step.kind = COMMAND_STEP;
        step.dx = path->x[k] - g->player_x;
        step.dy = path->y[k] - g->player_y;
        // A gap in the path is caught before any command is given, since a step command covers one
        // cell at most.
        if (abs(step.dx) > 1 || abs(step.dy) > 1) return false;
        apply_command(&step);
        // A step the game refuses leaves the hero in place, so comparing positions shows whether
        // the path keeps to the step rules.
        if (g->player_x != path->x[k] || g->player_y != path->y[k]) return false;
    }
    return true;
}

} // namespace

// Each case compares only the length and the goal, because several shortest ways may exist; the
// cells between are checked for being seen and, on levels without entities, by walking them.
TEST(TravelPath, ShortestOverSeenCellsWithTheStepRulesDiagonals) {
    struct {
        const char *what;
        std::initializer_list<const char *> rows;
        std::initializer_list<const char *> seen; // empty: all seen
        int gx, gy;
        // Counted in steps, a diagonal being one: from (1, 1) to (5, 3) it is the larger of 4 and
        // 2, so 4. In the case with unseen cells the straight way would take 4, but (3, 1) and (4,
        // 1) are unseen, and the way through the bottom row takes 6.
        int length; // -1: no way
    } cases[] = {
        {"an open room is crossed diagonally",
         {"#######", "#@....#", "#.....#", "#.....#", "#######"},
         {},
         5,                                                                                                                             3,
         4                                                                                                                                   },
        {"between two corners of rock the diagonal step is allowed, as the step rule allows it",
         {"####", "#@##", "##.#", "####"},
         {},
         2,                                                                                                                             2,
         1                                                                                                                                   },
        {"a wall is walked around",
         {"#######", "#@.#..#", "#..#..#", "#.....#", "#######"},
         {},
         5,                                                                                                                             1,
         4                                                                                                                                   },
        {"the short way through unseen cells is not taken",
         {"#######", "#@...>#", "#.###.#", "#.....#", "#######"},
         {"#######", "#@.  >#", "#.###.#", "#.....#", "#######"},
         5,                                                                                                                             1,
         6                                                                                                                                   },
        {"a goal behind unseen cells alone has no way",
         {"######", "#@..>#", "######"},
         {"######", "#@ .>#", "######"},
         4,                                                                                                                             1,
         -1                                                                                                                                  },
        {"an unseen goal has no way",
         {"#####", "#@..#", "#####"},
         {"#####", "#@. #", "#####"},
         3,                                                                                                                             1,
         -1                                                                                                                                  },
        {"rock is no goal",                                                                      {"#####", "#@..#", "#####"},    {}, 4, 1, -1},
        {"the hero's own cell is no goal",                                                       {"#####", "#@..#", "#####"},    {}, 1, 1, -1},
        {"a creature in the light bars its cell: the way goes around it",
         {"######", "#....#", "#@b.>#", "#....#", "######"},
         {},
         4,                                                                                                                             2,
         3                                                                                                                                   },
        {"a corridor held by a creature has no way",                                             {"######", "#@b.>#", "######"}, {}, 4, 1, -1},
        {"a creature on the goal does not bar it",                                               {"#####", "#@.b#", "#####"},    {}, 3, 1, 2 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        load_fixture(c.rows);
        if (c.seen.size() == 0)
            see_everything();
        else
            see(c.seen);
        struct travel_path path;
        bool found = find_travel_path(c.gx, c.gy, &path);
        if (c.length < 0) {
            EXPECT_FALSE(found);
            // A failed search must also leave an empty path, so that a loop over its cells does
            // nothing.
            EXPECT_EQ(path.count, 0);
            continue;
        }
        ASSERT_TRUE(found);
        // Stops the case on a wrong count, because the lines below use the count as an index.
        ASSERT_EQ(path.count, c.length);
        EXPECT_EQ(path.x[path.count - 1], c.gx);
        EXPECT_EQ(path.y[path.count - 1], c.gy);
        for (int k = 0; k < path.count; k++)
            EXPECT_TRUE(cell_at(current_level(), path.x[k], path.y[k])->flags & CELL_SEEN)
                << "cell " << k << " (" << path.x[k] << ", " << path.y[k] << ") is unseen";
        // Only levels without entities are walked: creatures may act between steps, and a step
        // onto one that stands on the goal would be an attack. This comes last because it moves
        // the hero.
        if (current_level()->entity_count == 0) {
            EXPECT_TRUE(walk(&path)) << "the steps do not follow it";
        }
    }
}

// The search accepts a goal with a creature on it, but the first step is refused while the cell is
// held. The same path, not searched again, is accepted once the cell is free, so occupancy is
// judged when the step is asked for.
TEST(TravelPath, TheFirstStepIsRefusedOntoAnOccupiedCell) {
    load_fixture({"####", "#@b#", "####"});
    see_everything();
    struct travel_path path;
    ASSERT_TRUE(find_travel_path(2, 1, &path));
    int dx = 0, dy = 0;
    EXPECT_FALSE(travel_first_step(&path, &dx, &dy)); // a step there would attack
    entity_at(2, 1)->x = 2;
    // The cell's index and the level's count both have to say that the creature is gone; -1 means
    // that the cell holds no entity.
    cell_at(current_level(), 2, 1)->entity = -1;
    current_level()->entity_count = 0;
    ASSERT_TRUE(travel_first_step(&path, &dx, &dy));
    EXPECT_EQ(dx, 1);
    EXPECT_EQ(dy, 0);
}

namespace {

// Each case: a map, how to set it up, the step taken, and the stop it must give. Creatures sit
// in pockets of rock, where they cannot move, so that nothing but the case decides.
struct stop_case {
    const char *what;
    std::initializer_list<const char *> rows;
    // Runs after the level is loaded and seen but before the snapshot, so what it changes belongs
    // to the state before the step and is no reason to stop in itself.
    void (*setup)(void);
    int dx, dy;
    // What travel_stop_after_step must answer; TRAVEL_GOES_ON when nothing ends the walk.
    int reason;
};

// Stands in the table where a case needs no setup, since the loop calls the pointer without
// testing it.
void nothing(void) {}

// Puts the item on (2, 1), the cell the hero reaches with the step (1, 0) from (1, 1). The count
// is set as well as the slot, since it tells how many slots are filled.
void item_ahead(void) {
    struct cell *c = cell_at(current_level(), 2, 1);
    make_item(ITEM_HEALING_ORB, &c->items[0]);
    c->item_count = 1;
}

// Keeps the log line of a blow but takes away the lost health. On the same map with its usual
// damage the answer is TRAVEL_STOP_HURT, which would hide the case for the log.
void harmless_creature(void) {
    for (int i = 0; i < current_level()->entity_count; i++)
        current_level()->entities[i].damage = 0; // it strikes and says so, but hurts not
}

// The step brings the turn from 19 to 20, when health is given back. Health that rises must not be
// taken for a wound, although it differs from the snapshot.
void about_to_regain(void) {
    game_state()->turn = 19;
    game_state()->hp = 30;
}

// With one point left, a single blow ends the game, and the end must be reported rather than the
// wound that caused it.
void nearly_dead(void) {
    game_state()->hp = 1;
}

// Restores three lines more than MESSAGE_HISTORY, so the history is already full at the snapshot.
// A new line must still be noticed then, when the number of kept lines can no longer grow.
void full_history(void) {
    for (int k = 0; k < MESSAGE_HISTORY + 3; k++)
        restore_message_history("An old line.", 0);
    harmless_creature();
}

// The creature of this case is at (5, 3). From (1, 1) it is about 4.5 cells away in a straight
// line, and from (2, 1) about 3.6, so the step brings it within a radius of 4.
void small_sight(void) {
    game_state()->sight_radius = 4;
}

} // namespace

// The cases also fix which reason wins when several hold. With the creature at (2, 2) the hero
// ends beside it at (2, 1), yet a wound, a log line or the end of the game is expected instead of
// TRAVEL_STOP_CREATURE_NEXT.
TEST(TravelStops, OneTableOfConditions) {
    // The hero at (1, 1) steps by (dx, dy); a creature's pocket is a floor cell in rock.
    const stop_case cases[] = {
        {"a plain step goes on",                               {"######", "#@...#", "######"}, nothing, 1, 0, TRAVEL_GOES_ON              },
        {"the health given back every twentieth turn goes on",
         {"######", "#@...#", "######"},
         about_to_regain,                                                                               1,
         0,                                                                                                   TRAVEL_GOES_ON              },
        {"items under the hero stop",
         {"######", "#@...#", "######"},
         item_ahead,                                                                                    1,
         0,                                                                                                   TRAVEL_STOP_ITEMS           },
        {"a creature in the light before and after goes on",
         {"#######", "#@....#", "######.", "#####b#"},
         nothing,                                                                                       1,
         0,                                                                                                   TRAVEL_GOES_ON              },
        {"a creature coming into the light stops",
         {"#######", "#@....#", "#######", "#####b#"},
         small_sight,                                                                                   1,
         0,                                                                                                   TRAVEL_STOP_CREATURE_IN_VIEW},
        {"a creature beside the hero, diagonally, stops",
         {"######", "#@.#.#", "###b##"},
         nothing,                                                                                       1,
         0,                                                                                                   TRAVEL_STOP_CREATURE_NEXT   },
        {"a blow that hurts stops",
         {"######", "#@...#", "##b###"},
         nothing,                                                                                       1,
         0,                                                                                                   TRAVEL_STOP_HURT            },
        {"a line of the log stops",
         {"######", "#@...#", "##b###"},
         harmless_creature,                                                                             1,
         0,                                                                                                   TRAVEL_STOP_LOG             },
        {"a line of the log stops with a full history",
         {"######", "#@...#", "##b###"},
         full_history,                                                                                  1,
         0,                                                                                                   TRAVEL_STOP_LOG             },
        {"the game-over notice stops",
         {"######", "#@...#", "##b###"},
         nearly_dead,                                                                                   1,
         0,                                                                                                   TRAVEL_STOP_NOT_PLAYING     },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        load_fixture(c.rows);
        // Lines left by the case before must not fill the history of this one; full_history fills
        // it on purpose afterwards.
        clear_message_history();
        see_everything();
        // A fixed seed gives the same rand() sequence in every case and on every run, so a blow
        // that depends on chance does not change the result.
        srand(1);
        c.setup();
        struct travel_snapshot before;
        // Taken after the setup and right before the command, so that the differences found later
        // come from this one step.
        take_travel_snapshot(&before);
        struct command step = {};
        step.kind = COMMAND_STEP;
        step.dx = c.dx;
        step.dy = c.dy;
        apply_command(&step);
        // A refused step could still give the expected reason and prove nothing. Comparing x is
        // enough, as the cases all step east.
        EXPECT_EQ(game_state()->player_x, 1 + c.dx) << "the step was not taken";
        EXPECT_EQ(travel_stop_after_step(&before), c.reason);
    }
}

// Here (2, 2) touches the hero at (1, 1) only by a corner, and that counts as next to it. The
// other two maps put something directly beside the hero that must not count.
TEST(TravelStops, ACreatureNextToTheHeroIsSeenBeforeAWalk) {
    load_fixture({"#####", "#@..#", "#.c.#", "#####"});
    EXPECT_TRUE(creature_next_to_hero());
    load_fixture({"####", "#@T#", "####"}); // a chest is no creature
    EXPECT_FALSE(creature_next_to_hero());
    load_fixture({"####", "#@S#", "####"});
    EXPECT_FALSE(creature_next_to_hero());
}

TEST(Explore, GoesToTheNearestUnseenCellAndEndsWhenNoneIsLeft) {
    // Seen: the left room; unseen: one cell two steps east, and one three steps south.
    load_fixture({"#########", "#@......#", "#.......#", "#.......#", "#.......#", "#########"});
    // The blanks leave (3, 1) and (3, 4) unseen. From (1, 1) they are 2 and 3 steps away, so the
    // first is the goal.
    see({"#########", "#@. .....", "#........", "#........", "#.. .....", "#########"});
    struct travel_path path;
    ASSERT_TRUE(find_explore_path(&path));
    ASSERT_EQ(path.count, 2);
    // The path ends on the unseen cell itself, while find_travel_path refuses an unseen goal.
    EXPECT_EQ(path.x[1], 3);
    EXPECT_EQ(path.y[1], 1);
    // Finding the path must not mark its goal as seen; that is left to the steps.
    EXPECT_FALSE(cell_at(current_level(), 3, 1)->flags & CELL_SEEN);

    // Everything seen: nothing is left.
    see_everything();
    EXPECT_FALSE(find_explore_path(&path));
    EXPECT_EQ(path.count, 0);
}

TEST(Explore, NeverWalksThroughAnEntity) {
    // The only unseen cells lie behind a chest that fills the corridor: bashing it would be an
    // attack, so nothing is left to explore from here.
    load_fixture({"########", "#@..T..#", "########"});
    // The chest's own cell (4, 1) is marked, so it is no goal itself; the blanks start behind it
    // at x = 5.
    see({"########", "#@..T   ", "########"});
    struct travel_path path;
    EXPECT_FALSE(find_explore_path(&path));
}

// The inner walls leave one gap each, at (13, 4) and at (37, 1), so the hero has to cross the
// level up and down to reach the last room.
TEST(Explore, AWalkOfStepsSeesTheWholeLevelAndEnds) {
    // Explore as the walker does it: step after step on a level larger than the sight, until
    // nothing is left; every walkable cell is then seen. Fails with the step count if it loops.
    load_fixture({"##############################################",
                  "#@...........#...............................#",
                  "#............#.......................#.......#",
                  "#............#.......................#.......#",
                  "#.......................#............#.......#",
                  "#............#..........#............#.......#",
                  "##############################################"});
    // The radius is set before the reveal, so the first search starts from what a sight of 3
    // shows.
    game_state()->sight_radius = 3;
    reveal_around_player();
    struct travel_path path;
    int steps = 0;
    // The path is searched anew after each step and only its first cell is used, since the step
    // may have shown cells that change which unseen one is nearest.
    while (find_explore_path(&path)) {
        int dx, dy;
        // Has to end the test on failure, because dx and dy have no value until the call sets
        // them.
        ASSERT_TRUE(travel_first_step(&path, &dx, &dy)) << "after " << steps << " steps";
        struct command step = {};
        step.kind = COMMAND_STEP;
        step.dx = dx;
        step.dy = dy;
        apply_command(&step);
        // The space inside the outer walls is 44 by 5, or 220 cells, so 500 steps leave more than
        // two for each cell.
        ASSERT_LT(++steps, 500) << "exploring does not end";
    }
    // The search giving up early would also end the loop, so the marks are checked on the level
    // itself.
    for (const struct cell &c : current_level()->cells)
        if (c.flags & CELL_WALKABLE) { ASSERT_TRUE(c.flags & CELL_SEEN); }
}
