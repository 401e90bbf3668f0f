/*
 * Turns SDL controller events into the inputs the keyboard would give. Queued events go through
 * gamepad_event_use, which keeps the open pads, the d-pad and stick state and the direction held
 * from them. A button press is then read by gamepad_input as a key of the default table, while
 * gamepad_step_due hands out the held direction's steps when gamepad_ms_until_step says one is
 * due. The held state is one set shared by the open pads, and changes to it must pass through
 * update_held_direction to reach the step timing.
 */
#include "ui/input/gamepad.h"

#include <SDL2/SDL.h>
#include <stdio.h>
#include <string.h>

#include "game/game_state.h"
#include "ui/input/keys.h"
#include "ui/platform/platform.h"
#include "ui/views/boxes.h"
#include "ui/views/marks.h"

enum { PAD_LIMIT = 4 };
enum { ANY_MODE = -1, ANY_BOX = -2 }; // pad_row.mode beside the ui_mode values

static SDL_GameController *pads[PAD_LIMIT];
static SDL_JoystickID pad_ids[PAD_LIMIT];
// Shared by the pads, not kept per pad: the latest event for a button or an axis sets its value.
static bool dpad_held[SDL_CONTROLLER_BUTTON_MAX];
static int16_t stick_x, stick_y;
static int held_dx, held_dy; // the direction held, 0 0 for none
static uint32_t next_step;   // when the held direction steps next
static bool repeating;       // the held direction has stepped once

struct pad_row {
    int32_t mode;   // the ui_mode it applies in, ANY_BOX (any box but the help) or ANY_MODE
    uint8_t button; // SDL_GameControllerButton
    SDL_Keycode key;
    uint16_t mod;
};

// The first row that fits is taken. A in a box with a marked line takes that line.
static const struct pad_row pad_rows[] = {
    {UI_PLAY,      SDL_CONTROLLER_BUTTON_A,             SDLK_COMMA,  KMOD_NONE  },
    {UI_PLAY,      SDL_CONTROLLER_BUTTON_X,             SDLK_i,      KMOD_NONE  },
    {UI_PLAY,      SDL_CONTROLLER_BUTTON_Y,             SDLK_PERIOD, KMOD_NONE  },
    {UI_PLAY,      SDL_CONTROLLER_BUTTON_LEFTSHOULDER,  SDLK_LESS,   KMOD_NONE  },
    {UI_PLAY,      SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDLK_PERIOD, KMOD_LSHIFT},
    {UI_PLAY,      SDL_CONTROLLER_BUTTON_BACK,          SDLK_q,      KMOD_NONE  },
    {UI_INVENTORY, SDL_CONTROLLER_BUTTON_X,             SDLK_i,      KMOD_NONE  },
    {ANY_BOX,      SDL_CONTROLLER_BUTTON_A,             SDLK_RETURN, KMOD_NONE  },
    {ANY_MODE,     SDL_CONTROLLER_BUTTON_B,             SDLK_ESCAPE, KMOD_NONE  },
    {ANY_MODE,     SDL_CONTROLLER_BUTTON_START,         SDLK_F1,     KMOD_NONE  },
};

void start_gamepads(void) {
    if (!platform_reads_gamepads()) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        fprintf(stderr, "Gamepads will not be read: %s\n", SDL_GetError());
}

void reset_gamepads(void) {
    for (int i = 0; i < PAD_LIMIT; i++)
        if (pads[i]) SDL_GameControllerClose(pads[i]);
    // pad_ids can keep old values, since an id is looked at only where its slot holds a pad.
    memset(pads, 0, sizeof pads);
    memset(dpad_held, 0, sizeof dpad_held);
    stick_x = stick_y = 0;
    held_dx = held_dy = 0;
    repeating = false;
    pad_in_use = false;
}

static void open_pad(int device_index) {
    // The instance id names the pad for as long as it is plugged in, while the device index can
    // shift as others come and go; removal events carry the instance id.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
    if (id < 0) return;
    int free_slot = -1;
    for (int i = 0; i < PAD_LIMIT; i++) {
        if (pads[i] && pad_ids[i] == id) return; // the pads at start-up are announced too
        if (!pads[i] && free_slot < 0) free_slot = i;
    }
    // With the four slots taken, a further pad is ignored.
    if (free_slot < 0) return;
    pads[free_slot] = SDL_GameControllerOpen(device_index);
    if (!pads[free_slot]) {
        fprintf(stderr, "A gamepad could not be opened: %s\n", SDL_GetError());
        return;
    }
    pad_ids[free_slot] = id;
}

