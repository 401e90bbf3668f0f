#include "ui/look.h"

#include <stdio.h>
#include <string.h>

#include "game/command.h"
#include "game/entities.h"
#include "game/game_state.h"
#include "ui/input.h"
#include "ui/layout.h"
#include "ui/look_walk.h"
#include "ui/palette.h"
#include "ui/render.h"
#include "ui/text_rows.h"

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

const char *terrain_name(int level_index, const struct cell *c) {
    const bool walkable = (c->flags & CELL_WALKABLE) != 0;
    for (const struct terrain_row &row : terrain_rows) {
        if (row.level >= 0 && row.level != level_index) continue;
        if ((c->flags & row.flags) != row.flags || row.walkable != walkable) continue;
        if (row.glyph >= 0 && row.glyph != c->glyph) continue;
        return row.name;
    }
    return walkable ? "Floor" : "Rock";
}

static bool in_light(int x, int y) {
    const struct game *g = game_state();
    const int dx = x - g->player_x, dy = y - g->player_y;
    return dx * dx + dy * dy <= g->sight_radius * g->sight_radius;
}

void look_line(int x, int y, char *out, size_t size) {
    const struct game *g = game_state();
    const struct level *level = current_level();
    const struct cell *c = cell_at(level, x, y);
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
    if (used >= size) return;
    if (!lit) {
        snprintf(out + used, size - used, "; remembered, out of sight.");
        return;
    }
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

// The cursor stays on the level and inside the map view, which the hero centres.
static void move_cursor(int dx, int dy, int cells) {
    const struct game *g = game_state();
    const struct level *level = current_level();
    const int left = g->player_x - MAP_VIEW_COLUMNS / 2, top = g->player_y - MAP_VIEW_ROWS / 2;
    int x = cursor.x + dx * cells, y = cursor.y + dy * cells;
    x = clamp(clamp(x, left, left + MAP_VIEW_COLUMNS - 1), 0, level->width - 1);
    y = clamp(clamp(y, top, top + MAP_VIEW_ROWS - 1), 0, level->height - 1);
    cursor.x = x;
    cursor.y = y;
}

void look_key(const SDL_Event *event) {
    if (!event || event->type != SDL_KEYDOWN) return;
    const SDL_Keycode key = event->key.keysym.sym;
    if (key == SDLK_ESCAPE || key == SDLK_x) {
        close_look();
        return;
    }
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        close_look();
        start_travel_to(cursor.x, cursor.y);
        return;
    }
    // The step keys of play move the cursor instead.
    const struct key_action a = read_key(event, UI_PLAY);
    if (a.command.kind != COMMAND_STEP) return;
    const bool shift = (event->key.keysym.mod & KMOD_SHIFT) != 0;
    move_cursor(a.command.dx, a.command.dy, shift ? LOOK_JUMP : 1);
}

// The line takes two rows at the map view's foot, or just under the log's five rows while the
// cursor is near the foot; it is padded with blanks so that no map glyph shows through.
enum { LINE_ROWS = 2, LINE_TOP_ROW = 5, LINE_COLUMNS = MAP_VIEW_COLUMNS };

// Breaks `text` at blanks into rows of LINE_COLUMNS, each padded to its full width.
static void wrap_line(const char *text, char rows[LINE_ROWS][LINE_COLUMNS + 1]) {
    for (int r = 0; r < LINE_ROWS; r++) {
        memset(rows[r], ' ', LINE_COLUMNS);
        rows[r][LINE_COLUMNS] = '\0';
    }
    const int length = (int)strlen(text);
    int at = 0;
    for (int r = 0; r < LINE_ROWS && at < length; r++) {
        int next;
        const int n = next_text_row(text, length, at, LINE_COLUMNS, &next);
        memcpy(rows[r], text + at, (size_t)n);
        at = next;
    }
}

// A solid block of the colour set: the middle texel of the atlas's full block, stretched.
static void fill(int x, int y, int w, int h) {
    const float cell = 1.0f / 16.0f;
    const unsigned char block = 219;
    const float s = ((float)(block % 16) + 0.5f) * cell, t = ((float)(block / 16) + 0.5f) * cell;
    draw_quad(x, y, w, h, s, t, s, t);
}

void draw_look(void) {
    if (ui_mode == UI_LOOK) draw_look_at(cursor.x, cursor.y);
}

void draw_look_at(int x, int y) {
    const struct game *g = game_state();
    const int column = x - g->player_x + MAP_VIEW_COLUMNS / 2;
    const int row = y - g->player_y + MAP_VIEW_ROWS / 2;
    const int px = MAP_VIEW_X + column * CELL_SIZE, py = MAP_VIEW_Y + row * CELL_SIZE;

    set_role_color(ROLE_BOX_TEXT);
    // A frame one pixel wide just outside the cell: the glyph under it stays whole.
    fill(px - 1, py - 1, CELL_SIZE + 2, 1);
    fill(px - 1, py + CELL_SIZE, CELL_SIZE + 2, 1);
    fill(px - 1, py, 1, CELL_SIZE);
    fill(px + CELL_SIZE, py, 1, CELL_SIZE);

    char text[LOOK_LINE_SIZE];
    look_line(x, y, text, sizeof text);
    char rows[LINE_ROWS][LINE_COLUMNS + 1];
    wrap_line(text, rows);
    const int top = row >= MAP_VIEW_ROWS - LINE_ROWS - 1 ? LINE_TOP_ROW : MAP_VIEW_ROWS - LINE_ROWS;
    for (int r = 0; r < LINE_ROWS; r++)
        draw_text(MAP_VIEW_X, MAP_VIEW_Y + (top + r) * CELL_SIZE, CELL_SIZE, rows[r]);
}
