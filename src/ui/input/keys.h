// The key table: a key press, with the modifiers it was pressed with, becomes the input it is in
// the mode that is up: a command for the rules or the boxes, or an action of the views. Every
// key of the game is a row of it, the look's and the replay viewer's included.
#pragma once

#include <SDL2/SDL_events.h>
#include <stdint.h>

#include "play/dispatch.h"

// The replay viewer's keys, read as a mode of their own.
enum { KEYS_OF_REPLAY = -100 };

// What a press of `key` with modifiers `mod` means while `mode` (a ui_mode, or KEYS_OF_REPLAY)
// is up; a modifier alone is marked as such. The pad and the pointer read the keys they stand
// for here.
struct play_input key_press_input(SDL_Keycode key, uint16_t mod, int32_t mode);
// The same for an event; anything but a key press means nothing.
struct play_input read_key(const SDL_Event *event, int32_t mode);
