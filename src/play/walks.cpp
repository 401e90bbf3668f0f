#include "play/walks.h"

#include <stdio.h>
#include <string.h>

#include "game/command.h"
#include "game/entities.h"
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

// A refusal or a stop, said once: a line the log's newest already is (the same click again) is
// not repeated.
static void say_once(const char *line) {
    const int count = message_history_count();
    const char *newest = count > 0 ? message_history(count - 1) : nullptr;
    if (newest && strcmp(newest, line) == 0) return;
    log_message("%s", line);
}

static bool may_begin(void) {
    if (ui_mode != UI_PLAY) return false;
    if (!creature_can_strike_hero()) return true;
    say_once("Not with a creature next to you.");
    return false;
}

enum { NAMED_SIZE = 24 }; // an entity's name with its article

// "a Wild Boar", "an Eel", or a boss by its own name.
static void name_with_article(const struct entity *e, char *out, size_t size) {
    const struct entity_row *row = entity_kind_row(e->kind);
    const char *article = row && row->boss ? "" : strchr("AEIOU", e->name[0]) ? "an " : "a ";
    snprintf(out, size, "%s%.*s", article, (int)sizeof e->name, e->name);
}

// The one line that tells why a walk stopped, where the step's own lines do not.
static void tell_stop(int reason, const struct travel_snapshot *before) {
    char name[NAMED_SIZE], line[MESSAGE_LENGTH];
    const struct entity *seen = newly_seen_creature(before);
    if (seen && (reason == TRAVEL_STOP_CREATURE_IN_VIEW || reason == TRAVEL_STOP_CREATURE_NEXT)) {
        name_with_article(seen, name, sizeof name);
        snprintf(line, sizeof line, "You see %s.", name);
        say_once(line);
        return;
    }
    switch (reason) {
    case TRAVEL_STOP_CREATURE_NEXT:
        if (const struct entity *next = creature_next()) {
            name_with_article(next, name, sizeof name);
            name[0] = (char)(name[0] == 'a' ? 'A' : name[0]);
            snprintf(line, sizeof line, "%s stands next to you.", name);
            say_once(line);
        }
        break;
    case TRAVEL_STOP_HURT:
        say_once("You are hurt, and stop.");
        break;
    case TRAVEL_STOP_ITEMS:
        say_once("Something lies here.");
        break;
    default: // the log said why, or a box, a notice or another level tells it
        break;
    }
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
        say_once("You know no way there.");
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
        say_once(down ? "You know no staircase down here." : "You know no staircase up here.");
        return false;
    }
    const struct game *g = game_state();
    if (x == g->player_x && y == g->player_y) {
        say_once(down ? "You stand on the staircase down." : "You stand on the staircase up.");
        return false;
    }
    return start_travel_to(x, y);
}

bool start_explore(void) {
    if (!may_begin()) return false;
    if (!find_explore_path(&way)) {
        say_once("Nothing left to explore here.");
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
        say_once(walk.kind == WALK_EXPLORE ? "Nothing left to explore here."
                                           : "The way is blocked.");
        stop_walk();
        return;
    }
    struct command step = {};
    step.kind = COMMAND_STEP;
    if (!travel_first_step(&way, &step.dx, &step.dy)) {
        say_once("The way is blocked.");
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
    const int reason = travel_stop_after_step(&before);
    if (moved && !arrived && reason == TRAVEL_GOES_ON) return;
    stop_walk();
    if (!moved && reason == TRAVEL_GOES_ON)
        say_once("The way is blocked.");
    else if (!arrived || reason != TRAVEL_STOP_ITEMS)
        tell_stop(reason, &before);
}
