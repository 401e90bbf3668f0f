// The soak's random input: every key the handlers read, with and without Shift, among other
// keycodes and event types that carry no key press. Shared by the soak and the golden run.
#pragma once

#include <SDL2/SDL_events.h>

#include "../quest/play_driver.h"

// Every key that one of the handlers reads.
static const SDL_Keycode known_keys[] = {
    SDLK_h,      SDLK_j,         SDLK_k,    SDLK_l,    SDLK_LEFT,   SDLK_RIGHT, SDLK_UP,
    SDLK_DOWN,   SDLK_KP_1,      SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,   SDLK_KP_5,  SDLK_KP_6,
    SDLK_KP_7,   SDLK_KP_8,      SDLK_KP_9, SDLK_LESS, SDLK_PERIOD, SDLK_COMMA, SDLK_ESCAPE,
    SDLK_RETURN, SDLK_BACKSPACE, SDLK_1,    SDLK_2,    SDLK_3,      SDLK_4,     SDLK_5,
    SDLK_6,      SDLK_7,         SDLK_8,    SDLK_a,    SDLK_b,      SDLK_c,     SDLK_d,
    SDLK_e,      SDLK_f,         SDLK_g,    SDLK_i,    SDLK_m,      SDLK_n,     SDLK_o,
    SDLK_p,      SDLK_q,         SDLK_r,    SDLK_s,    SDLK_t,      SDLK_u,     SDLK_v,
    SDLK_w,      SDLK_x,         SDLK_y,    SDLK_z,
};
static const int known_key_count = (int)(sizeof known_keys / sizeof known_keys[0]);
static const int step_key_count = 19; // the first 19: steps and waits, given more weight below

// Others: neighbours of the known codes, and event types that carry no key press.
static const SDL_Keycode other_keys[] = {
    SDLK_0,        SDLK_9,       SDLK_SPACE, SDLK_TAB,    SDLK_DELETE,   SDLK_KP_0,
    SDLK_KP_ENTER, SDLK_GREATER, SDLK_SLASH, SDLK_MINUS,  SDLK_F1,       SDLK_LSHIFT,
    SDLK_RSHIFT,   SDLK_HOME,    SDLK_END,   SDLK_PAGEUP, SDLK_CAPSLOCK, SDLK_UNKNOWN,
};
static const Uint32 other_types[] = {
    0, SDL_KEYUP, SDL_TEXTINPUT, SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_QUIT, SDL_WINDOWEVENT};

inline SDL_Event random_event(struct driver_random *r, bool *shift) {
    *shift = driver_next(r) % 4 == 0;
    uint32_t roll = driver_next(r) % 100;
    if (roll < 50) return key_press(known_keys[driver_next(r) % step_key_count]);
    if (roll < 88) return key_press(known_keys[driver_next(r) % known_key_count]);
    if (roll < 93)
        return key_press(other_keys[driver_next(r) % (sizeof other_keys / sizeof other_keys[0])]);
    if (roll < 96) return key_press((SDL_Keycode)driver_next(r));
    SDL_Event event = key_press(known_keys[driver_next(r) % known_key_count]);
    event.type = other_types[driver_next(r) % (sizeof other_types / sizeof other_types[0])];
    return event;
}
