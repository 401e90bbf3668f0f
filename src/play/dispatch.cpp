/*
 * Passes each input down a fixed chain, shell test, walks and look, boxes, then play, until one
 * stage takes it. give_input runs the whole chain, while give_command enters at the boxes. The
 * stages share ui_mode, which an earlier stage may change before a later one reads it, so their
 * order matters. Commands for the boxes and the rules are recorded just before they are applied,
 * and apply_recorded_command applies them again by target without this chain.
 */
#include "play/dispatch.h"

#include "game/game_state.h"
#include "game/message_log.h"
#include "game/recording.h"
#include "game/travel.h"
#include "game/turns.h"
#include "play/history.h"
#include "play/look.h"
#include "play/modes.h"
#include "play/walks.h"

static command_recorder recorder;

void set_command_recorder(command_recorder record) {
    recorder = record;
}

static void record(int32_t target, const struct command *command) {
    if (recorder) recorder(target, command);
}

// The commands the rules act on in play; the rest are the boxes'.
static bool play_command(int32_t kind) {
    // handle_modal_input leaves these kinds unrecorded in play and handle_play_input records them,
    // so both must use this one test or a command would be recorded twice or not at all.
    return kind == COMMAND_STEP || kind == COMMAND_WAIT || kind == COMMAND_STAIRS_UP ||
           kind == COMMAND_STAIRS_DOWN;
}

void update_play(uint32_t now) {
    expire_messages(now);
    settle_boxes();
}

// met is kept apart from at because tick 0 is a valid time; once set it stays set, and later
// danger only moves at.
static struct {
    bool met;
    uint32_t at;
} danger;

bool last_danger(uint32_t *at) {
    *at = danger.at;
    return danger.met;
}

void handle_play_input(const struct play_input *in, uint32_t now) {
    if (ui_mode != UI_PLAY || !play_command(in->command.kind)) return;
    set_message_time(now);
    record(TO_PLAY, &in->command);
    const struct game *g = game_state();
    static struct travel_snapshot before; // a few bytes per entity, taken at every turn
    // Must come before apply_command: g points at the live game, so the old position, level and
    // health survive only in these copies.
    take_travel_snapshot(&before);
    const int x = g->player_x, y = g->player_y;
    apply_command(&in->command);
    // The level is compared too, since stairs may lead to the same x and y on another level.
    const bool moved = g->player_x != x || g->player_y != y || g->current_level != before.level;
    // Going from 10 health to 7 on a step counts as danger; the same loss while standing still
    // does not, unless a new creature is seen or the game ends.
    if (newly_seen_creature(&before) || (moved && g->hp < before.hp) || ui_mode == UI_GAME_OVER) {
        danger.met = true;
        danger.at = now;
    }
}

int give_command(const struct command *command, uint32_t now) {
    // The zeroed view is VIEW_NONE, so only the command can act. Skipping handle_walk_input
    // matters for a walk's own step, which would otherwise end the walk.
    struct play_input in = {};
    in.command = *command;
    if (!handle_modal_input(&in, now)) handle_play_input(&in, now);
    return ui_mode != UI_PLAY ? 1 : 0;
}

void apply_recorded_command(int32_t target, const struct command *command, uint32_t now) {
    set_message_time(now);
    switch (target) {
    case TO_BOXES:
        apply_box_command(command);
        break;
    case TO_PLAY:
        apply_command(command);
        break;
    case OPEN_HELP:
        open_help();
        break;
    case CLOSE_HELP:
        close_help();
        break;
    }
}

// The look takes every input while it is up; a right click moves it to another cell.
static void look_input(const struct play_input *in) {
    switch (in->view) {
    case VIEW_CLOSE_LOOK:
        close_look();
        break;
    case VIEW_LOOK_MOVE:
        move_look_cursor(in->dx, in->dy, 1);
        break;
    case VIEW_LOOK_JUMP:
        move_look_cursor(in->dx, in->dy, LOOK_JUMP);
        break;
    case VIEW_LOOK_AT:
        open_look_at(in->x, in->y);
        break;
    case VIEW_LOOK_TRAVEL: {
        int x, y;
        // The cell is copied out first, so the travel does not depend on a look that is already
        // closed.
        look_cursor(&x, &y);
        close_look();
        start_travel_to(x, y);
        break;
    }
    default:
        break;
    }
}

