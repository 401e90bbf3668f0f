/*
 * Carries out one command of the hero and then lets the entities of the level act, if the command
 * spent a turn. Whatever costs a turn calls advance_turn, which sets turn_spent; apply_command
 * clears that flag before the command and reads it after, so refused stairs or a walk into a wall
 * leave the creatures still.
 */
#include "game/turns.h"

#include "game/combat.h"
#include "game/command.h"
#include "game/game_state.h"
#include "game/message_log.h"
#include "game/story.h"

// A turn was spent by the command being applied; at TURN_LIMIT the counter stands still, and
// the turn is spent all the same.
static bool turn_spent;

const char regeneration_line[] = "You regain 1 health point.";

void advance_turn(void) {
    struct game *g = game_state();
    turn_spent = true;
    if (g->turn >= TURN_LIMIT) return;
    g->turn++;
    // The counter has already moved: going from turn 39 to 40 heals a hero at 7 of 10 to 8. At
    // TURN_LIMIT the return above skips this as well.
    if (g->turn % REGENERATION_PERIOD == 0 && g->hp < g->max_hp) {
        log_message("%s", regeneration_line);
        g->hp++;
    }
}

static void step_or_attack(int tx, int ty) {
    struct game *g = game_state();
    struct level *level = current_level();
    if (is_blocked(level, tx, ty)) {
        int occupant = cell_at(level, tx, ty)->entity;
        if (occupant == -1) return; // a wall costs nothing
        advance_turn();
        player_attack(&level->entities[occupant]);
        return;
    }
    advance_turn();
    g->player_x = tx;
    g->player_y = ty;
    // The light is worked out from the hero's new place, so this comes after both coordinates are
    // set.
    reveal_around_player();
}

// The hero arrives on the staircase whether or not a creature stands there.
static void take_stairs(bool down) {
    struct game *g = game_state();
    const struct cell *here = cell_at(current_level(), g->player_x, g->player_y);
    if (down) {
        if (!(here->flags & CELL_STAIRS_DOWN) || g->current_level >= LEVEL_COUNT - 1) {
            log_message("Can't go down here!");
            return;
        }
    } else if (!(here->flags & CELL_STAIRS_UP) || g->current_level <= 0) {
        log_message("Can't go up here!");
        return;
    }
    advance_turn();
    g->current_level += down ? 1 : -1;
    if (g->current_level > g->deepest_level) g->deepest_level = g->current_level;
    const struct level *arrival = current_level();
    // Going down ends on the upward staircase of the level below, going up on the downward one of
    // the level above.
    g->player_x = down ? arrival->up_x : arrival->down_x;
    g->player_y = down ? arrival->up_y : arrival->down_y;
    g->target = -1;
    reveal_around_player();
    log_message("You enter %s.", level_title(g->current_level));
    post_game_event(GAME_EVENT_LEVEL_CHANGED);
}

void apply_command(const struct command *command) {
    struct game *g = game_state();
    turn_spent = false;
    switch (command->kind) {
    case COMMAND_STEP:
        if (command->dx != 0 || command->dy != 0)
            step_or_attack(g->player_x + command->dx, g->player_y + command->dy);
        break;
    case COMMAND_WAIT:
        log_message("You wait.");
        advance_turn();
        break;
    case COMMAND_STAIRS_UP:
        take_stairs(false);
        break;
    case COMMAND_STAIRS_DOWN:
        take_stairs(true);
        break;
    default:
        break;
    }

    if (turn_spent) {
        // The level is asked for again here: after a staircase it is the one arrived at, and its
        // entities take the turn.
        struct level *level = current_level();
        for (int i = 0; i < level->entity_count; i++)
            entity_take_turn(level, &level->entities[i]);
    }
}