// A pad pulled out lets go of whatever it held.
static void close_pad(SDL_JoystickID id) {
    for (int i = 0; i < PAD_LIMIT; i++) {
        if (!pads[i] || pad_ids[i] != id) continue;
        SDL_GameControllerClose(pads[i]);
        pads[i] = nullptr;
    }
    // The held state is shared, so this lets go for the other pads too, until their next event.
    // The caller runs update_held_direction afterwards to bring held_dx and held_dy into line.
    memset(dpad_held, 0, sizeof dpad_held);
    stick_x = stick_y = 0;
}

// One axis as -1, 0 or 1; a value of exactly 16000 or -16000 still counts as rest.
static int stick_step(int16_t value) {
    if (value > PAD_STICK_DEAD_ZONE) return 1;
    if (value < -PAD_STICK_DEAD_ZONE) return -1;
    return 0;
}

// The d-pad before the stick. True when a new direction is held: its first step is due now.
static bool update_held_direction(uint32_t now) {
    // Opposite buttons held together cancel out (1 - 1 = 0).
    int dx =
        dpad_held[SDL_CONTROLLER_BUTTON_DPAD_RIGHT] - dpad_held[SDL_CONTROLLER_BUTTON_DPAD_LEFT];
    int dy = dpad_held[SDL_CONTROLLER_BUTTON_DPAD_DOWN] - dpad_held[SDL_CONTROLLER_BUTTON_DPAD_UP];
    if (dx == 0 && dy == 0) {
        dx = stick_step(stick_x);
        dy = stick_step(stick_y);
    }
    if (dx == held_dx && dy == held_dy) return false;
    // A diagonal let go of one button before the other keeps its pace: no step of its own.
    const bool part_of_held = (dx == 0 || dx == held_dx) && (dy == 0 || dy == held_dy);
    held_dx = dx;
    held_dy = dy;
    // Held 1 1 changing to 1 0, or to 0 0, ends here with next_step as it was. Held 1 0 changing
    // to 1 1 or to -1 0 goes on and steps at once.
    if (part_of_held) return false;
    next_step = now;
    repeating = false;
    return dx != 0 || dy != 0;
}

static bool is_dpad(uint8_t button) {
    return button == SDL_CONTROLLER_BUTTON_DPAD_UP || button == SDL_CONTROLLER_BUTTON_DPAD_DOWN ||
           button == SDL_CONTROLLER_BUTTON_DPAD_LEFT || button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
}

