// The one place where commands meet: a key, a click, a pad's button, a walk's step, a replay
// and a test all give the player's commands here, to be recorded, routed to the boxes or the
// rules, and applied.
#pragma once

#include <stdint.h>

#include "game/command.h"

// What an input asks of the views rather than of the game: nothing of it is recorded.
enum view_action {
    VIEW_NONE = 0,
    VIEW_HELP,           // the help box over play or the name entry
    VIEW_CLOSE_HELP,     // back to the mode under the help
    VIEW_HIGH_CONTRAST,  // the next look: high contrast, colour-blind, default (the shell's)
    VIEW_FULLSCREEN,     // the window fullscreen or back (the shell's)
    VIEW_LOOK,           // the look cursor over the map
    VIEW_CLOSE_LOOK,     // back to play
    VIEW_LOOK_MOVE,      // the cursor a cell by (dx, dy)
    VIEW_LOOK_JUMP,      // LOOK_JUMP cells by (dx, dy)
    VIEW_LOOK_TRAVEL,    // travel to the cursor
    VIEW_TRAVEL,         // travel to the staircase of the next key, < or >
    VIEW_EXPLORE,        // walk to the nearest unseen cell
    VIEW_HISTORY,        // the message history over play or the game-over notice
    VIEW_CLOSE_HISTORY,  // back to the mode under the history
    VIEW_HISTORY_ROW,    // the history a row older (dy -1) or newer (dy 1)
    VIEW_HISTORY_PAGE,   // a page
    VIEW_HISTORY_END,    // to its oldest or newest line
    VIEW_HISTORY_SCROLL, // dy rows (the wheel), opening it over play or the game-over notice
    VIEW_TRAVEL_TO,      // travel to the level's cell (x, y) (a click far off)
    VIEW_LOOK_AT,        // the look on the level's cell (x, y) (a right click)
    VIEW_SPEECH,         // speech on or off (the shell's)
    VIEW_SPEECH_STATUS,  // the hero's status said (the shell's)
    VIEW_COPY_SEED,      // the seed of the game in progress to the clipboard (the shell's)
    // The replay viewer's own (the replay window's).
    VIEW_REPLAY_PAUSE,   // pause or go on
    VIEW_REPLAY_FASTER,  // double the speed
    VIEW_REPLAY_SLOWER,  // halve it
    VIEW_REPLAY_STEP,    // one command now
    VIEW_REPLAY_RESTART, // from the start again
    VIEW_REPLAY_END,     // close the viewer
    VIEW_REPLAY_BACK,    // back before the last command
    VIEW_LEVEL_BEFORE,   // to where the hero came to this level, or to the one before
    VIEW_LEVEL_AFTER,    // to where the hero next comes to another level
    VIEW_REPLAY_LAST,    // to the end of the recording
    VIEW_ACTION_COUNT
};

// One input as a device reads it: a command for the game, an action of the views, or both
// empty for an input that asks nothing.
struct play_input {
    struct command command; // kind COMMAND_NONE when the input asks nothing of the game
    int32_t view;           // view_action
    int32_t dx, dy;         // the view's direction or rows (look, history)
    int32_t x, y;           // the level's cell (VIEW_TRAVEL_TO, VIEW_LOOK_AT)
    bool modifier;          // a modifier key alone: Shift on its way to `>` is no key yet
};

// The recorder the session installs: each command about to be applied, with its target
// (command_target). None is installed in a replay or a test that plays without a session.
typedef void (*command_recorder)(int32_t target, const struct command *command);
void set_command_recorder(command_recorder record);

// The frame's own update at `now`, before its input: the oldest log line expires (at most one a
// frame), a pickup box over an emptied square closes.
void update_play(uint32_t now);
// A command of the player's at `now` (a walk's step, a test's): handle_modal_input, then, when
// that left it, handle_play_input. Returns 1 while a box is up after it.
int give_command(const struct command *command, uint32_t now);
// A device's input at `now` (a key, a click, a pad's button): the walks' and the look's first,
// then handle_modal_input and, when that left it, handle_play_input. False when the input is
// the shell's (is_shell_input) and nothing here took it.
bool give_input(const struct play_input *input, uint32_t now);

// The three steps of an input's way, for the callers that take them one by one (the frame
// reads a key again as play reads it, in the frame in which a box closes).
// The look of the window: the shell's own, unless a walk ends first.
bool is_shell_input(const struct play_input *input);
// Walks and the look: a walk under way ends at any input but a modifier; the look takes every
// input while it is up; in play the look, travel and explore keys and a click's travel begin
// theirs. True when the input was theirs.
bool handle_walk_input(const struct play_input *input, uint32_t now);
// The boxes: the history's and the help's own inputs, and a box command to the mode machine
// (recorded; in play only what opens a box). Nonzero while a box is up after it; 0 in play and
// in the frame in which a box closes, when the input goes on to handle_play_input.
int handle_modal_input(const struct play_input *input, uint32_t now);
// Play's half: in play a step, a wait or a staircase, recorded and applied by the rules (the
// creatures act after a spent turn); anything else changes nothing.
void handle_play_input(const struct play_input *input, uint32_t now);
// The tick of the latest command of play that met danger: a creature came into view, the hero
// was hurt on the move (not where it stands and fights), or died. False before any. The devices
// drop what was pressed before it and not yet handled, so that no key carries the hero on.
bool last_danger(uint32_t *at);
// A recorded command to its recorded target at `now`, as the game applied it; recorded nowhere.
void apply_recorded_command(int32_t target, const struct command *command, uint32_t now);
