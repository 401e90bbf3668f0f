// The message history box's state: open over play or the game-over notice, every line the log
// kept this game laid out in rows of the box's width, and how far it is scrolled. No turn passes
// while it is up; the views draw it.
#pragma once

#include <stdint.h>

#include "game/message_log.h"

enum {
    HISTORY_SHOWN = 36,        // rows of lines the box shows at once: a page
    HISTORY_TEXT_COLUMNS = 52, // a line's text, wrapped at blanks beyond
    // Two rows of a wrapped line hold more than HISTORY_TEXT_COLUMNS bytes (else the second's
    // first word would have fitted the first), so a line of MESSAGE_LENGTH takes 6 at most.
    HISTORY_ROW_LIMIT = MESSAGE_HISTORY * 6,
    // More rows than any history wraps into: a scroll by it reaches either end.
    HISTORY_ALL_ROWS = 8 * MESSAGE_HISTORY,
};
static_assert((int)MESSAGE_LENGTH - 1 <= 3 * (int)HISTORY_TEXT_COLUMNS, "six rows hold any line");
static_assert((int)HISTORY_ALL_ROWS >= (int)HISTORY_ROW_LIMIT,
              "a scroll by HISTORY_ALL_ROWS reaches an end");

// One row of the page: the part of a history line it shows.
struct history_row {
    int16_t line;   // the history's line, 0 the oldest
    uint8_t start;  // its first byte in the line's text
    uint8_t length; // bytes shown
};

// The box over play or the game-over notice, scrolled to the newest line.
void open_history(void);
// Takes the box down, back to the mode it was opened over; nothing when it is not up.
void close_history(void);
// The mode the box returns to.
int32_t mode_under_history(void);
// Scrolls by `rows`: negative towards older lines, positive towards newer; it stops at either
// end. For the keys, and for anything else that scrolls (a wheel).
void scroll_history(int rows);
// Every line's rows, oldest first, and the first row of the page shown (a scroll past lines
// forgotten since held to those left): their count.
int history_page(const struct history_row **rows, int *first);
