// For the tests of the presentation: key presses as SDL gives them, the devices' state as a
// fresh start has it, and the key table's rows as the documents name them.
#pragma once

#include <SDL2/SDL_events.h>
#include <stdint.h>
#include <string.h>

// A key press of `sym` with modifiers `mod`, as SDL gives it.
inline SDL_Event key_press(SDL_Keycode sym, uint16_t mod = KMOD_NONE) {
    SDL_Event event;
    memset(&event, 0, sizeof event);
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    return event;
}

// The pointer with no window, and no pad open.
void reset_pointer(void);
void reset_gamepads(void);
// The pads open now.
int gamepads_open(void);

// The key table's rows: their count, and each row's key as the help names it with the mode it
// applies in (a ui_mode or one of the sets below).
enum {
    KEY_ROWS_OF_PLAY = -1,     // play's own turns
    KEY_ROWS_OF_ANY_MODE = -2, //
    KEY_ROWS_OF_STEPS = -3,    // the direction keys of play and the look
};
int key_table_rows(void);
const char *key_table_row(int k, int32_t *mode);
// The row's action, as the settings file's key lines name it.
const char *key_table_action(int k);
