/*
 * Tests check_invariants, which returns null for a sound game and otherwise a text describing a
 * fault. The game is global state, so every table case first rebuilds it with sound_game, then
 * lets its function change that state, and only then runs the check. One table spoils a single
 * rule per case and looks for a telling part of the text; the other holds unusual states that must
 * still pass. The expected coordinates, indices and values all refer to the game that sound_game
 * builds, so changing that fixture means going through both tables.
 */
#include <gtest/gtest.h>
#include <string.h>

#include "fixtures.h"
#include "game/entities.h"
#include "game/invariants.h"
#include "game/items.h"

namespace {

// A small sound game: hero at (1, 1), a boar (0) at (3, 1), a deer (1) at (2, 2), stairs
// down at (4, 2), two items on (1, 2), and a second level with a corpse on its up staircase.
void sound_game(void) {
    // Strings are rows from y = 0 and characters are columns from x = 0, so the 'b' in the second
    // string is at (3, 1). The border of '#' is the rock that several cases move things into, for
    // instance (3, 0) straight above the boar.
    load_fixture({"######", "#@.b.#", "#.d.>#", "######"});
    load_fixture_level(1, {"#####", "#<..#", "#####"});
    struct game *g = game_state();
    struct level *deep = &g->levels[1];
    // Filled in by hand, so its health of 20 and damage of 2 are known exactly. Both sit at the
    // upper limit of kind 2, which lets a case break the rule by raising the damage by just one,
    // to 3.
    deep->entities[0] = {0, 1, 1, 20, 2, 'c', 0xD9A5A2, 2, "Corpse"};
    deep->entity_count = 1;
    // An entity and its cell refer to each other, and writing the entity record does not touch the
    // map. Without this line the sound game would itself break the rule that a cell holds the
    // index of the entity standing on it.
    cell_at(deep, 1, 1)->entity = 0;
    // The order matters: the mace becomes items[0] and the orb items[1] of the cell, and the cases
    // below address them by these positions.
    drop_item_at(current_level(), ITEM_MACE, 1, 2);
    drop_item_at(current_level(), ITEM_HEALING_ORB, 1, 2);
}

// The functions in the tables are stored as plain function pointers, so their lambdas cannot
// capture anything. They reach the game through this and game_state() each time they run, after
// sound_game has rebuilt it.
struct level *here(void) {
    return current_level();
}

} // namespace

// The baseline for the table that follows: if the untouched game had a fault, a case there could
// report that one instead of its own. The second call is evaluated only when the comparison fails,
// to print the description.
TEST(Invariants, ASoundGamePasses) {
    sound_game();
    EXPECT_EQ(check_invariants(), nullptr) << check_invariants();
}

