// Writes a saved game on the brink of death into the player's folder (XDG_DATA_HOME), for the
// whole-program tests: a new game of seed 1 with the hero named Doomed, 1 health point left and
// a creature beside it, so that one spent turn kills the hero.
//
//   brink_save     prints the save's path; exits 1 when no save could be written
#include <stdio.h>
#include <stdlib.h>

#include "game/combat.h"
#include "game/game_state.h"
#include "game/save.h"
#include "session/player_folder.h"
#include "world/level_gen.h"

int main(void) {
    srand(1);
    new_game();
    struct game *g = game_state();
    snprintf(g->player_name, sizeof g->player_name, "Doomed");
    ui_mode = UI_PLAY;
    g->hp = 1;
    // The first creature that can stand beside the hero is moved there; it strikes every turn.
    struct level *level = current_level();
    static const int around[4][2] = {
        {1,  0 },
        {-1, 0 },
        {0,  1 },
        {0,  -1}
    };
    bool placed = false;
    for (int i = 0; i < level->entity_count && !placed; i++) {
        struct entity *e = &level->entities[i];
        if (e->kind == ENTITY_TREASURY_CHEST || e->kind == ENTITY_ALTAR || e->damage <= 0) continue;
        for (const auto &d : around) {
            int x = g->player_x + d[0], y = g->player_y + d[1];
            if (!can_step(level, x, y)) continue;
            move_entity(level, e, x, y);
            placed = true;
            break;
        }
    }
    const char *path = player_path("save");
    char why[SAVE_PROBLEM_SIZE];
    if (!placed || !path || !write_save(path, why)) {
        fprintf(stderr, "brink_save: %s\n",
                placed ? (path ? why : "no player's folder") : "no creature fits beside the hero");
        return 1;
    }
    printf("%s\n", path);
    return 0;
}
