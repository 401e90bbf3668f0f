#include "ui/views/history_box.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "game/game_state.h"
#include "game/message_log.h"
#include "play/history.h"
#include "ui/views/layout.h"
#include "ui/views/render.h"

// The box's geometry on the window's grid: a title edge, a heading, the page of lines, the keys
// and an edge telling which lines are shown.
enum {
    HISTORY_X = MAP_VIEW_X, // over the map view alone: the panel stays in sight
    HISTORY_Y = 2 * CELL_SIZE,
    HISTORY_COLUMNS = MAP_VIEW_COLUMNS,     // edges included
    HISTORY_TURN_COLUMNS = 6,               // a turn right-aligned; a longer one widens its row
    HISTORY_BOX_ROWS = HISTORY_SHOWN + 4,   // edges, heading and keys around the page
    HISTORY_ROW_SIZE = HISTORY_COLUMNS + 2, // a row's bytes with its newline
};
static_assert(HISTORY_X + CELL_SIZE * HISTORY_COLUMNS <= PANEL_X, "the box leaves the panel be");
static_assert(HISTORY_Y + CELL_SIZE * HISTORY_BOX_ROWS <= WINDOW_HEIGHT, "and the height");
static_assert(2 + HISTORY_TURN_COLUMNS + 2 + HISTORY_TEXT_COLUMNS + 2 == HISTORY_COLUMNS,
              "a row is its edges, the turn, a gap and the text");

static const char history_title[] = " Message history ";
static const char history_heading[] = "   Turn  What the log said"; // over the turns' column
static const char history_keys[] = "Arrows, PgUp/PgDn, Home/End scroll; Esc, m or Return closes.";
enum {
    SCROLL_KEYS = FIRST_KEYS_SLASH | SHORT_KEY_NAMES,
    CLOSE_KEYS = FIRST_KEYS_OR | SHORT_KEY_NAMES
};
// words               actions                              mode        style
static const struct key_words history_key_words[] = {
    {"Arrows",           "history_up history_down",           UI_HISTORY, SCROLL_KEYS},
    {"PgUp/PgDn",        "history_page_up history_page_down", UI_HISTORY, SCROLL_KEYS},
    {"Home/End",         "history_top history_bottom",        UI_HISTORY, SCROLL_KEYS},
    {"Esc, m or Return", "close history confirm",             UI_HISTORY, CLOSE_KEYS },
};
enum { HISTORY_KEY_WORDS = sizeof history_key_words / sizeof history_key_words[0] };
static char history_keys_as_bound[HISTORY_COLUMNS - 1];
const struct keyed_text history_key_text = {
    history_keys,          history_key_words,           HISTORY_KEY_WORDS, FIT_FREE, 0,
    history_keys_as_bound, sizeof history_keys_as_bound};
static const char history_empty[] = "The log has said nothing yet in this game.";

// "|" and `text` cut or padded to the box's inner width, and "|".
static void put_row(char *text, size_t size, const char *row) {
    const size_t used = strlen(text);
    snprintf(text + used, size - used, "|%-*.*s|\n", HISTORY_COLUMNS - 2, HISTORY_COLUMNS - 2, row);
}

// An edge of '-' between the corners with `label` in it, `from_left` columns in, or centred.
static void put_edge(char *text, size_t size, const char *label, int from_left) {
    char edge[HISTORY_COLUMNS + 1];
    memset(edge, '-', HISTORY_COLUMNS);
    edge[0] = edge[HISTORY_COLUMNS - 1] = '+';
    edge[HISTORY_COLUMNS] = '\0';
    const int n = (int)strnlen(label, HISTORY_COLUMNS - 4);
    const int at = from_left >= 0 ? from_left : (HISTORY_COLUMNS - n) / 2;
    memcpy(edge + at, label, (size_t)n);
    const size_t used = strlen(text);
    snprintf(text + used, size - used, "%s\n", edge);
}

void history_box_place(struct box_place *out) {
    out->x = HISTORY_X;
    out->y = HISTORY_Y;
    out->columns = HISTORY_COLUMNS;
    out->rows = HISTORY_BOX_ROWS;
    out->close_row_y = HISTORY_Y + CELL_SIZE * (HISTORY_BOX_ROWS - 2); // the keys' row
}

void draw_history_box(void) {
    if (ui_mode != UI_HISTORY) return;
    const struct history_row *rows;
    int first;
    const int count = history_page(&rows, &first);
    const int shown = count - first < HISTORY_SHOWN ? count - first : HISTORY_SHOWN;

    static char text[HISTORY_BOX_ROWS * HISTORY_ROW_SIZE + 1];
    text[0] = '\0';
    put_edge(text, sizeof text, history_title, -1);
    put_row(text, sizeof text, count ? history_heading : "");
    char row[HISTORY_ROW_SIZE];
    for (int r = 0; r < HISTORY_SHOWN; r++) {
        row[0] = '\0';
        if (r < shown) {
            const struct history_row *h = &rows[first + r];
            uint32_t turn = 0;
            const char *line = message_history(h->line, &turn);
            const bool opens_line = h->start == 0;
            char number[16] = "";
            if (opens_line) snprintf(number, sizeof number, "%u", turn);
            snprintf(row, sizeof row, " %*s  %.*s", HISTORY_TURN_COLUMNS, number, (int)h->length,
                     line ? line + h->start : "");
            for (char *c = row; *c; c++)
                if (*c == '\n') *c = ' '; // the newline code would break the box
        } else if (count == 0 && r == HISTORY_SHOWN / 2) {
            snprintf(row, sizeof row, "%*s", (HISTORY_COLUMNS - 2 + (int)strlen(history_empty)) / 2,
                     history_empty);
        }
        put_row(text, sizeof text, row);
    }
    const char *keys = shown_text(&history_key_text);
    snprintf(row, sizeof row, "%*s", (HISTORY_COLUMNS - 2 + (int)strlen(keys)) / 2, keys);
    put_row(text, sizeof text, row);
    char where[64] = "";
    if (count) {
        const int lines = message_history_count();
        snprintf(where, sizeof where, " lines %d-%d of %d ", rows[first].line + 1,
                 rows[first + shown - 1].line + 1, lines);
    }
    put_edge(text, sizeof text, where, HISTORY_COLUMNS - 2 - (int)strlen(where));
    text[strlen(text) - 1] = '\0'; // no newline after the last edge
    draw_text(HISTORY_X, HISTORY_Y, CELL_SIZE, text);
}
