// The message history box drawn from its state (play/history.h): the page of lines with their
// turns, the keys, and which lines are shown.
#pragma once

// The box, when its mode is up, in the colour and with the atlas bound by the caller.
void draw_history_box(void);
