// The digest a recording checks its saves, resumes and end by holds every field of the game
// record a replay reproduces: a change to any one of them changes it. Only `recorded`, the
// session's own, is left out.
#include <gtest/gtest.h>
#include <string.h>

#include "fixtures.h"
#include "game/game_state.h"
#include "game/recording.h"

namespace {

// One row of the table: a label for the failure message and a function that alters that single
// field in a copy of the record. The rows are written by hand, so a field added to struct game
// needs a row here before this test can watch over it.
struct field_change {
    const char *field;
    // Lambdas that capture nothing convert to this plain function pointer, so a change can depend
    // on nothing but the record it is given.
    void (*change)(struct game *g);
};

// A row proves something only if it really alters the value. Increments do so from any start, but
// the rows that assign rely on the base: both slots must be equipped before -1 is written to them,
// and the target must not already be 0. Fields of levels, cells, entities and items are changed in
// several places of the record, so a digest that covered just the current level would fail here.
const struct field_change changes[] = {
    {"turn",                 [](struct game *g) { g->turn++; }                                },
    {"player_x",             [](struct game *g) { g->player_x++; }                            },
    {"player_y",             [](struct game *g) { g->player_y++; }                            },
    {"max_hp",               [](struct game *g) { g->max_hp++; }                              },
    {"hp",                   [](struct game *g) { g->hp++; }                                  },
    {"sight_radius",         [](struct game *g) { g->sight_radius++; }                        },
    {"inventory kind",       [](struct game *g) { g->inventory[0].kind++; }                   },
    {"inventory glyph",      [](struct game *g) { g->inventory[0].glyph++; }                  },
    {"inventory color",      [](struct game *g) { g->inventory[0].color++; }                  },
    {"inventory slot_class", [](struct game *g) { g->inventory[0].slot_class++; }             },
    {"inventory name",       [](struct game *g) { g->inventory[0].name[0]++; }                },
    {"inventory special",    [](struct game *g) { g->inventory[0].special[0] = 'x'; }         },
    {"inventory damage",     [](struct game *g) { g->inventory[0].damage++; }                 },
    {"inventory hp",         [](struct game *g) { g->inventory[1].hp++; }                     },
    {"equipped body",        [](struct game *g) { g->equipped[SLOT_BODY] = -1; }              },
    {"equipped weapon",      [](struct game *g) { g->equipped[SLOT_WEAPON] = -1; }            },
    {"player_name",          [](struct game *g) { g->player_name[0] = 'A'; }                  },
    {"target",               [](struct game *g) { g->target = 0; }                            },
    {"level width",          [](struct game *g) { g->levels[1].width++; }                     },
    {"level height",         [](struct game *g) { g->levels[1].height++; }                    },
    {"level down_x",         [](struct game *g) { g->levels[1].down_x++; }                    },
    {"level down_y",         [](struct game *g) { g->levels[1].down_y++; }                    },
    {"level up_x",           [](struct game *g) { g->levels[1].up_x++; }                      },
    {"level up_y",           [](struct game *g) { g->levels[1].up_y++; }                      },
    {"cell glyph",           [](struct game *g) { g->levels[2].cells[77].glyph++; }           },
    {"cell color",           [](struct game *g) { g->levels[2].cells[77].color++; }           },
    {"cell flags",           [](struct game *g) { g->levels[2].cells[77].flags ^= CELL_SEEN; }},
    {"cell entity",          [](struct game *g) { g->levels[2].cells[77].entity++; }          },
    {"cell item_count",      [](struct game *g) { g->levels[2].cells[77].item_count++; }      },
    {"cell item",            [](struct game *g) { g->levels[0].cells[62].items[0].damage++; } },
    {"entity_count",         [](struct game *g) { g->levels[0].entity_count--; }              },
    {"entity id",            [](struct game *g) { g->levels[0].entities[0].id++; }            },
    {"entity x",             [](struct game *g) { g->levels[0].entities[0].x++; }             },
    {"entity y",             [](struct game *g) { g->levels[0].entities[0].y++; }             },
    {"entity hp",            [](struct game *g) { g->levels[0].entities[0].hp++; }            },
    {"entity damage",        [](struct game *g) { g->levels[0].entities[0].damage++; }        },
    {"entity glyph",         [](struct game *g) { g->levels[0].entities[0].glyph++; }         },
    {"entity color",         [](struct game *g) { g->levels[0].entities[0].color++; }         },
    {"entity kind",          [](struct game *g) { g->levels[0].entities[0].kind++; }          },
    {"entity name",          [](struct game *g) { g->levels[0].entities[0].name[0]++; }       },
    {"current_level",        [](struct game *g) { g->current_level++; }                       },
    {"deepest_level",        [](struct game *g) { g->deepest_level++; }                       },
    {"creatures_slain",      [](struct game *g) { g->creatures_slain++; }                     },
    {"slain_by_kind",        [](struct game *g) { g->slain_by_kind[ENTITY_DEER]++; }          },
};

TEST(Digest, EveryFieldOfTheRecordChangesIt) {
    load_fixture({"#####", "#@.b#", "#####"});
    // Levels 1 and 2 are filled as well, because the table alters them while the hero stands on
    // level 0. Cell 77 lies at (17, 1), outside the 3 by 3 drawing, so squares beyond the drawn
    // room have to count too.
    load_fixture_level(1, {"###", "#.#", "###"});
    load_fixture_level(2, {"###", "#.#", "###"});
    // Static because the record holds whole levels of cells and two copies would weigh heavily on
    // the stack.
    static struct game base, changed;
    memcpy(&base, game_state(), sizeof base);
    // Cells are stored row by row, 60 to a row, so 62 is 1 * 60 + 2, the square (2, 1). The count
    // is raised so that the item belongs to the stack; the "cell item" row then alters something
    // that really lies there.
    base.levels[0].cells[62].item_count = 1; // a Dagger on the floor beside the hero
    base.levels[0].cells[62].items[0] = base.inventory[0];
    // Taken after the base is complete: an edit to the base below this point would make every
    // comparison differ for the wrong reason.
    const uint32_t digest = game_digest(&base);
    for (const auto &c : changes) {
        // Starting from a fresh copy keeps the changes from adding up, so a difference can come
        // from the named field alone.
        memcpy(&changed, &base, sizeof changed);
        c.change(&changed);
        // A failed EXPECT does not end the loop, so one run names all the fields that are missing.
        EXPECT_NE(game_digest(&changed), digest) << c.field << " is left out of the digest";
    }
    // The copy is restored first, since the last row's change is still in it and would alter the
    // digest by itself.
    memcpy(&changed, &base, sizeof changed);
    changed.recorded = 1;
    EXPECT_EQ(game_digest(&changed), digest) << "recorded is the session's, not the game's";
}

} // namespace