// Each case should break one rule and leave the others intact, since check_invariants hands back a
// single text and a second broken rule could be the one it names. That is why some cases change
// several fields together: the additional writes keep the neighbouring rules satisfied.
TEST(Invariants, EachBrokenRuleIsNamed) {
    // The words are searched for anywhere in the returned text, so they should hold the offending
    // number or place and not just a general term. Rewording a message in the checker means
    // changing its words here.
    struct {
        const char *name;
        void (*spoil)(void);
        const char *words; // part of the description
    } cases[] = {
        {"id differs from the index",                [] { here()->entities[1].id = 0; },                             "has id"                                   },
        {"cell forgets its entity",                  [] { cell_at(here(), 3, 1)->entity = -1; },                     "holds entity -1"                          },
        {"cell names the wrong entity",              [] { cell_at(here(), 3, 1)->entity = 1; },                      "entity 0"                                 },
        {"a stray reference",                        [] { cell_at(here(), 4, 1)->entity = 0; },                      "cell (4, 1)"                              },
        {"a reference past the table",               [] { cell_at(here(), 4, 1)->entity = 2; },                      "stale"                                    },
        {"a deeper level is checked too",
         [] { cell_at(&game_state()->levels[1], 2, 1)->entity = 5; },                                                "level 1"                                  },
        {"too many entities",                        [] { here()->entity_count = 70; },                              "entity_count 70"                          },
        {"negative entity count",                    [] { here()->entity_count = -1; },                              "entity_count -1"                          },
        {"entity in the rock",
         [] {
             // The boar moves from (3, 1) up into the wall at (3, 0). Its old cell is cleared and
             // the new one filled so that entity and map still agree; otherwise the mismatch
             // between them could be reported in place of the unwalkable cell.
             struct entity *boar = &here()->entities[0];
             cell_at(here(), 3, 1)->entity = -1;
             boar->y = 0;
             cell_at(here(), 3, 0)->entity = 0;
         },                                                                                                          "unwalkable"                               },
        {"dead but live",                            [] { here()->entities[0].hp = 0; },                             "hp 0"                                     },
        {"stack too tall",                           [] { cell_at(here(), 1, 2)->item_count = 7; },                  "item_count 7"                             },
        {"stack below zero",                         [] { cell_at(here(), 1, 2)->item_count = -1; },                 "item_count -1"                            },
        {"empty record in a stack",                  [] { cell_at(here(), 1, 2)->items[1].kind = 0; },               "kind 0"                                   },
        {"unknown kind in a stack",                  [] { cell_at(here(), 1, 2)->items[0].kind = 20; },              "kind 20"                                  },
        {"unknown kind carried",                     [] { game_state()->inventory[5].kind = -3; },                   "slot 5"                                   },
        {"worn slot is free",                        [] { game_state()->inventory[1].kind = ITEM_NONE; },            "free slot 1"                              },
        {"worn slot off the inventory",              [] { game_state()->equipped[SLOT_WEAPON] = 8; },                "8"                                        },
        {"weapon in the body slot",                  [] { game_state()->equipped[SLOT_BODY] = 0; },                  "class 1"                                  },
        {"bonus not added",
         [] {
             // Slot 1 holds the worn clothes, whose bonus is 0. Turning that record into a Cuirass
             // with 17 health while it is worn calls for a maximum of 40 + 17 = 57, but max_hp is
             // still 40. The value is set by hand because make_item may roll it.
             struct game *g = game_state();
             make_item(ITEM_CUIRASS, &g->inventory[1]);
             g->inventory[1].hp = 17;
         },                                                                                                          "max_hp is 40"                             },
        {"bonus kept after unequip",
         [] {
             // The opposite mistake: nothing is worn on the body any more, so the maximum should
             // be the bare 40, yet 5 points remain.
             game_state()->max_hp = 45;
             game_state()->equipped[SLOT_BODY] = -1;
         },                                                                                                          "max_hp is 45"                             },
        {"level out of range",                       [] { game_state()->current_level = 3; },                        "current_level is 3"                       },
        {"target beyond the table",                  [] { game_state()->target = 2; },                               "target 2"                                 },
        {"hero in the rock",                         [] { game_state()->player_y = 0; },                             "hero stands on unwalkable"                },
        {"a stacked item of no class",               [] { cell_at(here(), 1, 2)->items[0].slot_class = 2; },
         "slot_class 2"                                                                                                                                         },
        {"a carried item of no class",               [] { game_state()->inventory[0].slot_class = -1; },
         "slot 0 of kind 1 has slot_class -1"                                                                                                                   },
        {"an unterminated item name",                [] { memset(cell_at(here(), 1, 2)->items[1].name, 'x', 27); },
         "unterminated"                                                                                                                                         },
        {"an unterminated creature name",            [] { memset(here()->entities[1].name, 'x', 16); },
         "entity 1 has an unterminated"                                                                                                                         },
        {"a creature past all limits",               [] { here()->entities[0].hp = 2000000000; },
         "hp 2000000000"                                                                                                                                        },
        {"a negative blow",                          [] { here()->entities[0].damage = -5; },                        "damage -5"                                },
        {"an item past all limits",                  [] { game_state()->inventory[0].damage = 1 << 30; },
         "slot 0 of kind 1 has damage 1073741824"                                                                                                               },
        {"a weapon below its kind's roll",           [] { game_state()->inventory[0].damage = 1; },
         "damage 1 and hp 0, its kind rolls 2 to 4"                                                                                                             },
        {"a weapon above its kind's roll",           [] { game_state()->inventory[0].damage = 5; },
         "damage 5 and hp 0, its kind rolls 2 to 4"                                                                                                             },
        {"a weapon that heals",                      [] { game_state()->inventory[0].hp = 3; },                      "damage 3 and hp 3"                        },
        {"clothes that strike",                      [] { game_state()->inventory[1].damage = 1; },
         "slot 1 of kind 3 has damage 1 and hp 0"                                                                                                               },
        {"a mace of the body class",                 [] { cell_at(here(), 1, 2)->items[0].slot_class = SLOT_BODY; },
         "item 0 of cell (1, 2) of kind 2 has slot_class 0, not 1"                                                                                              },
        {"an orb in the weapon slot",
         [] {
             // The item's class is changed to match the slot it is put in, so comparing the two
             // finds nothing wrong. The fault shows only when the record is held against its kind:
             // an orb belongs to class 0, SLOT_BODY, and this one says 1.
             struct game *g = game_state();
             make_item(ITEM_HEALING_ORB, &g->inventory[3]);
             g->inventory[3].slot_class = SLOT_WEAPON;
             g->equipped[SLOT_WEAPON] = 3;
         },                                                                                                          "slot 3 of kind 12 has slot_class 1, not 0"},
        {"an orb worn",
         [] {
             // Here everything else adds up: the orb has its proper body class, and 55 is 40 plus
             // its 15 health. What remains is the rule that an orb may not be worn at all.
             struct game *g = game_state();
             make_item(ITEM_HEALING_ORB, &g->inventory[3]);
             g->equipped[SLOT_BODY] = 3;
             g->max_hp = 55;
         },                                                                                                          "equipped[0] names slot 3, a Healing Orb"  },
        {"a creature above its kind's health",       [] { here()->entities[0].hp = 26; },
         "entity 0 of kind 0 has hp 26 and damage 1, above 25 and 1"                                                                                            },
        {"a creature striking harder than its kind", [] { here()->entities[1].damage = 2; },
         "entity 1 of kind 1 has hp 15 and damage 2"                                                                                                            },
        {"a deeper creature too",                    [] { game_state()->levels[1].entities[0].damage = 3; },
         "level 1: entity 0 of kind 2 has hp 20 and damage 3, above 20 and 2"                                                                                   },
        {"health no armour gives",                   [] { game_state()->hp = 76; },                                  "hp is 76, outside -9..75"                 },
        {"health below the deadliest turn",          [] { game_state()->hp = -10; },                                 "hp is -10"                                },
        {"health past all limits",                   [] { game_state()->hp = -2000000000; },                         "hp is -2000000000"                        },
        {"sight beyond the map",                     [] { game_state()->sight_radius = 61; },                        "sight_radius is 61"                       },
        {"a name of 13 letters",                     [] { strcpy(game_state()->player_name, "Abcdefghijklm"); },
         "longer than 12"                                                                                                                                       },
        {"an unterminated name",                     [] { memset(game_state()->player_name, 'a', 16); },
         "longer than 12"                                                                                                                                       },
        {"a staircase off the map",                  [] { here()->down_x = 60; },                                    "off the map"                              },
        {"the way down arrives in rock",             [] { game_state()->levels[1].up_x = 0; },
         "arrives on unwalkable (0, 1)"                                                                                                                         },
        {"the way up arrives in rock",
         [] {
             // The stairs down now lie at (0, 0), which is on the map but inside the wall, so it
             // is the hero coming up from level 1 who would arrive in rock. The case of down_x =
             // 60 is the other kind of fault, a position outside the map altogether.
             here()->down_x = 0;
             here()->down_y = 0;
         },                                                                                                          "level 1 has a way up"                     },
        {"deepest level out of range",               [] { game_state()->deepest_level = 3; },
         "deepest_level is 3"                                                                                                                                   },
        {"a negative count of the slain",            [] { game_state()->creatures_slain = -1; },
         "creatures_slain is -1"                                                                                                                                },
        {"more slain than ever lived",               [] { game_state()->creatures_slain = 211; },
         "creatures_slain is 211"                                                                                                                               },
        {"no sight at all",                          [] { game_state()->sight_radius = 0; },                         "sight_radius is 0"                        },
        {"a recorded flag of 2",                     [] { game_state()->recorded = 2; },                             "recorded is 2"                            },
        {"hero shares a floor cell",
         [] {
             // The boar is moved onto the hero's cell at (1, 1), again with both cells updated so
             // that only the sharing is wrong. The y stays 1 for both, so changing x is enough.
             // The same overlap on a staircase is allowed, as the first case of the next test
             // shows.
             cell_at(here(), 3, 1)->entity = -1;
             here()->entities[0].x = 1;
             cell_at(here(), 1, 1)->entity = 0;
         },                                                                                                          "hero shares"                              },
    };
    // The trace puts the name of the case in front of any failure. Nothing is undone after a case;
    // the call of sound_game at the start of the next one is what removes the damage.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sound_game();
        c.spoil();
        const char *fault = check_invariants();
        // This has to be an ASSERT, because strstr must not be given a null pointer. It leaves the
        // whole test, so the first case that goes unnoticed also keeps the later ones from
        // running.
        ASSERT_NE(fault, nullptr);
        EXPECT_NE(strstr(fault, c.words), nullptr) << fault;
    }
}

