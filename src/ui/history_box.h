// The message history box: every line the log kept this game with the turn it came at, the
// newest at the bottom, scrolled a number of rows at a time; no turn passes while it is up.
#pragma once

#include "game/message_log.h"

enum {
    HISTORY_SHOWN = 36, // rows of lines the box shows at once: a page
    // More rows than any history wraps into: a scroll by it reaches either end.
    HISTORY_ALL_ROWS = 4 * MESSAGE_HISTORY,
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
// The box, when its mode is up, in the colour and with the atlas bound by the caller.
void draw_history_box(void);
