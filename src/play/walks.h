// The hero's walks, travel and explore, paced by the clock: one ordinary step command every
// WALK_STEP_MS, each stopped by what travel.h's table says, or by any key.
#pragma once

#include <stdint.h>

enum { WALK_STEP_MS = 50 }; // about 20 steps a second

// Starts a walk to (x, y) of the current level over the seen cells. False, with the reason in
// the log, when there is no known way or a creature stands next to the hero.
bool start_travel_to(int x, int y);
// Starts a walk to the remembered staircase up or down. False, saying why, when none is known.
bool start_travel_to_stairs(bool down);
// Starts exploring: a walk to the nearest unseen cell, again and again, until nothing is left
// ("Nothing left to explore here.") or a stop.
bool start_explore(void);
// Ends the walk at once (a key was pressed).
void stop_walk(void);
bool walk_active(void);

// The `t` key was pressed: the next key says which staircase. Taken by take_travel_key.
void await_travel_key(void);
bool travel_key_awaited(void);
// The key after `t` as a play command's kind (COMMAND_STAIRS_UP or COMMAND_STAIRS_DOWN starts
// the walk, anything else forgets the `t`). True when the key was the walk's.
bool take_travel_key(int32_t command_kind);

// When the next step is due, seen from the frame drawn at `since`. False when no walk goes on.
bool next_walk_step(uint32_t since, uint32_t *due);
// True when a step is due at `now`.
bool walk_step_due(uint32_t now);
// Takes the walk's next step at `now` through give_command, or ends the walk. The caller takes
// the game's events after.
void take_walk_step(uint32_t now);
