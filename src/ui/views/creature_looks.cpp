#include "ui/views/creature_looks.h"

#include "game/game_state.h"

// portrait                   high contrast  help name
static const struct creature_look creature_looks[] = {
    {"data/p_boar.png",         0xD08A50, "boar"          }, // ENTITY_WILD_BOAR
    {"data/p_deer.png",         0xF09050, "deer"          }, // ENTITY_DEER
    {"data/p_corpse.png",       0,        "corpse"        }, // ENTITY_CORPSE
    {"data/p_corpse.png",       0xB8A4A4, nullptr         }, // ENTITY_BURNT_CORPSE
    {"data/p_sand_worm.png",    0,        "sandworm"      }, // ENTITY_SANDWORM
  // magenta in the high-contrast look, apart from Baphomet's red
    {"data/p_scarab.png",       0xFF60FF, "scarab warrior"}, // ENTITY_SCARAB_WARRIOR
  // lavender steel in the high-contrast look, seen on the tomb floor
    {"data/p_black_knight.png", 0xB4A0E0, "black knight"  }, // ENTITY_BLACK_KNIGHT
    {"data/p_baphomet.png",     0xFF5A3A, "Baphomet"      }, // ENTITY_BAPHOMET
    {nullptr,                   0,        nullptr         }, // ENTITY_TREASURY_CHEST
    {nullptr,                   0,        nullptr         }, // ENTITY_ALTAR
};
static_assert(sizeof creature_looks / sizeof creature_looks[0] == ENTITY_KIND_COUNT,
              "one look per entity kind");

const struct creature_look *creature_look_of(int kind) {
    return kind >= 0 && kind < ENTITY_KIND_COUNT ? &creature_looks[kind] : nullptr;
}
