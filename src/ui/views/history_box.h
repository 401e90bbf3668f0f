// The message history box drawn from its state (play/history.h): the page of lines with their
// turns, the keys, and which lines are shown.
#pragma once

#include "ui/views/key_words.h"

// The box, when its mode is up, in the colour and with the atlas bound by the caller.
void draw_history_box(void);

// Where a box stands on the picture, in pixels and cells, and the row a click closes it on.
struct box_place {
    int x, y;          // its top-left corner
    int columns, rows; // its size in cells
    int close_row_y;   // the top of its close row
};
void history_box_place(struct box_place *out);

// The row of the keys that scroll and close the box, as bound (the settings fill it).
extern const struct keyed_text history_key_text;
