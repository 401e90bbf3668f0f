// The key table: a key event, with the modifiers it was pressed with, becomes a command for the
// rules or the boxes, or an action of the view.
#pragma once

#include <SDL2/SDL_events.h>
#include <stdint.h>

#include "game/command.h"

enum view_action {
    VIEW_NONE = 0,
    VIEW_HELP,          // the help box over play or the name entry
    VIEW_CLOSE_HELP,    // back to the mode under the help
    VIEW_HIGH_CONTRAST, // the high-contrast look on or off
    VIEW_FULLSCREEN,    // the window fullscreen or back
    VIEW_LOOK,          // the look cursor over the map
    VIEW_TRAVEL,        // travel to the staircase of the next key, < or >
    VIEW_EXPLORE,       // walk to the nearest unseen cell
    VIEW_HISTORY,       // the message history over play or the game-over notice
    VIEW_CLOSE_HISTORY, // back to the mode under the history
    VIEW_HISTORY_ROW,   // the history a row older (dy -1) or newer (dy 1)
    VIEW_HISTORY_PAGE,  // a page
    VIEW_HISTORY_END,   // to its oldest or newest line
};

struct key_action {
    struct command command; // kind COMMAND_NONE when the key asks nothing of the game
    int32_t view;           // view_action
};

// What the event means while `mode` (ui_mode) is up; anything but a key press means nothing.
struct key_action read_key(const SDL_Event *event, int32_t mode);
// A key press of `sym` with modifiers `mod` at `timestamp`, as a device other than the
// keyboard (a click, a pad's button) gives it.
void make_key_event(SDL_Event *key, SDL_Keycode sym, uint16_t mod, uint32_t timestamp);

// A frame's key to the boxes: opens the help, or applies the box command. Returns 1 while a box
// is up after it, else 0 (then the key goes on to play).
int handle_modal_input(const SDL_Event *event);
// A frame's key to play: its step, wait or stairs, as in play.
void handle_play_input(const SDL_Event *event);
// A play command given as a key gives it: recorded, then applied (a walk's steps come here).
void give_play_command(const struct command *command);
