/*
 * Puts a map cell into words and keeps the cursor that picks the cell. look_line reads the cell
 * from the current level, takes its terrain from terrain_name, and adds who stands there and what
 * lies there as far as the hero can know it. The cursor is one static pair of coordinates:
 * open_look sets it to the hero's place, and later moves start from where it stands, so the look
 * must be opened before the cursor is moved or read.
 */
#include "play/look.h"

#include <stdio.h>

#include "game/entities.h"
#include "game/game_state.h"
#include "play/view_size.h"

// The terrain catalogue: the first row whose level (-1 for any) and flags fit names the cell.
static const struct terrain_row {
    int level;      // level index, or -1 for every level
    uint32_t flags; // CELL_* bits the cell must have (0: none asked)
    bool walkable;  // with the flags: floor, or rock
    int glyph;      // the glyph it must have, or -1 for any
    const char *name;
} terrain_rows[] = {
    {-1, CELL_STAIRS_UP,   true,  -1, "Staircase up"  },
    {-1, CELL_STAIRS_DOWN, true,  -1, "Staircase down"},
    {-1, CELL_ARENA,       true,  -1, "Arena floor"   },
    {0,  0,                true,  -1, "Moor"          },
    {1,  0,                true,  -1, "Sand"          },
    {2,  0,                true,  -1, "Tomb floor"    },
    {-1, 0,                false, 0,  "Solid rock"    },
    {0,  0,                false, -1, "Trees"         },
    {1,  0,                false, -1, "Sandstone"     },
    {2,  0,                false, -1, "Tomb wall"     },
};

// The order of the rows decides: a walkable cell of level 0 with CELL_STAIRS_UP is "Staircase up",
// though "Moor" fits it too. An unwalkable cell of glyph 0 is "Solid rock" before its level's own
// row is reached.
const char *terrain_name(int level_index, const struct cell *c) {
    const bool walkable = (c->flags & CELL_WALKABLE) != 0;
    for (const struct terrain_row &row : terrain_rows) {
        if (row.level >= 0 && row.level != level_index) continue;
        if ((c->flags & row.flags) != row.flags || row.walkable != walkable) continue;
        if (row.glyph >= 0 && row.glyph != c->glyph) continue;
        return row.name;
    }
    // Reached on a level index without rows of its own, such as 3.
    return walkable ? "Floor" : "Rock";
}

void look_line(int x, int y, char *out, size_t size) {
    const struct game *g = game_state();
    const struct level *level = current_level();
    const struct cell *c = cell_at(level, x, y);
    // The flags are read only after on_map has said yes.
    if (!on_map(level, x, y) || !(c->flags & CELL_SEEN)) {
        snprintf(out, size, "You have not seen this place.");
        return;
    }
    const bool lit = in_light(x, y);
    const char *terrain = terrain_name(g->current_level, c);
    char who[64] = "";
    if (x == g->player_x && y == g->player_y) {
        snprintf(who, sizeof who, "You (HP %d/%d)", g->hp, g->max_hp);
    } else if (c->entity >= 0 && c->entity < level->entity_count) {
        const struct entity *e = &level->entities[c->entity];
        const struct entity_row *row = entity_kind_row(e->kind);
        // Out of the light, a creature or thing is named only if its kind is marked remembered; a
        // kind without a row needs light.
        if (lit || (row && row->remembered)) {
            if (row && row->acts)
                snprintf(who, sizeof who, "%s (HP %d)", e->name, e->hp);
            else
                snprintf(who, sizeof who, "%s", e->name);
        }
    }
    size_t used = 0;
    if (who[0])
        used = (size_t)snprintf(out, size, "%s, on %s", who, terrain);
    else
        used = (size_t)snprintf(out, size, "%s", terrain);
    // snprintf returns the length it wanted, not what it wrote. Once used reaches size, size -
    // used would wrap to a huge number.
    if (used >= size) return;
    if (!lit) {
        snprintf(out + used, size - used, "; remembered, out of sight.");
        return;
    }
    // Two items give ". Lying here: a, b" and the full stop comes after the loop.
    for (int i = 0; i < c->item_count && i < CELL_ITEM_CAPACITY && used < size; i++)
        used += (size_t)snprintf(out + used, size - used, "%s%s", i == 0 ? ". Lying here: " : ", ",
                                 c->items[i].name);
    if (used < size) snprintf(out + used, size - used, ".");
}

static struct { int x, y; } cursor;

void open_look(void) {
    const struct game *g = game_state();
    cursor.x = g->player_x;
    cursor.y = g->player_y;
    ui_mode = UI_LOOK;
}

void close_look(void) {
    if (ui_mode == UI_LOOK) ui_mode = UI_PLAY;
}

void look_cursor(int *x, int *y) {
    *x = cursor.x;
    *y = cursor.y;
}

static int clamp(int v, int lo, int hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

void move_look_cursor(int dx, int dy, int cells) {
    const struct game *g = game_state();
    const struct level *level = current_level();
    const int left = g->player_x - MAP_VIEW_COLUMNS / 2, top = g->player_y - MAP_VIEW_ROWS / 2;
    int x = cursor.x + dx * cells, y = cursor.y + dy * cells;
    // The view's bounds come first and the level's last, so the level's edge wins. With the hero
    // at x 3 and a view of 21 columns, left is -7, yet the cursor stops at 0.
    x = clamp(clamp(x, left, left + MAP_VIEW_COLUMNS - 1), 0, level->width - 1);
    y = clamp(clamp(y, top, top + MAP_VIEW_ROWS - 1), 0, level->height - 1);
    cursor.x = x;
    cursor.y = y;
}

void open_look_at(int x, int y) {
    open_look();
    // The cursor is on the hero now, so this difference leads exactly to (x, y), and the move's
    // clamping applies.
    move_look_cursor(x - cursor.x, y - cursor.y, 1);
}
