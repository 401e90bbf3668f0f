/*
 * Moves the game between its boxes by changing ui_mode, and carries out what a command means in
 * the box that is up. apply_box_command first handles the general closing command, then chooses by
 * the current mode and calls on the item and new-game functions. The help box covers another mode,
 * which is remembered in a static variable until it closes. settle_boxes closes a pickup box that
 * has run empty, without waiting for a command.
 */
#include "play/modes.h"

#include <string.h>

#include "game/command.h"
#include "game/game_state.h"
#include "game/items.h"
#include "game/message_log.h"
#include "play/history.h"
#include "world/level_gen.h"

// The mode the help box returns to when it closes.
static int32_t mode_before_help = UI_PLAY;

void open_help(void) {
    forget_failed_save();
    mode_before_help = ui_mode;
    ui_mode = UI_HELP;
}

int32_t mode_under_help(void) {
    return mode_before_help;
}

// Changes the remembered mode alone; a caller going back to a snapshot sets ui_mode itself.
void set_mode_under_help(int32_t mode) {
    mode_before_help = mode;
}

void close_help(void) {
    // Without this test, a call with no help up would replace the current mode with a stale one.
    if (ui_mode != UI_HELP) return;
    forget_failed_save();
    ui_mode = mode_before_help;
}

// Only the first letter of a name is raised.
static void edit_name(struct game *g, const struct command *c) {
    size_t len = strnlen(g->player_name, sizeof g->player_name);
    if (c->kind == COMMAND_NAME_LETTER) {
        // The terminator below lands at index PLAYER_NAME_LENGTH at most, so player_name needs one
        // byte more than that.
        if (len >= PLAYER_NAME_LENGTH) return;
        char letter = c->letter;
        // Expects a lower-case letter: 'b' becomes 'B'. A name erased to nothing gets its capital
        // again.
        if (len == 0) letter = (char)(letter - 'a' + 'A');
        g->player_name[len] = letter;
        g->player_name[len + 1] = '\0';
    } else if (c->kind == COMMAND_ERASE_LETTER) {
        if (len > 0) g->player_name[len - 1] = '\0';
    } else if (c->kind == COMMAND_NAME_DONE) {
        // An empty name is accepted too; log_welcome_back has a greeting for it.
        ui_mode = UI_PLAY;
    }
}

// The pickup box over a square with nothing opens only to close at the next frame; the log says
// why no list came.
static void open_box(int32_t kind) {
    if (kind == COMMAND_OPEN_PICKUP) {
        const struct game *g = game_state();
        if (cell_at(current_level(), g->player_x, g->player_y)->item_count <= 0)
            log_message("There is nothing here to pick up.");
        ui_mode = UI_PICKUP;
    } else if (kind == COMMAND_OPEN_DROP)
        ui_mode = UI_DROP;
    else if (kind == COMMAND_OPEN_INVENTORY)
        ui_mode = UI_INVENTORY;
    else if (kind == COMMAND_ASK_QUIT)
        ui_mode = UI_QUIT_CONFIRM;
}

static bool slot_below(const struct command *c, int32_t kind, int count) {
    return c->kind == kind && c->slot >= 0 && c->slot < count;
}

int apply_box_command(const struct command *c) {
    struct game *g = game_state();
    if (ui_mode != UI_QUIT_CONFIRM) forget_failed_save();
    // The excepted modes ignore this command further down: the game-over notice, for one, goes
    // only by COMMAND_ACKNOWLEDGE.
    if (c->kind == COMMAND_CLOSE_BOX && ui_mode != UI_PLAY && ui_mode != UI_GAME_OVER &&
        ui_mode != UI_HELP) {
        ui_mode = UI_PLAY;
        return 0;
    }

    switch (ui_mode) {
    case UI_PLAY:
        open_box(c->kind);
        break;
    case UI_QUIT_CONFIRM:
        if (c->kind == COMMAND_ANSWER_YES)
            quit_requested = 1;
        else if (c->kind == COMMAND_ANSWER_NO)
            ui_mode = UI_PLAY;
        break;
    case UI_NAME_ENTRY:
        edit_name(g, c);
        break;
    case UI_PICKUP: {
        const struct cell *here = cell_at(current_level(), g->player_x, g->player_y);
        if (here->item_count <= 0) {
            ui_mode = UI_PLAY;
            break;
        }
        // Holds the count to the array's size, so that an accepted slot is within the cell's
        // items.
        int count =
            here->item_count < CELL_ITEM_CAPACITY ? (int)here->item_count : (int)CELL_ITEM_CAPACITY;
        // The box stays up after a pickup; if that was the last item, settle_boxes or the next
        // command closes it.
        if (slot_below(c, COMMAND_PICK_UP, count)) pick_up_item(c->slot);
        break;
    }
    case UI_DROP:
        if (slot_below(c, COMMAND_DROP, INVENTORY_SLOTS)) drop_item(c->slot);
        break;
    case UI_INVENTORY:
        if (slot_below(c, COMMAND_USE, INVENTORY_SLOTS)) use_item(c->slot);
        break;
    case UI_BOSS_SLAIN:
        if (c->kind == COMMAND_ACKNOWLEDGE) ui_mode = UI_PLAY;
        break;
    case UI_VICTORY:
    case UI_GAME_OVER:
        if (c->kind == COMMAND_ACKNOWLEDGE) {
            // Set before new_game, so that a mode new_game sets is not overwritten.
            ui_mode = UI_PLAY;
            new_game();
        }
        break;
    default:
        break;
    }
    // A yes to the quit question leaves the mode as it was, so it still returns 1.
    return ui_mode != UI_PLAY ? 1 : 0;
}

void settle_boxes(void) {
    const struct game *g = game_state();
    if (ui_mode == UI_PICKUP && cell_at(current_level(), g->player_x, g->player_y)->item_count <= 0)
        ui_mode = UI_PLAY;
}

int32_t mode_under_views(void) {
    switch (ui_mode) {
    case UI_HELP:
        return mode_under_help();
    case UI_HISTORY:
        return mode_under_history();
    case UI_LOOK:
        // The look needs no remembered mode, as close_look goes back to play.
        return UI_PLAY;
    default:
        return ui_mode;
    }
}

void log_welcome_back(void) {
    const char *name = game_state()->player_name;
    if (name[0])
        log_message("Welcome back, %s.", name);
    else
        log_message("Welcome back.");
}
