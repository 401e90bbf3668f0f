// The mouse and the touch screen: a point of the window as a point of the picture, the box line
// under the pointer marked, clicks and taps read as the keys of what they land on, and the
// pointer hidden while the keyboard is in use.
#pragma once

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_video.h>
#include <stdint.h>

#include "ui/frame_clock.h"

enum {
    LONG_PRESS_MS = 500, // a touch held this long is a right click
    TAP_TRAVEL = 24,     // a touch that moves further (in the picture's pixels) is no tap
    PATH_GLYPH = 250,    // the middle dot on the cells a travel would take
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
// The key a click stands for while `mode` (ui_mode) is up: a line of the box, an answer of the
// quit question, a key row of the panel; on the map a neighbour's step (or attack), the hero's
// own cell a pickup (a tap there on a staircase takes it); false when it lands on nothing or
// is no key (see pointer_click).
bool pointer_key(const SDL_Event *event, int32_t mode, SDL_Event *key);
// A click in play that is no key: a left click on a farther cell of the map starts the travel
// there, a right click looks at its cell; and the wheel, which scrolls the message history
// (turned away from the player over play, it opens it). True when the event was taken.
bool pointer_click(const SDL_Event *event, int32_t mode);
// Over the map in play: the cells a travel to the hovered cell would take, marked, and the look
// line of that cell (or of the cell a right click looks at).
void draw_pointer(void);
// True once a mouse was clicked or wheeled, or a touch screen touched, in this run: the help
// then tells of them.
bool pointer_used(void);
// Forgets the pointer (the tests' fresh start).
void reset_pointer(void);