// The history's own inputs; a scroll from over play or the game-over notice opens it.
static bool history_input(const struct play_input *in) {
    switch (in->view) {
    case VIEW_HISTORY:
        open_history();
        return true;
    case VIEW_CLOSE_HISTORY:
        close_history();
        return true;
    case VIEW_HISTORY_ROW:
        scroll_history(in->dy);
        return true;
    case VIEW_HISTORY_PAGE:
        scroll_history(in->dy * HISTORY_SHOWN);
        return true;
    case VIEW_HISTORY_END:
        scroll_history(in->dy * HISTORY_ALL_ROWS);
        return true;
    case VIEW_HISTORY_SCROLL:
        if (ui_mode != UI_PLAY && ui_mode != UI_GAME_OVER && ui_mode != UI_HISTORY) return false;
        // Runs at every scroll, also with the history already up, so open_history must bear
        // repeated calls.
        open_history();
        scroll_history(in->dy);
        return true;
    default:
        return false;
    }
}

bool handle_walk_input(const struct play_input *in, uint32_t now) {
    set_message_time(now);
    // Tested before the walk check, so that Shift alone neither ends a walk nor uses up the wait
    // for a staircase key.
    if (in->modifier) return walk_active() || travel_key_awaited(); // Shift on its way to `>`
    if (walk_active()) { // any input ends a walk, and does nothing else
        stop_walk();
        return true;
    }
    if (ui_mode == UI_LOOK) {
        look_input(in);
        return true;
    }
    if (ui_mode != UI_PLAY) return false;
    // A key that is refused here is not lost: it goes on as an ordinary input.
    if (travel_key_awaited() && take_travel_key(in->command.kind)) return true;
    switch (in->view) {
    case VIEW_LOOK:
        open_look();
        return true;
    case VIEW_LOOK_AT:
        open_look_at(in->x, in->y);
        return true;
    case VIEW_TRAVEL:
        await_travel_key();
        return true;
    case VIEW_TRAVEL_TO:
        start_travel_to(in->x, in->y);
        return true;
    case VIEW_EXPLORE:
        start_explore();
        return true;
    default:
        return false;
    }
}

int handle_modal_input(const struct play_input *in, uint32_t now) {
    set_message_time(now);
    if (history_input(in)) return ui_mode != UI_PLAY ? 1 : 0;
    if (in->view == VIEW_HELP) {
        record(OPEN_HELP, &in->command);
        open_help();
        return 1;
    }
    if (in->view == VIEW_CLOSE_HELP) {
        record(CLOSE_HELP, &in->command);
        close_help();
        return ui_mode != UI_PLAY ? 1 : 0;
    }
    // In play the boxes take only what opens a box; a step goes on to play, recorded there.
    const int32_t kind = in->command.kind;
    // Decided before apply_box_command, which may change ui_mode. A wait in play is skipped here
    // and recorded later as TO_PLAY; the same wait over a box is recorded as TO_BOXES.
    if (kind != COMMAND_NONE && (ui_mode != UI_PLAY || !play_command(kind)))
        record(TO_BOXES, &in->command);
    return apply_box_command(&in->command);
}

bool is_shell_input(const struct play_input *in) {
    // During a walk a fullscreen key therefore only stops the walk, and a second press reaches the
    // shell.
    if (in->modifier || walk_active()) return false; // a walk ends first
    return in->view == VIEW_HIGH_CONTRAST || in->view == VIEW_FULLSCREEN ||
           in->view == VIEW_SPEECH || in->view == VIEW_SPEECH_STATUS || in->view == VIEW_COPY_SEED;
}

bool give_input(const struct play_input *in, uint32_t now) {
    if (is_shell_input(in)) return false;
    if (handle_walk_input(in, now)) return true;
    if (!handle_modal_input(in, now)) handle_play_input(in, now);
    return true;
}
