// The game controllers: plugged in and out while the game runs, their buttons read as the keys
// they stand for, and the d-pad or left stick held in one of eight directions stepping at a
// steady pace.
#pragma once

#include <SDL2/SDL_events.h>
#include <stdint.h>

#include "ui/frame_clock.h"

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
// The key a pad button pressed stands for while `mode` (ui_mode) is up; false for any other event
// and a button that asks nothing there.
bool gamepad_key(const SDL_Event *event, int32_t mode, SDL_Event *key);
// The held direction's step due at `now`, if one is: true with the key of the step in play, or
// with no key (type 0) when the step only moved the mark of a box (a picture to draw again).
bool gamepad_step_due(uint32_t now, int32_t mode, SDL_Event *key);
// Milliseconds from `now` to the held direction's next step; INT32_MAX while none is held.
int32_t gamepad_ms_until_step(uint32_t now);
// True from a pad's use until the next key press: the help box then shows the pad's buttons.
bool gamepad_in_use(void);
// The pads open now.
int gamepads_open(void);
// Forgets every pad and the held direction (the tests' fresh start).
void reset_gamepads(void);