enum event_use gamepad_event_use(const SDL_Event *event, uint32_t now) {
    switch (event->type) {
    case SDL_KEYDOWN:
        pad_in_use = false;
        return EVENT_UNUSED;
    case SDL_CONTROLLERDEVICEADDED:
        open_pad(event->cdevice.which);
        return EVENT_UNUSED;
    case SDL_CONTROLLERDEVICEREMOVED:
        close_pad(event->cdevice.which);
        update_held_direction(now);
        return EVENT_UNUSED;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const bool down = event->type == SDL_CONTROLLERBUTTONDOWN;
        if (down) pad_in_use = true;
        // Buttons other than the d-pad are left for the frame, where gamepad_input reads them;
        // their release means nothing.
        if (!is_dpad(event->cbutton.button)) return down ? EVENT_FOR_FRAME : EVENT_UNUSED;
        dpad_held[event->cbutton.button] = down;
        return update_held_direction(now) ? EVENT_REDRAW : EVENT_UNUSED;
    }
    case SDL_CONTROLLERAXISMOTION:
        if (event->caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
            stick_x = event->caxis.value;
        else if (event->caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
            stick_y = event->caxis.value;
        else
            return EVENT_UNUSED;
        // Stick movement that starts no new direction does not count as use of the pad, so a
        // jittering stick cannot switch the help to the pad's buttons.
        if (!update_held_direction(now)) return EVENT_UNUSED;
        pad_in_use = true;
        return EVENT_REDRAW;
    default:
        return EVENT_UNUSED;
    }
}

static bool row_in_mode(int32_t row_mode, int32_t mode) {
    if (row_mode == ANY_MODE || row_mode == mode) return true;
    // The look and the history count as boxes here. The help does not, so A asks nothing while it
    // is up.
    return row_mode == ANY_BOX && mode != UI_PLAY && mode != UI_HELP;
}

// The key of the marked line of the box that is up, or 0.
static SDL_Keycode marked_key(int32_t mode) {
    // A mark set in another mode does not carry over to this one.
    if (marked_box_mode != mode || marked_box_choice < 0) return 0;
    struct box_choice choices[BOX_CHOICE_LIMIT];
    int count = box_choices(choices);
    // The choices are listed afresh, and a mark beyond their present count gives no key.
    return marked_box_choice < count ? choices[marked_box_choice].key : 0;
}

bool gamepad_input(const SDL_Event *event, int32_t mode, struct play_input *in) {
    if (event->type != SDL_CONTROLLERBUTTONDOWN) return false;
    const uint8_t button = event->cbutton.button;
    // Read through default_key_input, so the player's key bindings do not change what a pad button
    // does.
    if (button == SDL_CONTROLLER_BUTTON_A && marked_key(mode)) {
        *in = default_key_input(marked_key(mode), KMOD_NONE, mode);
        return true;
    }
    for (const struct pad_row &row : pad_rows) {
        if (row.button != button || !row_in_mode(row.mode, mode)) continue;
        *in = default_key_input(row.key, row.mod, mode);
        return true;
    }
    return false;
}

// The keypad's keys by direction, row after row from the top left.
static const SDL_Keycode keypad_steps[3][3] = {
    {SDLK_KP_7, SDLK_KP_8,    SDLK_KP_9},
    {SDLK_KP_4, SDLK_UNKNOWN, SDLK_KP_6},
    {SDLK_KP_1, SDLK_KP_2,    SDLK_KP_3},
};

// In a box with lines to take, a step moves the mark along them.
static bool move_mark(int32_t mode) {
    struct box_choice choices[BOX_CHOICE_LIMIT];
    int count = box_choices(choices);
    // A single line without a key is nothing to choose, so no mark is set on it.
    if (count == 0 || (count == 1 && choices[0].key == 0)) return false;
    int at = marked_box_mode == mode ? marked_box_choice : -1;
    // Without a mark, start just outside the list: going down, -1 becomes 0, the first line; going
    // up, count becomes count - 1, the last.
    if (at < 0 || at >= count) at = held_dy < 0 || held_dx < 0 ? count : -1;
    // On a diagonal the vertical part decides.
    at += held_dy != 0 ? held_dy : held_dx;
    // The mark stops at either end rather than going round.
    marked_box_choice = at < 0 ? 0 : at >= count ? count - 1 : at;
    marked_box_mode = mode;
    return true;
}

int gamepad_step_due(uint32_t now, int32_t mode, struct play_input *in) {
    // With no direction held the wait is INT32_MAX, so below here one is held and the empty middle
    // of keypad_steps is not reached.
    if (gamepad_ms_until_step(now) > 0) return 0;
    // Counted from now, not from the step's due time, so a late call gives one step and no burst
    // to catch up. A direction held from tick 1000 steps at 1000, 1300, 1450 and 1600 when called
    // on time.
    next_step = now + (repeating ? PAD_REPEAT_MS : PAD_FIRST_REPEAT_MS);
    repeating = true;
    if (mode == UI_PLAY || mode == UI_LOOK || mode == UI_HISTORY) { // the history scrolls
        *in = default_key_input(keypad_steps[held_dy + 1][held_dx + 1], KMOD_NONE, mode);
        return 2;
    }
    return move_mark(mode) ? 1 : 0;
}

int32_t gamepad_ms_until_step(uint32_t now) {
    if (held_dx == 0 && held_dy == 0) return INT32_MAX;
    // The signed difference keeps the order right when the tick wraps.
    int32_t until = (int32_t)(next_step - now);
    return until > 0 ? until : 0;
}

int gamepads_open(void) {
    int open = 0;
    for (SDL_GameController *pad : pads)
        open += pad != nullptr;
    return open;
}
