#include "ui/views/look_view.h"

#include <stdio.h>
#include <string.h>

#include "game/game_state.h"
#include "play/look.h"
#include "play/text_rows.h"
#include "ui/views/layout.h"
#include "ui/views/palette.h"
#include "ui/views/render.h"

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

// The look's own row over the log's first: it is on, and how it moves and ends.
static const char look_title[] = "Look: arrows move, Return travels, Escape, x or a click ends it";
// words        actions                                   mode     style
static const struct key_words look_title_words[] = {
    {"arrows",    "step_left step_down step_up step_right", UI_LOOK, FIRST_KEYS_BLANK},
    {"Return",    "confirm",                                UI_LOOK, FIRST_KEYS_OR   },
    {"Escape, x", "close look",                             UI_LOOK, FIRST_KEYS_COMMA},
};
enum { LOOK_TITLE_WORDS = sizeof look_title_words / sizeof look_title_words[0] };
static char look_title_as_bound[LINE_COLUMNS + 1];
const struct keyed_text look_title_text = {
    look_title, look_title_words,    LOOK_TITLE_WORDS,          FIT_FREE,
    0,          look_title_as_bound, sizeof look_title_as_bound};

void draw_look(void) {
    if (ui_mode != UI_LOOK) return;
    int x, y;
    look_cursor(&x, &y);
    draw_look_at(x, y);
    char row[LINE_COLUMNS + 1];
    snprintf(row, sizeof row, "%-*s", LINE_COLUMNS, shown_text(&look_title_text));
    set_role_color(ROLE_MARKED_ROW);
    draw_text(MAP_VIEW_X, MAP_VIEW_Y, CELL_SIZE, row);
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
