// The hero's walks over what it has seen: the shortest way to a cell, the nearest cell not yet
// seen, and the one table of reasons a walk stops after a step. Reads the record only.
#pragma once

#include <stdint.h>

#include "game/game_state.h"

enum { TRAVEL_PATH_LIMIT = MAP_WIDTH * MAP_HEIGHT }; // no way is longer

// The cells of a way, from the first step to the goal; the hero's own cell is not in it.
struct travel_path {
    int32_t count;
    int16_t x[TRAVEL_PATH_LIMIT], y[TRAVEL_PATH_LIMIT];
};

// The shortest way on the current level from the hero to (x, y), over cells with CELL_SEEN
// that can be walked, with a step to any of the eight neighbours (the step rule has no corner
// rule). A creature or object bars its cell, but for the goal's own. False when the goal is the
// hero's cell, unseen, not walkable or cut off; `path` is then empty.
bool find_travel_path(int x, int y, struct travel_path *path);

// The way to the nearest cell not yet seen that borders the seen, walkable cells the hero can
// reach (its last cell is that unseen one). False when there is none left on the level.
bool find_explore_path(struct travel_path *path);

// Whether a walk goes on, and why not.
enum travel_stop {
    TRAVEL_GOES_ON = 0,
    TRAVEL_STOP_CREATURE_IN_VIEW, // a creature came into the light that was not in it before
    TRAVEL_STOP_CREATURE_NEXT,    // a creature stands on one of the eight cells around the hero
    TRAVEL_STOP_HURT,             // the hero has less health than before
    TRAVEL_STOP_ITEMS,            // items lie under the hero
    TRAVEL_STOP_LOG,              // the log said something a plain step does not
    TRAVEL_STOP_NOT_PLAYING,      // a box or a notice is up, or another level
    TRAVEL_STOP_BLOCKED,          // the next cell is barred, or no way is left
    TRAVEL_STOP_ARRIVED,          // the goal is reached
};

// What the stop test compares: the game just before a step.
struct travel_snapshot {
    int32_t hp;
    int32_t level;
    int32_t history_count;            // message_history_count()
    uint32_t newest_turn;             // the turn of the newest line of the history
    uint8_t in_view[ENTITY_CAPACITY]; // 1 for each creature in the light
};

void take_travel_snapshot(struct travel_snapshot *out);
// After a step: the first of the table's reasons that holds (TRAVEL_GOES_ON for none). The
// way's own ends, blocked and arrived, are the walker's to tell.
int travel_stop_after_step(const struct travel_snapshot *before);
// True when a creature stands on one of the eight cells around the hero now.
bool creature_next_to_hero(void);
// True when a creature that hurts stands on one of the four sides, where creatures strike: a
// walk does not begin then (one diagonal to the hero, or one that hurts not, lets it go).
bool creature_can_strike_hero(void);
// The nearest creature in the light now that was not in it at `before` (after a change of
// level, any in the light); nullptr for none.
const struct entity *newly_seen_creature(const struct travel_snapshot *before);
// The creature next to the hero, or nullptr.
const struct entity *creature_next(void);
// The first step of `path` as (dx, dy), when its first cell is a free neighbour of the hero.
bool travel_first_step(const struct travel_path *path, int *dx, int *dy);
