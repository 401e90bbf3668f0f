// Writes a saved game for the look and travel test into the player's folder (XDG_DATA_HOME):
// seed 1's first level with a corridor carved across it, the hero at its west end and the
// staircase down at its east end, both remembered; a Wild Boar shut in a pocket of rock three
// cells from the hero (in sight), and another in a pocket beside the corridor's middle (out of
// sight until the hero walks ten cells). With --deadly the hero has 3 health and a Black Knight
// waits beside the staircase's foot on the level below, no other creature near: it strikes at
// the arrival, and again when the hero strikes it, which kills the hero. Prints the save's path;
// exits 1 when none was written.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "game/entities.h"
#include "game/game_state.h"
#include "game/save.h"
#include "session/player_folder.h"
#include "world/level_gen.h"

enum {
    ROW = 20,          // the corridor's row
    WEST = 5,          // the hero's cell
    EAST = 33,         // the staircase down
    NEAR_POCKET_X = 8, // the boar in sight, at (8, 18)
    FAR_POCKET_X = 24, // the boar out of sight, at (24, 18)
    POCKET_ROW = 18,
    BOX_LEFT = 0,
    BOX_RIGHT = 45,
    BOX_TOP = 8,
    BOX_BOTTOM = 32, // cleared of every entity
};

static void floor_at(struct level *level, int x, int y) {
    struct cell *c = cell_at(level, x, y);
    c->flags = CELL_WALKABLE;
    c->glyph = 46;
    c->color = 0x3A5A2A;
    c->item_count = 0;
}

// Keeps the entities outside the box, renumbered as the table keeps them.
static void clear_box(struct level *level, int left = BOX_LEFT, int right = BOX_RIGHT,
                      int top = BOX_TOP, int bottom = BOX_BOTTOM) {
    int kept = 0;
    for (int i = 0; i < level->entity_count; i++) {
        struct entity e = level->entities[i];
        cell_at(level, e.x, e.y)->entity = -1;
        if (e.x >= left && e.x <= right && e.y >= top && e.y <= bottom) continue;
        e.id = kept;
        level->entities[kept++] = e;
    }
    level->entity_count = kept;
    for (int i = 0; i < kept; i++)
        cell_at(level, level->entities[i].x, level->entities[i].y)->entity = i;
}

enum { DEADLY_HP = 3, CLEAR_RADIUS = 12 };

// The level below: no creature near the staircase up but a Black Knight beside it.
static void lay_deadly_level(struct level *level) {
    const int ux = level->up_x, uy = level->up_y;
    clear_box(level, ux - CLEAR_RADIUS, ux + CLEAR_RADIUS, uy - CLEAR_RADIUS, uy + CLEAR_RADIUS);
    static const int sides[4][2] = {
        {1,  0 },
        {-1, 0 },
        {0,  1 },
        {0,  -1}
    };
    int kx = ux + 1, ky = uy;
    for (const auto &side : sides) {
        if (cell_at(level, ux + side[0], uy + side[1])->flags & CELL_WALKABLE) {
            kx = ux + side[0];
            ky = uy + side[1];
            break;
        }
    }
    floor_at(level, kx, ky);
    spawn_entity(level, ENTITY_BLACK_KNIGHT, kx, ky);
}

int main(int argc, char **argv) {
    const bool deadly = argc > 1 && strcmp(argv[1], "--deadly") == 0;
    srand(1);
    new_game();
    struct game *g = game_state();
    snprintf(g->player_name, sizeof g->player_name, "Walker");
    ui_mode = UI_PLAY;
    struct level *level = &g->levels[0];
    clear_box(level);
    struct cell *old_stairs = cell_at(level, level->down_x, level->down_y);
    const uint8_t stairs_glyph = old_stairs->glyph;
    const uint32_t stairs_color = old_stairs->color;
    floor_at(level, level->down_x, level->down_y);
    for (int y = BOX_TOP; y <= BOX_BOTTOM; y++)
        for (int x = BOX_LEFT + 1; x < BOX_RIGHT; x++) {
            struct cell *c = cell_at(level, x, y);
            c->flags = 0;
            c->glyph = 5;
            c->color = 0x2F4F2F;
            c->item_count = 0;
        }
    for (int x = WEST; x <= EAST; x++)
        floor_at(level, x, ROW);
    floor_at(level, NEAR_POCKET_X, POCKET_ROW);
    floor_at(level, FAR_POCKET_X, POCKET_ROW);
    struct cell *stairs = cell_at(level, EAST, ROW);
    stairs->flags |= CELL_STAIRS_DOWN;
    stairs->glyph = stairs_glyph;
    stairs->color = stairs_color;
    level->down_x = EAST;
    level->down_y = ROW;
    spawn_entity(level, ENTITY_WILD_BOAR, NEAR_POCKET_X, POCKET_ROW);
    spawn_entity(level, ENTITY_WILD_BOAR, FAR_POCKET_X, POCKET_ROW);

    g->player_x = WEST;
    g->player_y = ROW;
    if (deadly) {
        g->hp = DEADLY_HP;
        lay_deadly_level(&g->levels[1]);
    }
    for (struct cell &c : level->cells)
        c.flags &= ~(uint32_t)CELL_SEEN;
    for (int x = WEST; x <= EAST; x++)
        for (int y = ROW - 1; y <= ROW + 1; y++)
            cell_at(level, x, y)->flags |= CELL_SEEN; // walked once, remembered
    reveal_around_player();

    char why[SAVE_PROBLEM_SIZE];
    const char *path = player_path("save");
    if (!path || !write_save(path, why)) {
        fprintf(stderr, "walk_save: %s\n", path ? why : "no player's folder");
        return 1;
    }
    printf("%s\n", path);
    return 0;
}
