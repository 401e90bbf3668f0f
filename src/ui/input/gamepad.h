// The game controllers: plugged in and out while the game runs, their buttons read as the keys
// they stand for, and the d-pad or left stick held in one of eight directions stepping at a
// steady pace.
#pragma once

#include <SDL2/SDL_events.h>
#include <stdint.h>

#include "play/dispatch.h"
#include "ui/input/events.h"

enum {
    PAD_FIRST_REPEAT_MS = 300,   // a held direction steps again after this
    PAD_REPEAT_MS = 150,         // and then at this pace
    PAD_STICK_DEAD_ZONE = 16000, // of the stick's 32767 on an axis before it counts
};

// SDL's game controller support; the pads already plugged in come as events like the others.
// Without it the game goes on without pads, saying why.
void start_gamepads(void);
// A queued event as the pads see it at `now`: a pad plugged in is opened and one pulled out
// closed; the d-pad and the stick change the held direction; a key press ends the pad's use.
// EVENT_FOR_FRAME for a pad button pressed, EVENT_REDRAW when a step may be due, else
// EVENT_UNUSED.
enum event_use gamepad_event_use(const SDL_Event *event, uint32_t now);
// The input a pad button pressed is while `mode` (ui_mode) is up, read as the key it stands for;
// false for any other event and a button that asks nothing there.
bool gamepad_input(const SDL_Event *event, int32_t mode, struct play_input *in);
// The held direction's step due at `now`, if one is: 2 with the step's input (in play, the look
// and the history), 1 when the step only moved the mark of a box (a picture to draw again), 0
// when none is due.
int gamepad_step_due(uint32_t now, int32_t mode, struct play_input *in);
// Milliseconds from `now` to the held direction's next step; INT32_MAX while none is held.
int32_t gamepad_ms_until_step(uint32_t now);
