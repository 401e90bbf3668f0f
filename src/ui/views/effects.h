// The map's shake and flash, timed when the game asks for them, and when the screen next
// changes on its own.
#pragma once

#include <stdint.h>

enum {
    SHAKE_LENGTH_MS = 2000,
    FLASH_LENGTH_MS = 3000,
    // A running shake or flash is drawn 30 times a second, every other frame of a 60 Hz display:
    // each picture the one of its moment, at half the cost of drawing every frame.
    ANIMATION_FRAME_MS = 33,
};

extern uint32_t shake_until; // tick the map's shake ends at
extern uint32_t flash_until; // tick the map's flash ends at

// Starts the shake and the flash that `events` (game_event bits) ask for, as at tick `now`.
void start_effects(uint32_t events, uint32_t now);
// When something on screen next changes without an event, seen from the frame drawn at `since`:
// the soonest of ANIMATION_FRAME_MS later while a shake or flash ran at that frame, the tick
// each running one ends at (the still picture comes on time), and the tick after the oldest
// log line's expiry. False when nothing will change.
bool next_screen_change(uint32_t since, uint32_t *due);
