// The mouse and the touch screen: a point of the window as a point of the picture, the box line
// under the pointer marked, clicks and taps read as the keys of what they land on, and the
// pointer hidden while the keyboard is in use.
#pragma once

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_video.h>
#include <stdint.h>

#include "play/dispatch.h"
#include "ui/input/events.h"

enum {
    LONG_PRESS_MS = 500, // a touch held this long is a right click
    TAP_TRAVEL = 24,     // a touch that moves further (in the picture's pixels) is no tap
    WHEEL_ROWS = 3,      // the history's rows a notch of the wheel scrolls
};

// The window the pointer is read in (none in the tests' harness: its points are the picture's).
// SDL is told to make no mouse events of touches: the taps are read here.
void start_pointer(SDL_Window *window);
// The point of the picture (1280 x 720, from its top-left corner) under the window's point
// (wx, wy), as SDL gives mouse positions, through the picture's place in the window; false off
// the picture.
bool picture_point(int wx, int wy, int *px, int *py);
// A queued event as the pointer sees it at its own time: a move shows the pointer and marks the
// box line under it, a key press hides it; a touch that ends becomes, in place, the click it
// is (a tap a left click, a long press a right one). EVENT_FOR_FRAME for a click or a wheel
// turn, EVENT_REDRAW when the mark moved, else EVENT_UNUSED.
enum event_use pointer_event_use(SDL_Event *event);
// The input a click or a wheel turn is while `mode` (ui_mode) is up: a line of the box (as the
// key it stands for: a list's line, an answer row, a close row), outside the box its close, over
// a notice anywhere its Return, a key row of the panel; on the map a neighbour's step (or
// attack), the hero's own cell its staircase or else a pickup, a farther cell's travel, a right
// click's look (VIEW_LOOK_AT; in the look a left click ends it); the wheel scrolls the message
// history (turned away from the player over play, it opens it). False when the event is no
// click or wheel, or lands on nothing.
bool pointer_input(const SDL_Event *event, int32_t mode, struct play_input *in);
