// The look drawn over the map: the frame around the looked-at cell and the line that names it,
// for the look cursor (play/look.h) or a cell the pointer names.
#pragma once

#include "ui/views/key_words.h"

// The cursor and its line over the map view, when the look is up.
void draw_look(void);
// The same frame and line for cell (x, y) of the level (the pointer's hover).
void draw_look_at(int x, int y);
// The look's own row, its keys as bound (the settings fill it).
extern const struct keyed_text look_title_text;
