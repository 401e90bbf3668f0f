#include "play/history.h"

#include <string.h>

#include "game/game_state.h"
#include "play/text_rows.h"

static int32_t mode_before_history = UI_PLAY;
static int rows_below; // rows of newer lines under the page: 0 shows the newest at the bottom

static struct history_row rows[HISTORY_ROW_LIMIT];

// The text's rows: cut at the last blank that lets a row hold HISTORY_TEXT_COLUMNS, or in the
// middle of a word longer than that; the blanks at a cut are dropped.
static int wrap_line(int line, const char *text, struct history_row *out, int room) {
    const int length = (int)strnlen(text, MESSAGE_LENGTH);
    int at = 0, count = 0;
    while (count < room) {
        int next;
        const int n = next_text_row(text, length, at, HISTORY_TEXT_COLUMNS, &next);
        out[count++] = {(int16_t)line, (uint8_t)at, (uint8_t)n};
        at = next;
        if (at >= length) break;
    }
    return count;
}

// Every line's rows, oldest first.
static int lay_out_rows(void) {
    int count = 0;
    const int lines = message_history_count();
    for (int k = 0; k < lines && count < HISTORY_ROW_LIMIT; k++) {
        const char *text = message_history(k);
        count += wrap_line(k, text ? text : "", rows + count, HISTORY_ROW_LIMIT - count);
    }
    return count;
}

static int lowest_page_start(int count) {
    return count > HISTORY_SHOWN ? count - HISTORY_SHOWN : 0;
}

void open_history(void) {
    if (ui_mode == UI_HISTORY) return;
    mode_before_history = ui_mode;
    rows_below = 0;
    ui_mode = UI_HISTORY;
}

int32_t mode_under_history(void) {
    return mode_before_history;
}

void close_history(void) {
    if (ui_mode != UI_HISTORY) return;
    ui_mode = mode_before_history;
}

void scroll_history(int by) {
    const int most = lowest_page_start(lay_out_rows());
    long below = (long)rows_below - by;
    if (below < 0) below = 0;
    if (below > most) below = most;
    rows_below = (int)below;
}

int history_page(const struct history_row **out, int *first) {
    const int count = lay_out_rows();
    const int most = lowest_page_start(count);
    const int below = rows_below < most ? rows_below : most;
    *out = rows;
    *first = most - below;
    return count;
}