// The counterpart of the table above: states that lie at the edge of a rule, or look like a broken
// one, and must be accepted. A check made too strict fails here, so a tightened rule should be
// tried against both tables.
TEST(Invariants, AllowedStates) {
    struct {
        const char *name;
        void (*set)(void);
    } cases[] = {
        {"hero arrived on a staircase a creature stands on",
         [] {
             // On level 1 the hero now stands at (1, 1), the up staircase, where the corpse is as
             // well. Arriving by stairs can lead to this, so the rule against sharing a cell has
             // to make an exception for staircases.
             struct game *g = game_state();
             g->current_level = 1;
             g->player_x = 1;
             g->player_y = 1;
         }                                                                                   },
        {"target on a live entity",                          [] { game_state()->target = 1; }},
        {"no weapon, no armour",
         [] {
             // An index of -1 means that nothing is equipped. max_hp needs no change here, because
             // the clothes that come off gave a bonus of 0 and the maximum stays 40.
             game_state()->equipped[SLOT_WEAPON] = -1;
             game_state()->equipped[SLOT_BODY] = -1;
         }                                                                                   },
        {"health above the maximum after dropping armour",   [] { game_state()->hp = 75; }   },
        {"a dagger at each end of its roll",
         [] {
             // Both ends of the roll from 2 to 4 belong to it. The table above has 1 and 5, the
             // first values outside on either side. The second dagger is in slot 4 and not
             // equipped, so carried items are held to the same range.
             struct game *g = game_state();
             make_item(ITEM_DAGGER, &g->inventory[4]);
             g->inventory[0].damage = 2;
             g->inventory[4].damage = 4;
         }                                                                                   },
        {"a disarmed chest",
         [] {
             // The boar and the deer occupy indices 0 and 1, so the new chest is entity 2. It goes
             // to (3, 2), a free floor cell between the deer and the stairs.
             spawn_entity(here(), ENTITY_TREASURY_CHEST, 3, 2);
             here()->entities[2].damage = 1;
         }                                                                                   },
        {"a creature hurt and disarmed",
         [] {
             // The limits of a kind bound health and damage only from above: a boar with 1 health
             // of 25 and a corpse with damage 1 instead of 2 are ordinary results of a fight.
             // Health of 0 on a live entity remains a fault.
             here()->entities[0].hp = 1;
             game_state()->levels[1].entities[0].damage = 1;
         }                                                                                   },
        {"a full stack of six",
         [] {
             // The cell already has the mace and the orb, so four daggers bring it to six, the
             // highest count allowed. A count of 7 is the fault in the table above.
             for (int k = 0; k < 4; k++)
                 drop_item_at(current_level(), ITEM_DAGGER, 1, 2);
         }                                                                                   },
        {"the heart worn",
         [] {
             // Wearing the heart leaves max_hp at 40, so it must count as a body item with no
             // bonus. The clothes it replaces simply stay in slot 1, unworn.
             struct game *g = game_state();
             make_item(ITEM_HEART_OF_BAPHOMET, &g->inventory[6]);
             g->equipped[SLOT_BODY] = 6;
         }                                                                                   },
    };
    // The same sequence as for the broken states, but a null result is now the expected one. The
    // check can therefore be an EXPECT, and all cases run even if one of them fails.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sound_game();
        c.set();
        const char *fault = check_invariants();
        EXPECT_EQ(fault, nullptr) << fault;
    }
}
