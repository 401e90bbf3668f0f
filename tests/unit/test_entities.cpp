/*
 * Checks that spawning and killing keep the entity table and the map's cells in agreement, and
 * that deaths leave the right loot. Most loot tests build a room with one entity, seed rand(),
 * kill the entity and read the items stacked on its square. Rolls and item values come from one
 * sequence, so both the order and the number of draws matter, and the seed has to be set after the
 * room and the armor are ready. Where one seed cannot show a rule, a test runs through many and
 * checks what they have in common.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "fixtures.h"
#include "game/entities.h"
#include "game/invariants.h"
#include "game/items.h"

namespace {

// Kinds are listed from the bottom of the stack up, which is the order in which the items were
// dropped. Slots at or past item_count are not part of the stack and are not read.
std::vector<int> stack_at(int x, int y) {
    const struct cell *c = cell_at(current_level(), x, y);
    std::vector<int> kinds;
    for (int k = 0; k < c->item_count; k++)
        kinds.push_back(c->items[k].kind);
    return kinds;
}

// True when `got` lists kinds of `order` in that order, each at most once.
bool in_roll_order(const std::vector<int> &got, const std::vector<int> &order) {
    // `next` moves forward only. With the order orb, dagger, mace, the list orb, mace passes by
    // skipping the dagger, while mace, orb runs off the end at the orb.
    size_t next = 0;
    for (int kind : got) {
        while (next < order.size() && order[next] != kind)
            next++;
        if (next == order.size()) return false;
        // Steps past the match, so a second item of the same kind finds nothing and the list is
        // refused.
        next++;
    }
    return true;
}

void wear_fortune(void) {
    struct game *g = game_state();
    make_item(ITEM_FORTUNE, &g->inventory[2]);
    g->equipped[SLOT_BODY] = 2;
    // The slot is set directly rather than through the game's own way of equipping, so the maximum
    // has to be raised by hand to match the armor's hp.
    g->max_hp = 40 + g->inventory[2].hp;
}

// A room with one entity of `kind` at (2, 1) and the hero at (1, 1).
struct entity *lone(int kind) {
    load_fixture({"#####", "#@..#", "#####"});
    spawn_entity(current_level(), kind, 2, 1);
    return entity_at(2, 1);
}

// Kills the entity at (2, 1) with the seed whose first draw % 101 is `draw`.
void kill_with_first_draw(int draw) {
    // The first draw of a death is the roll for the healing orb, so `draw` decides that drop; the
    // later rolls fall as the seed has them.
    unsigned seed = find_seed([draw] { return rand() % 101 == draw; });
    ASSERT_NE(seed, 0u);
    srand(seed);
    kill_entity(entity_at(2, 1));
}

} // namespace

// Spawning takes no draw, fills the table from index 0 and gives each kind its full numbers;
// no two kinds look alike on the map.
TEST(Spawn, EveryKindStartsWholeAndLooksItsOwn) {
    load_fixture({"#", "#............#", "#@#"});
    struct level *level = current_level();
    srand(11);
    for (int kind = 0; kind < ENTITY_KIND_COUNT; kind++)
        spawn_entity(level, kind, 1 + kind, 1);
    EXPECT_EQ(draws_since(11), 0);
    ASSERT_EQ(level->entity_count, ENTITY_KIND_COUNT);
    for (int kind = 0; kind < ENTITY_KIND_COUNT; kind++) {
        const struct entity *e = &level->entities[kind];
        SCOPED_TRACE(e->name);
        EXPECT_EQ(e->id, kind);
        EXPECT_EQ(e->x, 1 + kind);
        EXPECT_EQ(e->y, 1);
        EXPECT_EQ(e->kind, kind);
        EXPECT_EQ(cell_at(level, e->x, e->y)->entity, kind);
        EXPECT_GT(e->hp, 0);
        EXPECT_EQ(e->hp, entity_kind_hp(kind));
        EXPECT_EQ(e->damage, entity_kind_damage(kind));
        EXPECT_GT(strlen(e->name), 0u);
        // Compares with the kinds before it, so each pair is checked once. Two kinds may share a
        // glyph or a color, but not both.
        for (int other = 0; other < kind; other++) {
            const struct entity *o = &level->entities[other];
            EXPECT_FALSE(o->glyph == e->glyph && o->color == e->color) << "looks like " << o->name;
            EXPECT_STRNE(o->name, e->name);
        }
    }
    expect_sound();
}

// The names that the attack lines, the panel and the death's story show.
TEST(Spawn, EveryKindHasItsName) {
    const char *const names[] = {
        "Wild Boar",      "Deer",         "Corpse",   "Burnt Corpse",   "Sandworm",
        "Scarab Warrior", "Black Knight", "Baphomet", "Treasury Chest", "Altar Of Sol",
    };
    // The names stand in the order of the kind numbers. A kind added without a name here stops the
    // build instead of reading past the table.
    static_assert(sizeof names / sizeof names[0] == ENTITY_KIND_COUNT, "every kind");
    load_fixture({"#", "#............#", "#@#"});
    struct level *level = current_level();
    for (int kind = 0; kind < ENTITY_KIND_COUNT; kind++) {
        spawn_entity(level, kind, 1 + kind, 1);
        EXPECT_STREQ(level->entities[kind].name, names[kind]) << "kind " << kind;
    }
}

TEST(Spawn, StopsAtSixtyNineLiveEntities) {
    load_fixture({"#", "#", "#", "#", "#", "#####@#"});
    struct level *level = current_level();
    // Opens 70 squares, 50 in row 1 and 20 in row 2, the last being (20, 2). The spawn refused
    // there is then refused because of the count and not because of a wall.
    for (int i = 0; i < 70; i++)
        cell_at(level, 1 + i % 50, 1 + i / 50)->flags = CELL_WALKABLE;
    for (int i = 0; i < 68; i++)
        spawn_entity(level, ENTITY_DEER, 1 + i % 50, 1 + i / 50);
    ASSERT_EQ(level->entity_count, 68);
    spawn_entity(level, ENTITY_WILD_BOAR, 19, 2);
    EXPECT_EQ(level->entity_count, 69);
    EXPECT_EQ(cell_at(level, 19, 2)->entity, 68);
    // The record at index 69 stays spare when 69 entities live. It is copied before the refused
    // spawn so that the comparison shows any write to it.
    struct entity spare = level->entities[69];
    spawn_entity(level, ENTITY_WILD_BOAR, 20, 2);
    EXPECT_EQ(level->entity_count, 69);
    EXPECT_EQ(cell_at(level, 20, 2)->entity, -1);
    EXPECT_EQ(memcmp(&spare, &level->entities[69], sizeof spare), 0); // never filled
    expect_sound();
}

TEST(Spawn, RefusesOccupiedAndOffMapSquares) {
    load_fixture({"####", "#@b#", "####"});
    struct level *level = current_level();
    spawn_entity(level, ENTITY_DEER, 2, 1);
    spawn_entity(level, ENTITY_DEER, -1, 1);
    spawn_entity(level, ENTITY_DEER, 1, 60);
    EXPECT_EQ(level->entity_count, 1);
    EXPECT_EQ(level->entities[0].kind, ENTITY_WILD_BOAR);
    // The squares off the map must leave no id behind in outside_cell, or later lookups there
    // would find an entity.
    EXPECT_EQ(outside_cell.entity, -1);
    expect_sound();
}

TEST(Removal, KeepsEveryOtherIndexAndCellReference) {
    struct {
        int dying;                        // index of the entity that dies
        std::initializer_list<int> kinds; // kinds left, by index
    } cases[] = {
        {2, {ENTITY_WILD_BOAR, ENTITY_DEER}  },
        {0, {ENTITY_CORPSE, ENTITY_DEER}     }, // the last record fills the hole
        {1, {ENTITY_WILD_BOAR, ENTITY_CORPSE}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dying);
        load_fixture({"#######", "#@bdc.#", "#######"});
        struct level *level = current_level();
        struct entity *dying = &level->entities[c.dying];
        // Saved before the kill, because the last record may be moved into this one: once entity 0
        // dies, `dying` points at the corpse.
        int x = dying->x, y = dying->y;
        srand(1);
        kill_entity(dying);
        ASSERT_EQ(level->entity_count, 2);
        EXPECT_EQ(cell_at(level, x, y)->entity, -1);
        int i = 0;
        for (int kind : c.kinds) {
            const struct entity *e = &level->entities[i];
            EXPECT_EQ(e->kind, kind);
            EXPECT_EQ(e->id, i);
            // A record that moved must get its new index as its id, and its cell must be updated
            // too, or the cell would still point to the old place.
            EXPECT_EQ(cell_at(level, e->x, e->y)->entity, i);
            i++;
        }
        expect_sound();
    }
}

// Loot rolls include their limit: 40 drops the orb and 41 does not. Worn Fortune adds 30, which
// moves the last success to 70.
TEST(Loot, TheOrbRollAndTheLuckBonusBoundary) {
    struct {
        bool fortune;
        int draw;
        bool orb;
    } cases[] = {
        {false, 0,   true },
        {false, 40,  true },
        {false, 41,  false},
        {false, 100, false},
        {true,  0,   true },
        {true,  70,  true },
        {true,  71,  false},
        {true,  100, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.fortune << " " << c.draw);
        lone(ENTITY_DEER);
        if (c.fortune) wear_fortune();
        kill_with_first_draw(c.draw);
        EXPECT_EQ(stack_at(2, 1), c.orb ? std::vector<int>{ITEM_HEALING_ORB} : std::vector<int>{});
        expect_sound();
    }
}

TEST(Loot, FortuneOnlyCountsWhenWorn) {
    lone(ENTITY_DEER);
    struct game *g = game_state();
    make_item(ITEM_FORTUNE, &g->inventory[2]); // carried, not worn
    // With the bonus a draw of 41 would drop the orb and without it the roll fails, so this value
    // tells the two apart.
    kill_with_first_draw(41);
    EXPECT_TRUE(stack_at(2, 1).empty());
}

// Draws run from 0 to 100, so a drop is certain once its chance and the bonus reach 100 together.
// The seeds vary the draw, and the clothes must turn up for every one.
TEST(Loot, WornFortuneMakesTheCorpseClothesCertain) {
    for (unsigned seed = 1; seed <= 60; seed++) {
        SCOPED_TRACE(seed);
        lone(ENTITY_CORPSE);
        wear_fortune();
        srand(seed);
        kill_entity(entity_at(2, 1));
        std::vector<int> got = stack_at(2, 1);
        EXPECT_NE(std::find(got.begin(), got.end(), ITEM_RAGGED_CLOTHES), got.end());
    }
}

// Works in both directions: a drop that is missing from the list or out of turn fails the order
// check, and a listed kind that does not fall in 400 deaths fails the check after the loop.
TEST(Loot, DropsComeInTheOrderOfTheTables) {
    struct {
        int kind;
        std::vector<int> order;
    } tables[] = {
        {ENTITY_WILD_BOAR,      {ITEM_HEALING_ORB}                                       },
        {ENTITY_DEER,           {ITEM_HEALING_ORB}                                       },
        {ENTITY_CORPSE,
         {ITEM_HEALING_ORB, ITEM_DAGGER, ITEM_MACE, ITEM_RAGGED_CLOTHES, ITEM_PADDED_JACK,
          ITEM_FORTUNE}                                                                  },
        {ENTITY_BURNT_CORPSE,
         {ITEM_HEALING_ORB, ITEM_DAGGER, ITEM_MACE, ITEM_RAGGED_CLOTHES, ITEM_PADDED_JACK,
          ITEM_FORTUNE}                                                                  },
        {ENTITY_SANDWORM,
         {ITEM_HEALING_ORB, ITEM_CUTLASS, ITEM_LEATHER_ARMOR, ITEM_FORTUNE, ITEM_CRIMSON}},
        {ENTITY_SCARAB_WARRIOR,
         {ITEM_HEALING_ORB, ITEM_CUIRASS, ITEM_CUTLASS, ITEM_HAMMER, ITEM_SCARABS_SHELL,
          ITEM_IMPALER}                                                                  },
        {ENTITY_BLACK_KNIGHT,
         {ITEM_HEALING_ORB, ITEM_STEEL_ARMOR, ITEM_BLACK_BLADE, ITEM_CUIRASS, ITEM_IMPALER,
          ITEM_SCARABS_SHELL}                                                            },
        {ENTITY_BAPHOMET,
         {ITEM_HEALING_ORB, ITEM_HEART_OF_BAPHOMET, ITEM_SCARABS_SHELL, ITEM_ONYX}       },
        {ENTITY_TREASURY_CHEST,
         {ITEM_HEALING_ORB, ITEM_DAGGER, ITEM_LEATHER_ARMOR, ITEM_CUIRASS, ITEM_HAMMER, ITEM_SPEAR,
          ITEM_CRIMSON, ITEM_NEUTRALIZER, ITEM_IMPALER, ITEM_SCARABS_SHELL}              },
    };
    for (const auto &t : tables) {
        SCOPED_TRACE(t.kind);
        std::vector<bool> seen(ITEM_KIND_COUNT, false);
        for (unsigned seed = 1; seed <= 400; seed++) {
            lone(t.kind);
            wear_fortune(); // more drops per death, so the order shows more often
            srand(seed);
            kill_entity(entity_at(2, 1));
            std::vector<int> got = stack_at(2, 1);
            ASSERT_TRUE(in_roll_order(got, t.order)) << "seed " << seed;
            for (int kind : got)
                seen[kind] = true;
        }
        for (int kind : t.order)
            EXPECT_TRUE(seen[kind]) << "never dropped: " << kind;
    }
}

TEST(Loot, BaphometsDrawsAndTheBossNotice) {
    for (unsigned seed = 1; seed <= 50; seed++) {
        SCOPED_TRACE(seed);
        lone(ENTITY_BAPHOMET);
        ui_mode = UI_PLAY;
        // The sequence a death must follow: four rolls, each drop drawing its own value.
        srand(seed);
        std::vector<int> expected;
        int shell_hp = -1;
        if (rand() % 101 <= 40) expected.push_back(ITEM_HEALING_ORB);
        // The Heart's roll is spent although the drop is certain. Leaving it out would shift every
        // later draw by one.
        rand();
        expected.push_back(ITEM_HEART_OF_BAPHOMET);
        if (rand() % 101 <= 15) {
            expected.push_back(ITEM_SCARABS_SHELL);
            // The shell's value is drawn right after its own roll, before the Onyx is rolled for,
            // and gives 30 to 35.
            shell_hp = 30 + rand() % 6;
        }
        rand();
        expected.push_back(ITEM_ONYX);
        int onyx_damage = 10 + rand() % 5;
        // The draw that should follow the death. When rand() returns the same value after the real
        // kill, the death used exactly as many draws as the sequence above.
        int after = rand();

        srand(seed);
        take_game_events();
        kill_entity(entity_at(2, 1));
        EXPECT_EQ(rand(), after);
        EXPECT_EQ(stack_at(2, 1), expected);
        const struct cell *c = cell_at(current_level(), 2, 1);
        // The Onyx is rolled for last and so lies on top; a shell, when there is one, lies just
        // below it.
        EXPECT_EQ(c->items[c->item_count - 1].damage, onyx_damage);
        if (shell_hp >= 0) { EXPECT_EQ(c->items[c->item_count - 2].hp, shell_hp); }
        EXPECT_EQ(ui_mode, UI_BOSS_SLAIN);
        EXPECT_EQ(take_game_events(), (uint32_t)(GAME_EVENT_SHAKE | GAME_EVENT_BOSS_SLAIN));
    }
}

TEST(Loot, AFullCellTakesNothingAndDrawsOnlyTheRolls) {
    lone(ENTITY_BAPHOMET);
    struct level *level = current_level();
    for (int k = 0; k < CELL_ITEM_CAPACITY; k++)
        drop_item_at(level, ITEM_DAGGER, 2, 1);
    // Seeded after the daggers are placed, so that nothing drawn for them is counted. The four
    // draws are the rolls; an item that finds no room draws no value.
    srand(8);
    kill_entity(entity_at(2, 1));
    EXPECT_EQ(draws_since(8), 4);
    EXPECT_EQ(stack_at(2, 1), std::vector<int>(6, ITEM_DAGGER));
    EXPECT_EQ(level->entity_count, 0);
    expect_sound();
}

TEST(Loot, LandsAfterWhatAlreadyLiesThere) {
    lone(ENTITY_BAPHOMET);
    drop_item_at(current_level(), ITEM_MACE, 2, 1);
    // Without an orb the Heart is the first new item, which puts it at index 1, right above the
    // mace.
    kill_with_first_draw(100); // no orb
    EXPECT_EQ(stack_at(2, 1).front(), ITEM_MACE);
    EXPECT_EQ(stack_at(2, 1)[1], ITEM_HEART_OF_BAPHOMET);
}

TEST(Loot, AChestStopsAtSixItems) {
    int most = 0;
    for (unsigned seed = 1; seed <= 300; seed++) {
        lone(ENTITY_TREASURY_CHEST);
        wear_fortune();
        srand(seed);
        kill_entity(entity_at(2, 1));
        int n = (int)stack_at(2, 1).size();
        ASSERT_LE(n, CELL_ITEM_CAPACITY);
        most = std::max(most, n);
        expect_sound();
    }
    // The table has ten kinds, so a lucky death could give more than six. Reaching exactly six
    // shows that the seeds really come up to the limit.
    EXPECT_EQ(most, CELL_ITEM_CAPACITY);
}
