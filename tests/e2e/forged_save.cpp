// Writes a forged saved game into the player's folder (XDG_DATA_HOME), for the whole-program
// tests: a new game of seed 1 with the hero named Forged, in play, with one thing no game can
// reach, its checksum right. encode_save writes any record; write_save would refuse these.
//
//   forged_save health   health 100040 of 40
//   forged_save orb      a Healing Orb in the weapon slot
//
// Prints the save's path; exits 1 when no save could be written, 2 on a wrong argument.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/atomic_file.h"
#include "game/game_state.h"
#include "game/items.h"
#include "game/save.h"
#include "session/player_folder.h"
#include "world/level_gen.h"

enum { FORGED_HP = 100040, ORB_SLOT = INVENTORY_SLOTS - 1 };

int main(int argc, char **argv) {
    const bool health = argc == 2 && strcmp(argv[1], "health") == 0;
    const bool orb = argc == 2 && strcmp(argv[1], "orb") == 0;
    if (!health && !orb) {
        fprintf(stderr, "usage: forged_save health|orb\n");
        return 2;
    }
    srand(1);
    new_game();
    struct game *g = game_state();
    snprintf(g->player_name, sizeof g->player_name, "Forged");
    ui_mode = UI_PLAY;
    if (health) g->hp = FORGED_HP;
    if (orb) {
        struct item *it = &g->inventory[ORB_SLOT];
        make_item(ITEM_HEALING_ORB, it);
        it->slot_class = SLOT_WEAPON;
        g->equipped[SLOT_WEAPON] = ORB_SLOT;
    }
    size_t size;
    char why[SAVE_PROBLEM_SIZE];
    const char *path = player_path("save");
    const unsigned char *bytes = path ? encode_save(g, ui_mode, &size, why) : nullptr;
    if (!bytes || !write_file_atomically(path, bytes, size, why)) {
        fprintf(stderr, "forged_save: %s\n", path ? why : "no player's folder");
        return 1;
    }
    printf("%s\n", path);
    return 0;
}
