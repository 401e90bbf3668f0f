/*
 * Checks the map, random and screen-effect helpers of the game state. The map tests draw a small
 * level as text rows with load_fixture, a row being y and a letter's place in it x, then read or
 * edit the live level through cell_at. Tests of random code fix the generator with srand and let
 * draws_since count what a call took, so a changed number of draws fails here. The shake and flash
 * times are globals, so the effects test zeroes them before and after itself.
 */
#include <SDL2/SDL_timer.h>
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>

#include "fixtures.h"
#include "game/game_state.h"
#include "ui/views/effects.h"

TEST(CellLookup, OffTheMapIsTheBlockedEmptyOutsideCell) {
    load_fixture({"#####", "#@..#", "#####"});
    struct level *level = current_level();
    // The map is 60 by 60, so an unchecked index would go wrong in different ways: (-1, 0) gives
    // -1, before the array, while (60, 5) gives 360, which is the valid cell (0, 6).
    const int off_map[][2] = {
        {-1,   0  },
        {60,   5  },
        {5,    60 },
        {0,    -1 },
        {-100, 200}
    };
    for (const auto &p : off_map) {
        SCOPED_TRACE(testing::Message() << "(" << p[0] << ", " << p[1] << ")");
        const struct cell *c = cell_at(level, p[0], p[1]);
        // Compares addresses, not contents: a lookup off the map answers with one shared cell, so
        // callers can read it without a null test.
        EXPECT_EQ(c, &outside_cell);
        EXPECT_EQ(c->entity, -1);
        EXPECT_EQ(c->flags, 0u);
        EXPECT_EQ(c->item_count, 0);
        EXPECT_TRUE(is_blocked(level, p[0], p[1]));
        EXPECT_FALSE(can_step(level, p[0], p[1]));
    }
    EXPECT_EQ(cell_at(level, 2, 1), &level->cells[2 + 1 * MAP_WIDTH]);
    EXPECT_EQ(cell_at(level, 59, 59), &level->cells[59 + 59 * MAP_WIDTH]);
}

TEST(CellLookup, BlockedAndSteppableSquares) {
    load_fixture({"######", "#@.b<#", "######"});
    struct level *level = current_level();
    // The two answers are not opposites: the hero's own square is not blocked, yet can_step
    // refuses it.
    struct {
        int x, y;
        bool blocked, steppable;
    } cases[] = {
        {0, 0, true,  false}, // rock
        {1, 1, false, false}, // the hero's own free floor
        {2, 1, false, true }, // free floor
        {3, 1, true,  false}, // a boar stands here
        {4, 1, false, true }, // the staircase is floor too
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        EXPECT_EQ(is_blocked(level, c.x, c.y), c.blocked);
        EXPECT_EQ(can_step(level, c.x, c.y), c.steppable);
    }
}

TEST(RandomFreeCell, PassesByStairsArenaSeenAndOccupiedCells) {
    load_fixture({"#######", "#<>*b.#", "#.#####"});
    struct level *level = current_level();
    cell_at(level, 1, 2)->flags |= CELL_SEEN; // walkable but seen
    // One square is left to choose, (5, 1), so with any of these seeds the rejected draws must be
    // repeated until it comes up.
    for (unsigned seed = 1; seed <= 20; seed++) {
        srand(seed);
        int x = -1, y = -1;
        random_free_cell(level, &x, &y);
        EXPECT_EQ(x, 5);
        EXPECT_EQ(y, 1);
    }
}

TEST(RandomFreeCell, DrawsColumnThenRow) {
    load_fixture({"#"});
    struct level *level = current_level();
    for (struct cell &c : level->cells)
        c.flags = CELL_WALKABLE; // every draw succeeds
    srand(99);
    int ex = rand() % MAP_WIDTH;
    int ey = rand() % MAP_HEIGHT;
    // Seeding again replays the two numbers just read, now inside random_free_cell; taking the row
    // first would swap them.
    srand(99);
    int x, y;
    random_free_cell(level, &x, &y);
    EXPECT_EQ(x, ex);
    EXPECT_EQ(y, ey);
    EXPECT_EQ(draws_since(99), 2);
}

TEST(RevealAroundPlayer, MarksTheDiscOfTheSightRadiusThroughWalls) {
    load_fixture({"#"});
    struct game *g = game_state();
    struct level *level = current_level();
    g->player_x = 20;
    g->player_y = 20;
    cell_at(level, 21, 20)->flags = CELL_WALKABLE; // the hero's surroundings are rock
    reveal_around_player();
    // The edge belongs to the disc: 6*6 + 8*8 = 100 equals 10*10 and is seen, 8*8 + 7*7 = 113 is
    // not.
    struct {
        int dx, dy;
        bool seen;
    } cases[] = {
        {0,   0,   true },
        {10,  0,   true },
        {-10, 0,   true },
        {0,   10,  true },
        {0,   -10, true },
        {6,   8,   true }, // exactly 10
        {8,   7,   false}, // about 10.63
        {11,  0,   false},
        {7,   7,   true }, // about 9.9, behind rock
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.dx << ", " << c.dy << ")");
        bool seen = cell_at(level, 20 + c.dx, 20 + c.dy)->flags & CELL_SEEN;
        EXPECT_EQ(seen, c.seen);
    }
    // Counting over the whole level catches marks outside the squares listed above.
    int count = 0;
    for (const struct cell &c : level->cells)
        count += (c.flags & CELL_SEEN) != 0;
    EXPECT_EQ(count, 317); // lattice points within radius 10
}

