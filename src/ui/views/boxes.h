// The boxes over the map, drawn from the record: the quit question, the name entry, the pickup,
// drop and use lists, the notices and the help.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "ui/views/key_words.h"

// The box of the current mode, if one is up, in the boxes' colour; leaves the font program and
// the atlas bound.
void draw_boxes(void);
// The keyboard's help box as it reads (its rows with their newlines, the creatures' letters
// filled in, before the mouse's rows that a pointer's use adds), in `size` bytes.
void help_box_text(char *text, size_t size);
// The help box's row naming the game's seed (the shell's; at most HELP_SEED_COLUMNS letters),
// empty when the game in progress has no seed of its own.
enum { HELP_SEED_COLUMNS = 60 };
extern char help_seed_text[HELP_SEED_COLUMNS + 1];

// The help's rows that name keys the player may bind: the actions whose keys row `k` names (as
// keys_text reads them) and the mode they are keys of. help_key_text[k] is their keys as bound,
// which the settings fill in; "" keeps the row as it reads with the table's keys.
enum { HELP_KEY_ROWS = 18, HELP_KEY_TEXT_SIZE = 64 };
const char *help_key_row(int k, int32_t *mode);
extern char help_key_text[HELP_KEY_ROWS][HELP_KEY_TEXT_SIZE];

// A place in the box that is up that a pointer or a pad can take: its rectangle in the picture's
// pixels and the key it stands for (0 for none: the name entry's field).
struct box_choice {
    int x, y, w, h;
    int32_t key; // SDL_Keycode
};
enum { BOX_CHOICE_LIMIT = 10 };
// The current box's choices, in order (the list's lines, the quit question's answers, the
// close row): their count, at most BOX_CHOICE_LIMIT.
int box_choices(struct box_choice *out);
// The key a click at the picture's point (px, py) stands for when it lands on no choice:
// Escape outside the box that is up, Return anywhere over a notice; 0 for none (inside a box,
// at the name entry, in play).
int32_t key_of_click_outside(int px, int py);

// What the last draw_boxes drew, for speech: the box's text as drawn ("" when none is up), and
// the part of it drawn marked ("" when none).
const char *drawn_box_text(void);
const char *drawn_marked_row(void);

// The boxes' rows that name keys (the quit questions and their answers, the name entry's Begin, the
// lists' close rows, the game-over notice's hints, the help's look and seed rows), as written
// and as bound (the settings fill them).
enum { BOX_KEY_TEXTS = 10 };
extern const struct keyed_text box_key_texts[BOX_KEY_TEXTS];
