#include "play/walks.h"

#include "game/command.h"
#include "game/game_state.h"
#include "game/message_log.h"
#include "game/travel.h"
#include "play/dispatch.h"

enum walk_kind { WALK_NONE = 0, WALK_TRAVEL, WALK_EXPLORE };

static struct {
    int32_t kind;           // walk_kind
    int32_t goal_x, goal_y; // WALK_TRAVEL
    bool first_step;        // the first step is due at once
    uint32_t due;           // the tick the next step is due at
    bool travel_key;        // `t` waits for its staircase
    int32_t steps;          // taken so far; a walk never takes more than a way can be long
} walk;

static struct travel_path way;

static bool may_begin(void) {
    if (ui_mode != UI_PLAY) return false;
    if (!creature_next_to_hero()) return true;
    log_message("Not with a creature next to you.");
    return false;
}

static void begin(int32_t kind, int x, int y) {
    walk.kind = kind;
    walk.goal_x = x;
    walk.goal_y = y;
    walk.first_step = true;
    walk.steps = 0;
}

bool start_travel_to(int x, int y) {
    const struct game *g = game_state();
    if (x == g->player_x && y == g->player_y) return false;
    if (!may_begin()) return false;
    if (!find_travel_path(x, y, &way)) {
        log_message("You know no way there.");
        return false;
    }
    begin(WALK_TRAVEL, x, y);
    return true;
}

bool start_travel_to_stairs(bool down) {
    const struct level *level = current_level();
    const int x = down ? level->down_x : level->up_x, y = down ? level->down_y : level->up_y;
    const uint32_t flag = down ? CELL_STAIRS_DOWN : CELL_STAIRS_UP;
    const struct cell *c = cell_at(level, x, y);
    if (!(c->flags & flag) || !(c->flags & CELL_SEEN)) {
        log_message(down ? "You know no staircase down here." : "You know no staircase up here.");
        return false;
    }
    const struct game *g = game_state();
    if (x == g->player_x && y == g->player_y) {
        log_message(down ? "You stand on the staircase down." : "You stand on the staircase up.");
        return false;
    }
    return start_travel_to(x, y);
}

bool start_explore(void) {
    if (!may_begin()) return false;
    if (!find_explore_path(&way)) {
        log_message("Nothing left to explore here.");
        return false;
    }
    begin(WALK_EXPLORE, -1, -1);
    return true;
}

void stop_walk(void) {
    walk.kind = WALK_NONE;
    walk.travel_key = false;
}

bool walk_active(void) {
    return walk.kind != WALK_NONE;
}

void await_travel_key(void) {
    walk.travel_key = true;
}

bool travel_key_awaited(void) {
    return walk.travel_key;
}

bool take_travel_key(int32_t command_kind) {
    walk.travel_key = false;
    if (command_kind != COMMAND_STAIRS_UP && command_kind != COMMAND_STAIRS_DOWN) return false;
    start_travel_to_stairs(command_kind == COMMAND_STAIRS_DOWN);
    return true;
}

bool next_walk_step(uint32_t since, uint32_t *due) {
    if (!walk_active()) return false;
    *due = walk.first_step ? since : walk.due;
    return true;
}

bool walk_step_due(uint32_t now) {
    return walk_active() && (walk.first_step || (int32_t)(now - walk.due) >= 0);
}

// The way as it stands now: the map and the creatures may have changed since the last step.
static bool way_now(void) {
    if (walk.kind == WALK_EXPLORE) return find_explore_path(&way);
    return find_travel_path(walk.goal_x, walk.goal_y, &way);
}

void take_walk_step(uint32_t now) {
    if (!walk_active()) return;
    walk.first_step = false;
    walk.due = now + WALK_STEP_MS;
    if (ui_mode != UI_PLAY || ++walk.steps > TRAVEL_PATH_LIMIT) {
        stop_walk();
        return;
    }
    if (!way_now()) {
        if (walk.kind == WALK_EXPLORE)
            log_message("Nothing left to explore here.");
        else
            log_message("The way is blocked.");
        stop_walk();
        return;
    }
    struct command step = {};
    step.kind = COMMAND_STEP;
    if (!travel_first_step(&way, &step.dx, &step.dy)) {
        log_message("The way is blocked.");
        stop_walk();
        return;
    }
    struct game *g = game_state();
    const int from_x = g->player_x, from_y = g->player_y;
    struct travel_snapshot before;
    take_travel_snapshot(&before);
    give_command(&step, now);
    const bool moved = g->player_x != from_x || g->player_y != from_y;
    const bool arrived =
        walk.kind == WALK_TRAVEL && g->player_x == walk.goal_x && g->player_y == walk.goal_y;
    if (!moved || arrived || travel_stop_after_step(&before) != TRAVEL_GOES_ON) stop_walk();
}
