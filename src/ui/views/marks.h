// What the devices mark on screen: the input writes these, the views draw them. The box line
// the pointer or the pad marks, the pointer's hover, and which device
// the help should tell of.
#pragma once

#include <stdint.h>

// The choice drawn marked, in the marked-row colour, while the box of `marked_box_mode` is up;
// -1 for none.
extern int32_t marked_box_choice;
extern int32_t marked_box_mode;

struct pointer_marks {
    bool shown;           // the pointer is shown (hidden while the keyboard is in use)
    int hover_x, hover_y; // the picture's point it hovers; hover_x < 0: none
    int panel_row;        // the panel's key row under it in play, or -1
    bool used;            // a click, the wheel or a touch in this run: the help tells of them
};
extern struct pointer_marks pointer_marks;

// True from a pad's use until the next key press: the help box then shows the pad's buttons.
extern bool pad_in_use;