TEST(RevealAroundPlayer, StopsAtTheMapEdge) {
    load_fixture({"#"});
    struct game *g = game_state();
    g->player_x = 1;
    g->player_y = 1;
    reveal_around_player(); // must not write outside the map
    EXPECT_TRUE(cell_at(current_level(), 0, 0)->flags & CELL_SEEN);
    // From (1, 1) the disc reaches x = -9; a mark made there through cell_at would land in the
    // shared outside cell.
    EXPECT_EQ(outside_cell.flags, 0u);
}

TEST(RandomHelpers, ChanceHoldsInPctCasesOutOf101) {
    struct {
        int pct;
        int hits; // over the draws 0 to 100
    } cases[] = {
        {0,   0  },
        {1,   1  },
        {50,  50 },
        {100, 100},
        {101, 101},
        {150, 101}
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pct);
        int hits = 0;
        // Goes once through each value of rand() % 101. A chance of 100 still misses one of the
        // 101 draws, so certainty needs 101.
        for (int draw = 0; draw <= 100; draw++) {
            // Finds a seed whose first draw is the wanted value, 0 meaning that none was found.
            // Seeding with it hands chance that very draw.
            unsigned seed = find_seed([draw] { return rand() % 101 == draw; });
            ASSERT_NE(seed, 0u);
            srand(seed);
            hits += chance(c.pct);
            EXPECT_EQ(draws_since(seed), 1);
        }
        EXPECT_EQ(hits, c.hits);
    }
}

TEST(RandomHelpers, RandRangeIncludesBothEnds) {
    srand(5);
    for (int i = 0; i < 50; i++)
        EXPECT_EQ(rand_range(10, 10), 10);
    EXPECT_EQ(draws_since(5), 50); // a range of one value still draws
    bool seen[3] = {};
    srand(6);
    for (int i = 0; i < 300; i++) {
        int v = rand_range(2, 4);
        // Has to end the test on failure, as v - 2 is an index into seen below.
        ASSERT_GE(v, 2);
        ASSERT_LE(v, 4);
        seen[v - 2] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

TEST(RandomHelpers, SignOfZeroIsPositive) {
    const int cases[][2] = {
        {0,  1 },
        {-7, -1},
        {-1, -1},
        {1,  1 },
        {42, 1 }
    };
    for (const auto &c : cases)
        EXPECT_EQ(sign_of(c[0]), c[1]) << c[0];
}

// The rules ask for a shake or a flash by an event; the view times it from the tick it is taken
// at, each one afresh, and leaves the other effect and the other events alone.
TEST(ScreenEffects, AreAskedForByEventsAndTimedFromWhenTheyAreTaken) {
    // Drops events left pending before this test, which would spoil the exact comparisons below.
    take_game_events();
    start_shake();
    start_shake();
    EXPECT_EQ(take_game_events(), (uint32_t)GAME_EVENT_SHAKE) << "posted once, as a bit";
    EXPECT_EQ(take_game_events(), 0u) << "taking clears them";
    start_flash();
    EXPECT_EQ(take_game_events(), (uint32_t)GAME_EVENT_FLASH);

    struct effect_case {
        uint32_t events, now;
        uint32_t shake_after, flash_after; // shake_until, flash_until once taken
    };
    // The rows build on each other, as the times carry over: a shake lasts 2000 and a flash 3000
    // from now, so the flash at 1600 ends at 4600 and leaves the shake at 3500.
    const struct effect_case cases[] = {
        {GAME_EVENT_SHAKE,                    1000, 3000,  0    },
        {GAME_EVENT_SHAKE,                    1500, 3500,  0    }, // restarts from now
        {GAME_EVENT_FLASH,                    1600, 3500,  4600 },
        {GAME_EVENT_LEVEL_CHANGED,            9000, 3500,  4600 }, // no effect of its own
        {GAME_EVENT_SHAKE | GAME_EVENT_FLASH, 9000, 11000, 12000},
    };
    shake_until = flash_until = 0;
    for (const struct effect_case &c : cases) {
        start_effects(c.events, c.now);
        EXPECT_EQ(shake_until, c.shake_after) << c.events << " at " << c.now;
        EXPECT_EQ(flash_until, c.flash_after) << c.events << " at " << c.now;
    }
    shake_until = flash_until = 0;
}
