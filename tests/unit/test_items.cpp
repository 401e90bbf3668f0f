/*
 * Checks how items are made, described, picked up, dropped, worn and used up. Most tests start
 * from hero_room, which gives a hero with 40 health, a dagger in slot 0, ragged clothes in slot 1
 * and an empty log; they then write items straight into the inventory or the hero's cell and call
 * the game's functions. An entry of equipped holds an inventory slot number, or -1 for nothing
 * worn, so whatever empties a slot must clear the entry that names it. The order matters:
 * hero_room replaces what earlier steps set up.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include "fixtures.h"
#include "game/invariants.h"
#include "game/items.h"
#include "game/message_log.h"

namespace {

// The struct starts out uninitialised, so make_item has to write each field the tests read. For a
// kind with a rolled value the call also takes a draw from rand.
struct item made(int kind) {
    struct item it;
    make_item(kind, &it);
    return it;
}

// A walled room with the hero in it and an empty log.
void hero_room(void) {
    load_fixture({"#####", "#.@.#", "#####"});
    clear_message_log();
}

// Returns the live cell of the current level, not a copy, so writes through it change the game.
// The position is read anew at each call.
struct cell *hero_cell(void) {
    struct game *g = game_state();
    return cell_at(current_level(), g->player_x, g->player_y);
}

// Replaces the whole stack, writing past the drop rules and the log. The caller keeps the number
// of kinds within the cell's item array, as nothing here checks it.
void set_stack(std::initializer_list<int> kinds) {
    struct cell *c = hero_cell();
    c->item_count = 0;
    for (int kind : kinds)
        make_item(kind, &c->items[c->item_count++]);
}

// A wrong count returns before any position is read, but only from this helper: the calling test
// goes on.
void expect_stack(std::initializer_list<int> kinds) {
    struct cell *c = hero_cell();
    ASSERT_EQ(c->item_count, (int)kinds.size());
    // EXPECT_EQ evaluates k++ once, before the message is built, so the position just compared is
    // k - 1.
    int k = 0;
    for (int kind : kinds)
        EXPECT_EQ(c->items[k++].kind, kind) << "position " << k - 1;
}

} // namespace

// Every kind is made with its name and a value inside the bounds the record checks use, in its
// own class, with at most one draw; a kind whose value varies shows both ends over the seeds.
TEST(ItemCatalogue, EveryKindIsMadeWithinItsBounds) {
    for (int kind = ITEM_NONE + 1; kind < ITEM_KIND_COUNT; kind++) {
        // Starting at -1 makes an output that was not written fail the slot check below.
        int slot_class = -1, lo = -1, hi = -1;
        ASSERT_TRUE(item_kind_bounds(kind, &slot_class, &lo, &hi)) << kind;
        SCOPED_TRACE(made(kind).name);
        ASSERT_TRUE(slot_class == SLOT_BODY || slot_class == SLOT_WEAPON);
        ASSERT_LE(lo, hi);
        bool low_seen = false, high_seen = false;
        for (unsigned seed = 1; seed <= 60; seed++) {
            srand(seed);
            struct item it = made(kind);
            EXPECT_LE(draws_since(seed), 1);
            EXPECT_EQ(it.kind, kind);
            EXPECT_GT(strlen(it.name), 0u);
            EXPECT_EQ(it.slot_class, slot_class);
            // The value lives in damage for a weapon and in hp for a body item; the field not used
            // must be 0.
            int value = slot_class == SLOT_WEAPON ? it.damage : it.hp;
            EXPECT_EQ(slot_class == SLOT_WEAPON ? it.hp : it.damage, 0);
            EXPECT_GE(value, lo);
            EXPECT_LE(value, hi);
            low_seen |= value == lo;
            high_seen |= value == hi;
        }
        // Where the value is fixed, lo equals hi and one item sets both flags; a rolled kind needs
        // both ends among the 60 seeds.
        EXPECT_TRUE(low_seen && high_seen);
    }
}

// Whether making an item draws moves every later roll of the same turn.
TEST(ItemCatalogue, OnlyRolledValuesTakeADraw) {
    // A fixed value and a range of one value are not the same: the Impaler can only come out as
    // 10, yet it costs a draw, while the orb's 15 costs none.
    const struct {
        const char *what;
        int kind, draws;
    } cases[] = {
        {"the starting clothes, always 0",   ITEM_RAGGED_CLOTHES,    0},
        {"the orb, always 15",               ITEM_HEALING_ORB,       0},
        {"the heart",                        ITEM_HEART_OF_BAPHOMET, 0},
        {"a dagger, 2 to 4",                 ITEM_DAGGER,            1},
        {"the Impaler, drawn from 10 to 10", ITEM_IMPALER,           1},
        {"the Scarab's Shell, 30 to 35",     ITEM_SCARABS_SHELL,     1},
    };
    for (const auto &c : cases) {
        srand(5);
        made(c.kind);
        EXPECT_EQ(draws_since(5), c.draws) << c.what;
    }
}

TEST(ItemCatalogue, MakingOverAUniqueItemLeavesNothingBehind) {
    struct item it;
    make_item(ITEM_ONYX, &it);
    // Fills both texts to their last byte, leaving no terminating zero, so the shorter "Dagger"
    // and the empty ability compare equal only if make_item ends its strings.
    memset(it.name, 'x', sizeof it.name);
    memset(it.special, 'y', sizeof it.special);
    it.hp = 99;
    make_item(ITEM_DAGGER, &it);
    EXPECT_STREQ(it.name, "Dagger");
    EXPECT_STREQ(it.special, "");
    EXPECT_EQ(it.hp, 0);
    // The shell leaves at least 30 in hp, which would pass to the heart as a bonus if make_item
    // did not reset it.
    make_item(ITEM_SCARABS_SHELL, &it);
    make_item(ITEM_HEART_OF_BAPHOMET, &it);
    EXPECT_EQ(it.hp, 0);
    EXPECT_EQ(it.damage, 0);
    EXPECT_STREQ(it.special, "");
    make_item(ITEM_NONE, &it);
    EXPECT_EQ(it.kind, ITEM_NONE);
}

TEST(ItemText, DescriptionsNameTheValueAndTheAbility) {
    struct {
        int kind, value;
        const char *text;
    } cases[] = {
        {ITEM_DAGGER,         3,  "Dagger DAM +3"                                     },
        {ITEM_RAGGED_CLOTHES, 0,  "Ragged Clothes HP +0"                              },
        {ITEM_HEALING_ORB,    15, "Healing Orb HP +15"                                },
        {ITEM_SCARABS_SHELL,  35, "Scarab's Shell (Cuirass) \x0f HP +35"              },
        {ITEM_NEUTRALIZER,    10, "Neutralizer (Mace) \x0f DAM +10, 25% Disarm Target"},
        {ITEM_FORTUNE,        8,  "Fortune (Padded Jack) \x0f HP +8, Better Loot"     },
    };
    for (const auto &c : cases) {
        // The rolled value is overwritten with the row's, so the text does not depend on the seed.
        // The conditional picks the field itself, damage or hp, and the assignment goes to that
        // one.
        struct item it = made(c.kind);
        (it.slot_class == SLOT_WEAPON ? it.damage : it.hp) = c.value;
        char out[64];
        describe_item(&it, out, sizeof out);
        EXPECT_STREQ(out, c.text);
    }
    EXPECT_EQ(strlen(cases[4].text), 47u); // the longest there is
}

// The names and ability texts as every box, line and panel shows them; the six unique items end
// in the sun sign.
TEST(ItemText, EveryKindHasItsNameAndAbility) {
    const struct {
        int kind;
        const char *name, *special;
    } cases[] = {
        {ITEM_DAGGER,            "Dagger",                        ""                  },
        {ITEM_MACE,              "Mace",                          ""                  },
        {ITEM_RAGGED_CLOTHES,    "Ragged Clothes",                ""                  },
        {ITEM_SPEAR,             "Spear",                         ""                  },
        {ITEM_CUTLASS,           "Cutlass",                       ""                  },
        {ITEM_HAMMER,            "Hammer",                        ""                  },
        {ITEM_PADDED_JACK,       "Padded Jack",                   ""                  },
        {ITEM_LEATHER_ARMOR,     "Leather Armor",                 ""                  },
        {ITEM_CUIRASS,           "Cuirass",                       ""                  },
        {ITEM_STEEL_ARMOR,       "Steel Armor",                   ""                  },
        {ITEM_BLACK_BLADE,       "Black Blade",                   ""                  },
        {ITEM_HEALING_ORB,       "Healing Orb",                   ""                  },
        {ITEM_HEART_OF_BAPHOMET, "Heart Of Baphomet",             ""                  },
        {ITEM_FORTUNE,           "Fortune (Padded Jack) \x0f",    "Better Loot"       },
        {ITEM_CRIMSON,           "Crimson (Dagger) \x0f",         "50% Critical Hit"  },
        {ITEM_NEUTRALIZER,       "Neutralizer (Mace) \x0f",       "25% Disarm Target" },
        {ITEM_IMPALER,           "Impaler (Spear) \x0f",          "25% Fatal Puncture"},
        {ITEM_SCARABS_SHELL,     "Scarab's Shell (Cuirass) \x0f", ""                  },
        {ITEM_ONYX,              "Onyx (Black Blade) \x0f",       "Steals Life"       },
    };
    // ITEM_NONE has no row, hence the minus one. A kind added without a row stops the build here.
    static_assert(sizeof cases / sizeof cases[0] == ITEM_KIND_COUNT - 1, "every kind");
    for (const auto &c : cases) {
        struct item it = made(c.kind);
        EXPECT_STREQ(it.name, c.name) << "kind " << c.kind;
        EXPECT_STREQ(it.special, c.special) << c.name;
    }
}

TEST(Pickup, TakesTheFirstFreeSlotAndFillsTheHoleWithTheLastItem) {
    // The order of the stack is not kept: taking index 0 from spear, mace, cuirass moves the
    // cuirass into the hole and leaves cuirass, mace. Taking index 2 just shortens the stack.
    struct {
        int index;
        std::initializer_list<int> left;
    } cases[] = {
        {0, {ITEM_CUIRASS, ITEM_MACE} },
        {1, {ITEM_SPEAR, ITEM_CUIRASS}},
        {2, {ITEM_SPEAR, ITEM_MACE}   },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        hero_room();
        set_stack({ITEM_SPEAR, ITEM_MACE, ITEM_CUIRASS});
        // Has to be read before the pickup, since afterwards this position may hold another item
        // or none.
        int picked = hero_cell()->items[c.index].kind;
        pick_up_item(c.index);
        expect_stack(c.left);
        struct game *g = game_state();
        // Slots 0 and 1 hold the starting gear, so 2 is the first free one.
        EXPECT_EQ(g->inventory[2].kind, picked);
        EXPECT_FALSE(is_equipped(2));
        expect_sound();
    }
    hero_room();
    set_stack({ITEM_MACE});
    pick_up_item(0);
    expect_stack({});
    expect_log({"You pick up the Mace."});
}

TEST(Pickup, AFullInventoryRefusesUntilASlotIsFreed) {
    hero_room();
    struct game *g = game_state();
    for (int slot = 2; slot < INVENTORY_SLOTS; slot++)
        make_item(slot == 5 ? ITEM_HEALING_ORB : ITEM_MACE, &g->inventory[slot]);
    set_stack({ITEM_SPEAR});
    pick_up_item(0);
    expect_log({"Unable to pickup, inventory is full."});
    expect_stack({ITEM_SPEAR});

    // The orb is refused at full health, and then slot 5 would stay taken.
    g->hp = 20;
    use_item(5); // the orb frees slot 5
    pick_up_item(0);
    EXPECT_EQ(g->inventory[5].kind, ITEM_SPEAR);
    expect_stack({});

    drop_item(3);
    // Takes the mace just dropped off the floor again; otherwise index 0 would be the mace and not
    // the cutlass.
    set_stack({ITEM_CUTLASS});
    pick_up_item(0);
    EXPECT_EQ(g->inventory[3].kind, ITEM_CUTLASS);
    expect_sound();

    // The search for a free slot starts at the first one.
    drop_item(0);
    set_stack({ITEM_SPEAR});
    pick_up_item(0);
    // Slot 0 is the only free one by now, and it held the starting weapon: such slots are reused
    // like the rest.
    EXPECT_EQ(g->inventory[0].kind, ITEM_SPEAR);
    expect_stack({});
    expect_sound();
}

TEST(Drop, MovesTheItemToTheEndOfTheStack) {
    hero_room();
    struct game *g = game_state();
    make_item(ITEM_MACE, &g->inventory[3]);
    set_stack({ITEM_SPEAR});
    drop_item(3);
    expect_stack({ITEM_SPEAR, ITEM_MACE});
    EXPECT_EQ(g->inventory[3].kind, ITEM_NONE);
    expect_log({"You drop the Mace."});
    expect_sound();
}

TEST(Drop, RefusedOnFiveItemsWhileLootMayStillMakeSix) {
    hero_room();
    struct game *g = game_state();
    make_item(ITEM_MACE, &g->inventory[3]);
    make_item(ITEM_SPEAR, &g->inventory[4]);
    // Four on the floor leave room for one drop: the mace makes five, and the spear is then
    // refused and stays in slot 4.
    set_stack({ITEM_DAGGER, ITEM_DAGGER, ITEM_DAGGER, ITEM_DAGGER});
    drop_item(3);
    EXPECT_EQ(hero_cell()->item_count, 5);
    clear_message_log();
    drop_item(4);
    expect_log({"Unable to drop, too much stuff on this tile already!"});
    EXPECT_EQ(hero_cell()->item_count, 5);
    EXPECT_EQ(g->inventory[4].kind, ITEM_SPEAR);

    // Loot goes through drop_item_at, whose limit is one higher than the player's own: a sixth
    // item is taken, a seventh is dropped silently.
    drop_item_at(current_level(), ITEM_CUIRASS, g->player_x, g->player_y);
    EXPECT_EQ(hero_cell()->item_count, 6);
    EXPECT_EQ(hero_cell()->items[5].kind, ITEM_CUIRASS);
    srand(3);
    drop_item_at(current_level(), ITEM_CUIRASS, g->player_x, g->player_y);
    EXPECT_EQ(hero_cell()->item_count, 6);
    EXPECT_EQ(draws_since(3), 0); // a refused item is not even made
    expect_sound();
}

TEST(Drop, ReachesLevelsOtherThanTheCurrentOne) {
    hero_room();
    // The target level is passed in, so the hero need not be on it.
    struct level *deep = &game_state()->levels[2];
    drop_item_at(deep, ITEM_HEALING_ORB, 7, 8);
    EXPECT_EQ(cell_at(deep, 7, 8)->item_count, 1);
    EXPECT_EQ(cell_at(deep, 7, 8)->items[0].kind, ITEM_HEALING_ORB);
    drop_item_at(deep, ITEM_HEALING_ORB, -1, 8); // off the map: nothing happens
    // The outside cell is shared by lookups off the map, so an item stored there would appear at
    // each such square.
    EXPECT_EQ(outside_cell.item_count, 0);
}

TEST(FreeSlots, UseAndDropDoNothingAtAll) {
    hero_room();
    struct game *g = game_state();
    // A full copy, so the byte comparison below notices a change in any field. Slot 5 is free,
    // while -1 and 8 lie just outside the inventory.
    struct game before = *g;
    use_item(5);
    drop_item(5);
    use_item(-1);
    drop_item(8);
    EXPECT_EQ(memcmp(&before, g, sizeof before), 0);
    EXPECT_EQ(message_log_count(), 0);
}

TEST(EquipBonus, FollowsEquipSwapUnequipAndDrop) {
    hero_room();
    struct game *g = game_state();
    make_item(ITEM_SCARABS_SHELL, &g->inventory[2]);
    // Replaces the rolled value with a fixed one, so the sums below hold: 40 + 35 = 75 with the
    // shell.
    g->inventory[2].hp = 35;
    make_item(ITEM_LEATHER_ARMOR, &g->inventory[3]);
    g->inventory[3].hp = 12;
    make_item(ITEM_HEALING_ORB, &g->inventory[4]);

    use_item(2);
    EXPECT_EQ(g->max_hp, 75);
    EXPECT_EQ(g->hp, 40); // equipping never heals
    EXPECT_EQ(g->equipped[SLOT_BODY], 2);
    expect_sound();

    // Set above the new maximum on purpose: the swap gives 75 - 35 + 12 = 52, and health stays at
    // 70 instead of being cut down to it.
    g->hp = 70;
    use_item(3); // swap: the shell's bonus goes, the leather's comes
    EXPECT_EQ(g->max_hp, 52);
    EXPECT_EQ(g->hp, 70);
    EXPECT_EQ(g->equipped[SLOT_BODY], 3);
    expect_sound();

    use_item(3); // unequip
    EXPECT_EQ(g->max_hp, 40);
    EXPECT_EQ(g->equipped[SLOT_BODY], -1);
    expect_sound();

    use_item(2);
    EXPECT_EQ(g->max_hp, 75);
    drop_item(2); // dropping what is worn takes the bonus away, not the health
    EXPECT_EQ(g->max_hp, 40);
    EXPECT_EQ(g->hp, 70);
    EXPECT_EQ(g->equipped[SLOT_BODY], -1);
    expect_sound();

    clear_message_log();
    use_item(4);
    expect_log({"You are already at full health."});
    EXPECT_EQ(g->inventory[4].kind, ITEM_HEALING_ORB);
}

TEST(EquipBonus, LogLinesOfEquipAndUnequip) {
    hero_room();
    struct game *g = game_state();
    make_item(ITEM_PADDED_JACK, &g->inventory[2]);
    use_item(2);
    // Using a worn item takes it off. The clothes that the jack replaced do not come back by
    // themselves, so the next use of slot 1 puts them on.
    use_item(2);
    use_item(1); // replaced by the jack, so it is put on again
    use_item(1);
    expect_log({"You equip the Padded Jack.", "You unequip the Padded Jack.",
                "You equip the Ragged Clothes.", "You unequip the Ragged Clothes."});
}

TEST(EquipBonus, WeaponSwapChangesNoHealthAndLogsOneLine) {
    hero_room();
    struct game *g = game_state();
    make_item(ITEM_HAMMER, &g->inventory[6]);
    g->hp = 33;
    use_item(6);
    expect_log({"You equip the Hammer."});
    EXPECT_EQ(g->equipped[SLOT_WEAPON], 6);
    EXPECT_EQ(g->inventory[0].kind, ITEM_DAGGER); // the old weapon stays in its slot
    EXPECT_FALSE(is_equipped(0));
    EXPECT_EQ(g->hp, 33);
    EXPECT_EQ(g->max_hp, 40);
    expect_sound();
}

TEST(EquipBonus, TheHeartTakesTheBodySlot) {
    hero_room();
    struct game *g = game_state();
    make_item(ITEM_CUIRASS, &g->inventory[2]);
    g->inventory[2].hp = 18;
    make_item(ITEM_HEART_OF_BAPHOMET, &g->inventory[3]);
    use_item(2);
    EXPECT_EQ(g->max_hp, 58);
    clear_message_log();
    use_item(3);
    expect_log({"You equip the Heart Of Baphomet."});
    EXPECT_EQ(g->equipped[SLOT_BODY], 3);
    // The cuirass's 18 goes and the heart adds 0, so 58 falls back to 40.
    EXPECT_EQ(g->max_hp, 40);
    expect_sound();
}

TEST(HealingOrb, RefusedAtFullHealthAndAboveAndKept) {
    // Health above the maximum is a legal state, reached by taking armor off. A test for equality
    // alone would let the orb through at 41 and 70.
    for (int hp : {40, 41, 70}) {
        SCOPED_TRACE(hp);
        hero_room();
        struct game *g = game_state();
        make_item(ITEM_HEALING_ORB, &g->inventory[5]);
        g->hp = hp;
        clear_message_log();
        use_item(5);
        EXPECT_EQ(g->hp, hp);
        EXPECT_EQ(g->inventory[5].kind, ITEM_HEALING_ORB);
        expect_log({"You are already at full health."});
    }
}

TEST(HealingOrb, RestoresUpToTheMaximumAndIsUsedUp) {
    // The orb adds 15 and stops at the maximum: 30 gives 40 and not 45, 10 gives 25. Negative
    // health is not raised to 0 first, so -2 gives 13.
    struct {
        int hp, max_hp, after;
    } cases[] = {
        {30, 40, 40},
        {10, 40, 25},
        {39, 40, 40},
        {-2, 40, 13}
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hp);
        hero_room();
        struct game *g = game_state();
        make_item(ITEM_HEALING_ORB, &g->inventory[5]);
        make_item(ITEM_MACE, &g->inventory[6]);
        g->hp = c.hp;
        use_item(5);
        EXPECT_EQ(g->hp, c.after);
        EXPECT_EQ(g->inventory[5].kind, ITEM_NONE);
        EXPECT_EQ(g->inventory[6].kind, ITEM_MACE); // other slots keep their numbers
        expect_log({"You use the Healing Orb."});
    }
}

TEST(ItemCatalogue, TheChecksKnowNoOtherKinds) {
    // Passed for all three outputs; an unknown kind must leave them as they were, so the answer
    // false is the only thing to read.
    int unset = -7;
    for (int kind : {(int)ITEM_NONE, (int)ITEM_KIND_COUNT, -1}) {
        EXPECT_FALSE(item_kind_bounds(kind, &unset, &unset, &unset)) << kind;
        EXPECT_EQ(unset, -7);
        EXPECT_EQ(item_kind_ability(kind), ABILITY_NONE);
    }
    EXPECT_EQ(largest_body_item_hp(), 35) << "the Scarab's Shell; the orb is never worn";
}

// No key wears an orb, but a record that had one worn (as saves of an earlier build could)
// must not be left wearing the freed slot: the next save of it would be refused.
TEST(HealingOrb, UsedFromAWornSlotLeavesNothingWorn) {
    struct {
        const char *name;
        int slot_class; // the entry that names the orb's slot
        int max_hp;     // before, with the orb's bonus where it is worn on the body
    } cases[] = {
        {"in the weapon slot", SLOT_WEAPON, 40},
        {"on the body",        SLOT_BODY,   55},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        hero_room();
        struct game *g = game_state();
        make_item(ITEM_HEALING_ORB, &g->inventory[5]);
        g->inventory[5].slot_class = c.slot_class;
        g->equipped[c.slot_class] = 5;
        // equipped was written directly, past use_item, so the bonus is entered by hand: 40 + 15 =
        // 55 on the body, none for a weapon. Using the orb must take that 15 off the maximum and
        // still add 15 to health, 20 to 35.
        g->max_hp = c.max_hp;
        g->hp = 20;
        use_item(5);
        EXPECT_EQ(g->inventory[5].kind, ITEM_NONE);
        EXPECT_EQ(g->equipped[c.slot_class], -1);
        EXPECT_EQ(g->max_hp, 40);
        EXPECT_EQ(g->hp, 35);
        expect_sound();
    }
}
