#include "ui/views/creature_looks.h"

#include "game/game_state.h"

// The colour-blind looks' colours were chosen so that, under a simulation of each kind of colour
// blindness at full severity and in plain sight, the creatures and items of one level keep apart
// (tests/render/test_colour_blind.cpp).
// portrait                   high contrast  red-green  blue-yellow  help name
static const struct creature_look creature_looks[] = {
    {"data/p_boar.png",         0xD08A50, 0x8F5F00, 0x5A645E, "boar"          }, // ENTITY_WILD_BOAR
    {"data/p_deer.png",         0xF09050, 0xFBCEE6, 0xDD3113, "deer"          }, // ENTITY_DEER
    {"data/p_corpse.png",       0,        0xD28BF8, 0xE2A6A9, "corpse"        }, // ENTITY_CORPSE
    {"data/p_corpse.png",       0xB8A4A4, 0x6E5D6B, 0xA999BA, nullptr         }, // ENTITY_BURNT_CORPSE
    {"data/p_sand_worm.png",    0,        0xEFF7FF, 0xC6DBDE, "sandworm"      }, // ENTITY_SANDWORM
  // magenta in the high-contrast look, apart from Baphomet's red
    {"data/p_scarab.png",       0xFF60FF, 0xEB77BA, 0xF1005D, "scarab warrior"}, // ENTITY_SCARAB_WARRIOR
  // lavender steel in the high-contrast look, seen on the tomb floor
    {"data/p_black_knight.png", 0xB4A0E0, 0x4F619E, 0x606164,
     "black knight"                                                           }, // ENTITY_BLACK_KNIGHT
    {"data/p_baphomet.png",     0xFF5A3A, 0xFD8BCC, 0xFF3F40, "Baphomet"      }, // ENTITY_BAPHOMET
    {nullptr,                   0,        0xFFD104, 0xFFEB2D, nullptr         }, // ENTITY_TREASURY_CHEST
    {nullptr,                   0,        0xCCB76A, 0xAEE023, nullptr         }, // ENTITY_ALTAR
};
static_assert(sizeof creature_looks / sizeof creature_looks[0] == ENTITY_KIND_COUNT,
              "one look per entity kind");

const struct creature_look *creature_look_of(int kind) {
    return kind >= 0 && kind < ENTITY_KIND_COUNT ? &creature_looks[kind] : nullptr;
}
