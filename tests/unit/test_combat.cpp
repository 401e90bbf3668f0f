/*
 * Checks how the hero's attacks and the creatures' turns change hit points, entity records, log
 * lines, game events and the sequence of random draws. A test draws a small map, takes the entity
 * it needs from it, sets the random sequence and then calls the combat code. The map, the log,
 * ui_mode, the events and the state of rand() are shared, so scenes are rebuilt between cases, and
 * the seed is set after the setup so that building a scene cannot use up the draws a case depends
 * on. Outcomes that hang on a roll are reached by searching for a seed whose first draws fit.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include "fixtures.h"
#include "game/combat.h"
#include "game/entities.h"
#include "game/invariants.h"
#include "game/items.h"
#include "game/message_log.h"

namespace {

// Seeds the sequence so that the next chance(pct) holds or fails as asked.
void next_chance(int pct, bool holds) {
    // rand() % 101 gives 0 to 100, so a chance of 50 holds for 0 to 49. The predicate has to take
    // its draw the way the combat code does, or the seed found would steer a different roll.
    unsigned seed = find_seed([pct, holds] { return (rand() % 101 < pct) == holds; });
    // A seed of 0 means the search found none. The fatal assert leaves this helper alone: the
    // calling test goes on, already marked as failed.
    ASSERT_NE(seed, 0u);
    // The search has moved the sequence on, so it is started again here. Anything that draws
    // between this call and the attack would take the prepared roll.
    srand(seed);
}

// The hero wields `kind` with `damage`, facing the entity at (2, 1).
struct entity *facing(char letter, int kind, int damage) {
    char row[] = "#@x..#";
    row[2] = letter;
    load_fixture({"######", row, "######"});
    clear_message_log();
    struct game *g = game_state();
    // Slot 0 is overwritten in place because the fixture's hero already has it equipped as the
    // weapon; the bare-handed tests set equipped[SLOT_WEAPON] to -1 afterwards.
    make_item(kind, &g->inventory[0]);
    // Set after make_item, which would otherwise decide the damage, so that the sums in the tests
    // rest on the number passed in.
    g->inventory[0].damage = damage;
    return entity_at(2, 1);
}

} // namespace

// The boar starts with 25, so one point leaves 24. The Dagger's 3 must not count: it is still
// carried in slot 0 but no longer equipped.
TEST(Attack, BareHandsDealOne) {
    struct entity *boar = facing('b', ITEM_DAGGER, 3);
    game_state()->equipped[SLOT_WEAPON] = -1;
    player_attack(boar);
    EXPECT_EQ(boar->hp, 24);
    EXPECT_EQ(game_state()->target, boar->id);
    expect_log({"You attack the Wild Boar!"});
}

TEST(Attack, AKillLogsRemovesAndClearsTheTarget) {
    struct entity *deer = facing('d', ITEM_HAMMER, 14);
    deer->hp = 14; // exactly 0 is death
    // A death rolls for loot, so the seed keeps those draws the same on every run.
    srand(2);
    player_attack(deer);
    expect_log({"You attack the Deer!", "The Deer is killed!"});
    EXPECT_EQ(current_level()->entity_count, 0);
    EXPECT_EQ(cell_at(current_level(), 2, 1)->entity, -1);
    EXPECT_EQ(game_state()->target, -1);
    expect_sound();
}

// A chest starts with 2 hit points and, unlike a creature or the altar, does not become the target
// when struck. The log is not cleared between the two blows, so the second check lists both bash
// lines.
TEST(Attack, AChestIsBashedAndBreaksOpen) {
    struct entity *chest = facing('T', ITEM_DAGGER, 2);
    game_state()->equipped[SLOT_WEAPON] = -1; // bare hands: 1 a blow
    player_attack(chest);
    expect_log({"You bash the Treasury Chest!"});
    EXPECT_EQ(game_state()->target, -1);
    EXPECT_EQ(chest->hp, 1);
    srand(4);
    player_attack(chest);
    expect_log({"You bash the Treasury Chest!", "You bash the Treasury Chest!",
                "The Treasury Chest breaks open!"});
    EXPECT_EQ(current_level()->entity_count, 0);
    expect_sound();
}

TEST(Altar, WinsWithTheHeartAnywhereInTheInventory) {
    for (int worn = 0; worn < 2; worn++) {
        struct entity *altar = facing('S', ITEM_DAGGER, 3);
        struct game *g = game_state();
        make_item(ITEM_HEART_OF_BAPHOMET, &g->inventory[7]);
        if (worn) g->equipped[SLOT_BODY] = 7;
        // Taking the events also empties them, so this discards what is left from the setup or the
        // pass before and the check below sees just this attack.
        take_game_events();
        player_attack(altar);
        EXPECT_EQ(ui_mode, UI_VICTORY);
        EXPECT_EQ(take_game_events(),
                  (uint32_t)(GAME_EVENT_SHAKE | GAME_EVENT_FLASH | GAME_EVENT_GAME_WON));
        // Winning comes before the ordinary attack: no line is logged and the altar keeps its 1000
        // hit points.
        EXPECT_EQ(message_log_count(), 0);
        EXPECT_EQ(altar->hp, 1000);
        EXPECT_EQ(g->inventory[7].kind, ITEM_HEART_OF_BAPHOMET);
    }
}

TEST(Altar, WithoutTheHeartNothingHappens) {
    struct entity *altar = facing('S', ITEM_DAGGER, 3);
    player_attack(altar);
    expect_log({"Nothing happens."});
    EXPECT_EQ(ui_mode, UI_PLAY);
    EXPECT_EQ(altar->hp, 1000);
    EXPECT_EQ(game_state()->target, altar->id);
    expect_sound();
}

TEST(WeaponSpecials, APlainWeaponDrawsNothing) {
    struct entity *boar = facing('b', ITEM_HAMMER, 12);
    srand(21);
    player_attack(boar);
    // draws_since needs the same seed that was given to srand above. A plain weapon must take no
    // roll at all, since an extra draw would shift whatever is rolled after it.
    EXPECT_EQ(draws_since(21), 0);
    EXPECT_EQ(boar->hp, 13);
}

TEST(WeaponSpecials, CrimsonSecondHitCanKill) {
    struct entity *deer = facing('d', ITEM_CRIMSON, 5);
    // The base hit takes 10 to 5 and the critical hit takes 5 to 0, so the kill comes from the
    // second hit and its line follows "Critical hit!".
    deer->hp = 10;
    next_chance(50, true);
    player_attack(deer);
    expect_log({"You attack the Deer!", "Critical hit!", "The Deer is killed!"});
    expect_sound();

    // The scene is built again because the first deer's record is gone. This one keeps its
    // starting 15, so a single hit of 5 leaves 10.
    deer = facing('d', ITEM_CRIMSON, 5);
    next_chance(50, false);
    player_attack(deer);
    expect_log({"You attack the Deer!"});
    EXPECT_EQ(deer->hp, 10);
}

TEST(WeaponSpecials, NeutralizerDisarmsForGood) {
    struct entity *knight = facing('k', ITEM_NEUTRALIZER, 9);
    next_chance(25, true);
    player_attack(knight);
    expect_log({"You attack the Black Knight!", "Target disarmed!"});
    EXPECT_EQ(knight->damage, 1);
    EXPECT_EQ(knight->hp, 51);
    clear_message_log();
    // The disarm is written into the knight's own damage field, which later hits read, so it lasts
    // beyond the turn in which it was rolled.
    entity_hits_player(knight);
    expect_log({"Black Knight hits you for 1 points of damage."});

    knight = facing('k', ITEM_NEUTRALIZER, 9);
    next_chance(25, false);
    player_attack(knight);
    EXPECT_EQ(knight->damage, 2);
}

// The puncture leaves hp / 2 with C's integer division: 7 becomes 3, and -3 becomes -1, where
// rounding down would give -2. It also runs when the base damage has already brought the health to
// 0 or below.
TEST(WeaponSpecials, ImpalerHalvesTowardZero) {
    struct {
        int left, after; // health after the base damage, and after the puncture
    } cases[] = {
        {1,  0 },
        {-3, -1},
        {7,  3 },
        {8,  4 },
        {0,  0 },
        {50, 25}
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.left);
        load_fixture({"####", "#@b#", "####"});
        struct entity *boar = entity_at(2, 1);
        // The Impaler's 10 is added first so that the base hit lands exactly on `left`: for -3 the
        // boar starts with 7.
        boar->hp = c.left + 10;
        struct item impaler;
        make_item(ITEM_IMPALER, &impaler);
        ASSERT_EQ(impaler.damage, 10);
        clear_message_log();
        next_chance(25, true);
        // weapon_hit is called directly, without the attack around it, so the log holds just the
        // puncture line and a boar at 0 or less is still there to be read.
        weapon_hit(&impaler, boar);
        EXPECT_EQ(boar->hp, c.after);
        expect_log({"Fatal Puncture!"});
    }
}

// At the full 40 the boar takes just the 10. Below that it loses 2 more and the hero gains up to
// 2, stopped at 40: from 39 he gains 1, yet the boar still drops to 25 - 10 - 2 = 13.
TEST(WeaponSpecials, OnyxStealsLifeOnlyWhileHurt) {
    struct {
        int hp, hero_after, entity_after; // the boar starts with 25, the Onyx deals 10
    } cases[] = {
        {40, 40, 15},
        {39, 40, 13},
        {30, 32, 13}
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hp);
        struct entity *boar = facing('b', ITEM_ONYX, 10);
        game_state()->hp = c.hp;
        srand(9);
        player_attack(boar);
        EXPECT_EQ(draws_since(9), 0);
        EXPECT_EQ(game_state()->hp, c.hero_after);
        EXPECT_EQ(boar->hp, c.entity_after);
        expect_log({"You attack the Wild Boar!"});
    }
}

TEST(WeaponSpecials, WorkOnChestsToo) {
    struct entity *chest = facing('T', ITEM_NEUTRALIZER, 1);
    // With its usual 2 hit points the chest could break under these weapons; 5 keeps its record
    // alive to be read after the blow.
    chest->hp = 5;
    next_chance(25, true);
    player_attack(chest);
    expect_log({"You bash the Treasury Chest!", "Target disarmed!"});
    // Disarming sets the damage to 1 whatever it was, so a chest, whose damage is 0, ends up with
    // more than it had.
    EXPECT_EQ(chest->damage, 1);

    chest = facing('T', ITEM_ONYX, 1);
    chest->hp = 5;
    game_state()->hp = 20;
    player_attack(chest);
    // 5 - 1 - 2: the stolen 2 does not scale with the weapon's damage.
    EXPECT_EQ(chest->hp, 2);
    EXPECT_EQ(game_state()->hp, 22);

    chest = facing('T', ITEM_CRIMSON, 1);
    next_chance(50, true);
    player_attack(chest);
    EXPECT_EQ(current_level()->entity_count, 0); // 2 - 1 - 1
}

TEST(EntityHits, DamageLineAndDeathAtZero) {
    struct {
        int hp;
        bool dies;
    } cases[] = {
        {3, false},
        {2, true },
        {1, true }
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hp);
        load_fixture({"####", "#@c#", "####"});
        clear_message_log();
        game_state()->hp = c.hp;
        // Drops events raised earlier, so that the exact comparison below covers this hit alone.
        take_game_events();
        entity_hits_player(entity_at(2, 1));
        EXPECT_EQ(game_state()->hp, c.hp - 2); // never clamped
        const uint32_t events = take_game_events();
        if (c.dies) {
            expect_log({"Corpse hits you for 2 points of damage.", "You were killed."});
            EXPECT_EQ(ui_mode, UI_GAME_OVER);
            EXPECT_EQ(events, (uint32_t)GAME_EVENT_HERO_DIED);
        } else {
            expect_log({"Corpse hits you for 2 points of damage."});
            EXPECT_EQ(ui_mode, UI_PLAY);
            EXPECT_EQ(events, 0u);
        }
    }
}

namespace {

// The squared distance picks the zone: 1 strikes, the cases from 2 to 34 chase, 36 to 100 wander,
// and 101 or more rests.
enum zone { STRIKE, CHASE, WANDER, REST };

// Runs one turn of a boar standing (dx, dy) from the hero in an open field.
struct turn_result {
    // The move is counted from the starting square, hp_lost from the fixture's 40, and draws are
    // the rand() calls made during the turn.
    int moved_x, moved_y, hp_lost, draws;
};

turn_result boar_turn(int dx, int dy, unsigned seed) {
    load_fixture({"#"});
    struct level *level = current_level();
    // Opens all but the outer ring of the 60 by 60 map. The hero at (30, 30) and a boar at most 11
    // squares off are then far from any wall, so walls cannot affect the step.
    for (int y = 1; y < 59; y++)
        for (int x = 1; x < 59; x++)
            cell_at(level, x, y)->flags = CELL_WALKABLE;
    struct game *g = game_state();
    g->player_x = 30;
    g->player_y = 30;
    spawn_entity(level, ENTITY_WILD_BOAR, 30 - dx, 30 - dy);
    struct entity *boar = &level->entities[0];
    srand(seed);
    entity_take_turn(level, boar);
    turn_result r = {boar->x - (30 - dx), boar->y - (30 - dy), 40 - g->hp, draws_since(seed)};
    return r;
}

} // namespace

TEST(CreatureTurn, ZonesBySquaredDistance) {
    // (dx, dy) runs from the creature to the hero.
    struct {
        int dx, dy;
        zone z;
    } cases[] = {
        {1,  0,  STRIKE},
        {0,  -1, STRIKE},
        {1,  1,  CHASE },
        {5,  3,  CHASE },
        {0,  5,  CHASE },
        {6,  0,  WANDER},
        {0,  -6, WANDER},
        {6,  8,  WANDER},
        {10, 0,  WANDER},
        {10, 1,  REST  },
        {8,  7,  REST  },
        {0,  11, REST  },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.dx << ", " << c.dy << ")");
        bool ever_moved = false;
        // Forty seeds let both outcomes of the rolls turn up; one seed could show a chasing
        // creature standing still merely because its roll failed.
        for (unsigned seed = 1; seed <= 40; seed++) {
            turn_result r = boar_turn(c.dx, c.dy, seed);
            int steps = abs(r.moved_x) + abs(r.moved_y);
            ASSERT_LE(steps, 1); // never diagonal, never more than one square
            ever_moved |= steps == 1;
            switch (c.z) {
            case STRIKE:
                EXPECT_EQ(r.hp_lost, 1);
                EXPECT_EQ(steps, 0);
                EXPECT_EQ(r.draws, 0);
                break;
            case CHASE: {
                EXPECT_EQ(r.hp_lost, 0);
                EXPECT_EQ(r.draws, 1);
                int before = c.dx * c.dx + c.dy * c.dy;
                int ndx = c.dx - r.moved_x, ndy = c.dy - r.moved_y;
                // From (5, 3) the sum is 34, and a vertical step leaves 25 + 4 = 29. A failed roll
                // leaves the distance as it was, so the check applies to real steps.
                if (steps) { EXPECT_LT(ndx * ndx + ndy * ndy, before); }
                break;
            }
            case WANDER:
                EXPECT_EQ(r.hp_lost, 0);
                // Two draws are a first roll that holds plus the step, or two rolls that fail;
                // three are a failed roll, one that holds, and the step.
                EXPECT_GE(r.draws, 2);
                EXPECT_LE(r.draws, 3);
                break;
            case REST:
                EXPECT_EQ(steps, 0);
                EXPECT_EQ(r.draws, 0);
                break;
            }
        }
        EXPECT_EQ(ever_moved, c.z == CHASE || c.z == WANDER);
    }
}

// The first roll that holds picks the x axis; if it fails, a second one picks y. A step draw of 0
// is spent but moves nothing. At a distance of 7 the boar is in the wander zone, 49 squared.
TEST(CreatureTurn, WanderDrawsInOrder) {
    struct {
        bool first, second; // the two chance(50) rolls
        int step;           // rand() % 3 - 1 of the step draw
        int mx, my;
    } cases[] = {
        {true,  false, -1, -1, 0 },
        {true,  false, 1,  1,  0 },
        {true,  false, 0,  0,  0 },
        {false, true,  1,  0,  1 },
        {false, true,  -1, 0,  -1},
        {false, false, 0,  0,  0 },
    };
    for (const auto &c : cases) {
        // The predicate repeats the turn's draws in the same order, and boar_turn starts the
        // sequence again from the seed it finds.
        unsigned seed = find_seed([&c] {
            if (c.first) return rand() % 101 < 50 && rand() % 3 - 1 == c.step;
            if (rand() % 101 < 50) return false;
            if (!c.second) return rand() % 101 >= 50;
            return rand() % 101 < 50 && rand() % 3 - 1 == c.step;
        });
        ASSERT_NE(seed, 0u);
        turn_result r = boar_turn(7, 0, seed);
        EXPECT_EQ(r.moved_x, c.mx);
        EXPECT_EQ(r.moved_y, c.my);
    }
}

namespace {

// One chasing turn on a drawn field whose roll succeeds; returns the boar's new square.
void chase_on(std::initializer_list<const char *> rows, int ex, int ey) {
    load_fixture(rows);
    struct entity *boar = entity_at(ex, ey);
    ASSERT_NE(boar, nullptr);
    next_chance(75, true);
    entity_take_turn(current_level(), boar);
}

} // namespace

// The longer axis is tried first and a tie goes to the vertical. A blocked vertical step falls
// back to a horizontal one, with a dx of 0 counted as right, while a blocked horizontal step has
// no fallback and the boar stays.
TEST(CreatureTurn, ChaseStepsAndItsFallbacks) {
    struct {
        const char *name;
        std::initializer_list<const char *> rows;
        int ex, ey, to_x, to_y;
    } cases[] = {
        {"diagonal: vertical first",         {"#####", "#@..#", "#.b.#", "#####"},          2, 2, 2, 1},
        {"diagonal blocked: horizontal",     {"#####", "#@#.#", "#.b.#", "#####"},          2, 2, 1, 2},
        {"far on x: horizontal",             {"#######", "#@...b#", "#.....#", "#######"},  5, 1, 4, 1},
        {"x blocked: no vertical fallback",
         {"#######", "#@...#b#", "#......#", "#######"},
         6,                                                                                    1,
         6,                                                                                          1},
        {"dx 0, below blocked: tries right",
         {"#####", "#.b.#", "#.#.#", "#.@.#", "#####"},
         2,                                                                                    1,
         3,                                                                                          1},
        {"dx 0: vertical",                   {"#####", "#.b.#", "#...#", "#.@.#", "#####"}, 2, 1, 2, 2},
        {"tie on both axes: vertical",
         {"######", "#b...#", "#....#", "#..@.#", "######"},
         1,                                                                                    1,
         1,                                                                                          2},
        {"creature in the way",              {"######", "#@db.#", "######"},                3, 1, 3, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        chase_on(c.rows, c.ex, c.ey);
        const struct entity *boar = entity_at(c.to_x, c.to_y);
        ASSERT_NE(boar, nullptr);
        EXPECT_EQ(boar->kind, ENTITY_WILD_BOAR);
        expect_sound();
    }
}

TEST(CreatureTurn, AFailedChaseRollStays) {
    load_fixture({"#######", "#@...b#", "#######"});
    next_chance(75, false);
    entity_take_turn(current_level(), entity_at(5, 1));
    EXPECT_NE(entity_at(5, 1), nullptr);
}

TEST(CreatureTurn, ChestsAndAltarsNeverAct) {
    // Both stand beside the hero, where a creature would strike (for their damage of 0).
    load_fixture({"#####", "#@T.#", "#S..#", "#####"});
    clear_message_log();
    srand(3);
    entity_take_turn(current_level(), entity_at(2, 1));
    entity_take_turn(current_level(), entity_at(1, 2));
    EXPECT_EQ(draws_since(3), 0);
    EXPECT_EQ(game_state()->hp, 40);
    // Lost hit points could not reveal a strike for 0 damage, but its log line would.
    expect_log({});
    EXPECT_EQ(entity_at(2, 1)->kind, ENTITY_TREASURY_CHEST);
    EXPECT_EQ(entity_at(1, 2)->kind, ENTITY_ALTAR);
}

TEST(MoveEntity, RefusesWallsEntitiesTheHeroAndTheEdge) {
    load_fixture({"#####", "#@bd#", "#.#.#", "#####"});
    struct level *level = current_level();
    struct entity *boar = entity_at(2, 1);
    // In order: the hero, the deer, an inner wall, the wall on the map's edge, and a square off
    // the map.
    const int refused[][2] = {
        {1,  1},
        {3,  1},
        {2,  2},
        {2,  0},
        {-1, 1}
    };
    for (const auto &p : refused) {
        move_entity(level, boar, p[0], p[1]);
        EXPECT_EQ(boar->x, 2);
        EXPECT_EQ(boar->y, 1);
    }
    struct entity *deer = entity_at(3, 1);
    // A move that is allowed must change three things together: the old cell is emptied, the new
    // cell gets the id, and the record gets the new position.
    move_entity(level, deer, 3, 2);
    EXPECT_EQ(cell_at(level, 3, 1)->entity, -1);
    EXPECT_EQ(cell_at(level, 3, 2)->entity, deer->id);
    EXPECT_EQ(deer->y, 2);
    expect_sound();
}
