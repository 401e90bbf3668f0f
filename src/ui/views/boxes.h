// The boxes over the map, drawn from the record: the quit question, the name entry, the pickup,
// drop and use lists, the notices and the help.
#pragma once

#include <stdint.h>

// The box of the current mode, if one is up, in the boxes' colour; leaves the font program and
// the atlas bound.
void draw_boxes(void);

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
