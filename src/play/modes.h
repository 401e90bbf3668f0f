// The mode machine: which box is up over the map and what the box commands do. Update only: the
// views draw the boxes from the record.
#pragma once

#include <stdint.h>

struct command;

// Applies a box command in the current mode (give_command routes it here). Returns 1 while a box
// is up after it, else 0.
int apply_box_command(const struct command *command);

// The help box over play or the name entry, remembering which.
void open_help(void);
// Takes the help box down, back to the mode it was opened over: the game is then saved as it
// stood under the box.
void close_help(void);
// The mode the help returns to, and the same set again (a replay going back to a snapshot).
int32_t mode_under_help(void);
void set_mode_under_help(int32_t mode);

// A frame's own update of the boxes: the pickup box over a square with nothing left closes.
void settle_boxes(void);

// The mode under the views that change nothing (the help, the history, the look): the mode a
// game is kept in while one of them is up.
int32_t mode_under_views(void);

// The log's greeting of a resumed game, by the hero's name.
void log_welcome_back(void);
