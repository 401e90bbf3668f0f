/*
 * Turns key presses into inputs for the rules and the views, lets the player rebind the keys, and
 * words the on-screen texts with the keys as bound. A press is looked up in the player's rows,
 * then in the table's rows that no binding replaced, then in the ranges of digits and letters.
 * bind_key makes the player's rows by copying the table's rows of an action, and refuses a key
 * that would meet another action. The text functions read the same rows, so help and presses
 * agree; names they collect point into the rows and the binding storage, which clear_key_bindings
 * frees for reuse.
 */
#include "ui/input/keys.h"

#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_stdinc.h>
#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include "game/game_state.h"
#include "ui/input/key_names.h"

// key_row.mode beside the ui_mode values: play's own turns, any mode, the direction keys of
// play and the look, and the replay viewer's keys.
enum { PLAY_ONLY = -1, ANY_MODE = -2, STEP_MODES = -3, REPLAY_ROWS = KEYS_OF_REPLAY };

// One key in one mode or set of modes. The player's rows have the same form: bind_key copies a
// table row and replaces its key, shift, alt and name, keeping what it does.
struct key_row {
    int32_t mode;       // the ui_mode it applies in, or one of the sets above
    // An SDL keycode, so it follows the keyboard layout's characters and not the places of the
    // keys.
    SDL_Keycode key;    //
    int8_t shift;       // SHIFT_ANY, NO_SHIFT or WITH_SHIFT
    int8_t alt;         // ALT_ANY, WITH_ALT, WITH_CTL, or NO_ALT (the player's plain keys)
    int32_t command;    // command_kind
    // dy grows downwards: step_down is 0 1, step_up_left is -1 -1.
    int8_t dx, dy;      // COMMAND_STEP, and the views' direction
    int32_t view;       // view_action
    // Rows may share a name, as the four arrow rows do, and a list of keys then shows it once. The
    // digits of the keypad must be spelt "keypad N", since keypad_digit groups them by that form.
    const char *name;   // the key as the help, --help and the manual page name it
    // The word that ties rows together: a binding replaces the keys of the rows with its action.
    // It must hold no blank and no colon, because the lists of actions given to keys_text are
    // split at them.
    const char *action; // what the settings file's key lines call what it does
};

// Every key of the game. The first row that fits is taken. '<' is its own key on some layouts
// and Shift+comma on others; '>' may be Shift+period or Shift+'<'; '?' is Shift+slash on a US
// layout. In the look the direction keys move the cursor (with Shift eight cells). Rows of one
// action do what that action does in their mode: Escape closes whatever box is up, Return
// confirms it, and the key that opens a box closes it.
// clang-format off
// mode             key             shift       alt       command                 dx  dy  view                 name            action
static const struct key_row key_rows[] = {
    {ANY_MODE,        SDLK_F2,        SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_HIGH_CONTRAST,  "F2",           "next_look"},
    {ANY_MODE,        SDLK_F3,        SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_SPEECH,         "F3",           "speech"},
    {ANY_MODE,        SDLK_F4,        SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_SPEECH_STATUS,  "F4",           "speech_status"},
    {ANY_MODE,        SDLK_F11,       SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_FULLSCREEN,     "F11",          "fullscreen"},
    {ANY_MODE,        SDLK_RETURN,    SHIFT_ANY,  WITH_ALT, COMMAND_NONE,           0,  0,  VIEW_FULLSCREEN,     "Alt+Enter",    "fullscreen"},
    {ANY_MODE,        SDLK_KP_ENTER,  SHIFT_ANY,  WITH_ALT, COMMAND_NONE,           0,  0,  VIEW_FULLSCREEN,     "Alt+Enter",    "fullscreen"},
    {UI_PLAY,         SDLK_F1,        SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_HELP,           "F1",           "help"},
    {UI_PLAY,         SDLK_QUESTION,  SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_HELP,           "?",            "help"},
    {UI_PLAY,         SDLK_SLASH,     WITH_SHIFT, ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_HELP,           "?",            "help"},
    {UI_PLAY,         SDLK_COMMA,     NO_SHIFT,   ALT_ANY,  COMMAND_OPEN_PICKUP,    0,  0,  VIEW_NONE,           ",",            "pick_up"},
    {UI_PLAY,         SDLK_d,         SHIFT_ANY,  ALT_ANY,  COMMAND_OPEN_DROP,      0,  0,  VIEW_NONE,           "d",            "drop"},
    {UI_PLAY,         SDLK_i,         SHIFT_ANY,  ALT_ANY,  COMMAND_OPEN_INVENTORY, 0,  0,  VIEW_NONE,           "i",            "inventory"},
    {UI_PLAY,         SDLK_ESCAPE,    SHIFT_ANY,  ALT_ANY,  COMMAND_ASK_QUIT,       0,  0,  VIEW_NONE,           "Escape",       "quit"},
    {UI_PLAY,         SDLK_q,         SHIFT_ANY,  ALT_ANY,  COMMAND_ASK_QUIT,       0,  0,  VIEW_NONE,           "q",            "quit"},
    {UI_PLAY,         SDLK_x,         SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_LOOK,           "x",            "look"},
    {UI_PLAY,         SDLK_t,         SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_TRAVEL,         "t",            "travel"},
    {UI_PLAY,         SDLK_o,         SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_EXPLORE,        "o",            "explore"},
    {UI_PLAY,         SDLK_m,         SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_HISTORY,        "m",            "history"},
    {UI_PLAY,         SDLK_p,         SHIFT_ANY,  WITH_CTL, COMMAND_NONE,           0,  0,  VIEW_HISTORY,        "Ctrl+P",       "history"},
    {UI_GAME_OVER,    SDLK_m,         SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_HISTORY,        "m",            "history"},
    {UI_GAME_OVER,    SDLK_p,         SHIFT_ANY,  WITH_CTL, COMMAND_NONE,           0,  0,  VIEW_HISTORY,        "Ctrl+P",       "history"},
    {STEP_MODES,      SDLK_h,         SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           -1, 0,  VIEW_NONE,           "h",            "step_left"},
    {STEP_MODES,      SDLK_j,         SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           0,  1,  VIEW_NONE,           "j",            "step_down"},
    {STEP_MODES,      SDLK_k,         SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           0,  -1, VIEW_NONE,           "k",            "step_up"},
    {STEP_MODES,      SDLK_l,         SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           1,  0,  VIEW_NONE,           "l",            "step_right"},
    {STEP_MODES,      SDLK_LEFT,      SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           -1, 0,  VIEW_NONE,           "arrows",       "step_left"},
    {STEP_MODES,      SDLK_RIGHT,     SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           1,  0,  VIEW_NONE,           "arrows",       "step_right"},
    {STEP_MODES,      SDLK_UP,        SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           0,  -1, VIEW_NONE,           "arrows",       "step_up"},
    {STEP_MODES,      SDLK_DOWN,      SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           0,  1,  VIEW_NONE,           "arrows",       "step_down"},
    {STEP_MODES,      SDLK_KP_1,      SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           -1, 1,  VIEW_NONE,           "keypad 1",     "step_down_left"},
    {STEP_MODES,      SDLK_KP_2,      SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           0,  1,  VIEW_NONE,           "keypad 2",     "step_down"},
    {STEP_MODES,      SDLK_KP_3,      SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           1,  1,  VIEW_NONE,           "keypad 3",     "step_down_right"},
    {STEP_MODES,      SDLK_KP_4,      SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           -1, 0,  VIEW_NONE,           "keypad 4",     "step_left"},
    {STEP_MODES,      SDLK_KP_6,      SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           1,  0,  VIEW_NONE,           "keypad 6",     "step_right"},
    {STEP_MODES,      SDLK_KP_7,      SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           -1, -1, VIEW_NONE,           "keypad 7",     "step_up_left"},
    {STEP_MODES,      SDLK_KP_8,      SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           0,  -1, VIEW_NONE,           "keypad 8",     "step_up"},
    {STEP_MODES,      SDLK_KP_9,      SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           1,  -1, VIEW_NONE,           "keypad 9",     "step_up_right"},
    {PLAY_ONLY,       SDLK_LESS,      NO_SHIFT,   ALT_ANY,  COMMAND_STAIRS_UP,      0,  0,  VIEW_NONE,           "<",            "stairs_up"},
    {PLAY_ONLY,       SDLK_LESS,      WITH_SHIFT, ALT_ANY,  COMMAND_STAIRS_DOWN,    0,  0,  VIEW_NONE,           ">",            "stairs_down"},
    {PLAY_ONLY,       SDLK_COMMA,     WITH_SHIFT, ALT_ANY,  COMMAND_STAIRS_UP,      0,  0,  VIEW_NONE,           "<",            "stairs_up"},
    {PLAY_ONLY,       SDLK_PERIOD,    WITH_SHIFT, ALT_ANY,  COMMAND_STAIRS_DOWN,    0,  0,  VIEW_NONE,           ">",            "stairs_down"},
    {PLAY_ONLY,       SDLK_PERIOD,    NO_SHIFT,   ALT_ANY,  COMMAND_WAIT,           0,  0,  VIEW_NONE,           ".",            "wait"},
    {PLAY_ONLY,       SDLK_KP_5,      SHIFT_ANY,  ALT_ANY,  COMMAND_WAIT,           0,  0,  VIEW_NONE,           "keypad 5",     "wait"},
    {UI_NAME_ENTRY,   SDLK_F1,        SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_HELP,           "F1",           "help"},
    {UI_NAME_ENTRY,   SDLK_QUESTION,  SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_HELP,           "?",            "help"},
    {UI_NAME_ENTRY,   SDLK_SLASH,     WITH_SHIFT, ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_HELP,           "?",            "help"},
    {UI_NAME_ENTRY,   SDLK_ESCAPE,    SHIFT_ANY,  ALT_ANY,  COMMAND_CLOSE_BOX,      0,  0,  VIEW_NONE,           "Escape",       "close"},
    {UI_NAME_ENTRY,   SDLK_BACKSPACE, SHIFT_ANY,  ALT_ANY,  COMMAND_ERASE_LETTER,   0,  0,  VIEW_NONE,           "Backspace",    "erase"},
    {UI_NAME_ENTRY,   SDLK_RETURN,    SHIFT_ANY,  ALT_ANY,  COMMAND_NAME_DONE,      0,  0,  VIEW_NONE,           "Return",       "confirm"},
    {UI_QUIT_CONFIRM, SDLK_ESCAPE,    SHIFT_ANY,  ALT_ANY,  COMMAND_CLOSE_BOX,      0,  0,  VIEW_NONE,           "Escape",       "close"},
    {UI_QUIT_CONFIRM, SDLK_y,         SHIFT_ANY,  ALT_ANY,  COMMAND_ANSWER_YES,     0,  0,  VIEW_NONE,           "y",            "yes"},
    {UI_QUIT_CONFIRM, SDLK_n,         SHIFT_ANY,  ALT_ANY,  COMMAND_ANSWER_NO,      0,  0,  VIEW_NONE,           "n",            "no"},
    {UI_PICKUP,       SDLK_ESCAPE,    SHIFT_ANY,  ALT_ANY,  COMMAND_CLOSE_BOX,      0,  0,  VIEW_NONE,           "Escape",       "close"},
    {UI_DROP,         SDLK_ESCAPE,    SHIFT_ANY,  ALT_ANY,  COMMAND_CLOSE_BOX,      0,  0,  VIEW_NONE,           "Escape",       "close"},
    {UI_INVENTORY,    SDLK_ESCAPE,    SHIFT_ANY,  ALT_ANY,  COMMAND_CLOSE_BOX,      0,  0,  VIEW_NONE,           "Escape",       "close"},
    {UI_INVENTORY,    SDLK_i,         SHIFT_ANY,  ALT_ANY,  COMMAND_CLOSE_BOX,      0,  0,  VIEW_NONE,           "i",            "inventory"},
    {UI_BOSS_SLAIN,   SDLK_ESCAPE,    SHIFT_ANY,  ALT_ANY,  COMMAND_CLOSE_BOX,      0,  0,  VIEW_NONE,           "Escape",       "close"},
    {UI_BOSS_SLAIN,   SDLK_RETURN,    SHIFT_ANY,  ALT_ANY,  COMMAND_ACKNOWLEDGE,    0,  0,  VIEW_NONE,           "Return",       "confirm"},
    {UI_VICTORY,      SDLK_ESCAPE,    SHIFT_ANY,  ALT_ANY,  COMMAND_CLOSE_BOX,      0,  0,  VIEW_NONE,           "Escape",       "close"},
    {UI_VICTORY,      SDLK_RETURN,    SHIFT_ANY,  ALT_ANY,  COMMAND_ACKNOWLEDGE,    0,  0,  VIEW_NONE,           "Return",       "confirm"},
    {UI_GAME_OVER,    SDLK_RETURN,    SHIFT_ANY,  ALT_ANY,  COMMAND_ACKNOWLEDGE,    0,  0,  VIEW_NONE,           "Return",       "confirm"},
    {UI_HELP,         SDLK_ESCAPE,    SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_CLOSE_HELP,     "Escape",       "close"},
    {UI_HELP,         SDLK_RETURN,    SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_CLOSE_HELP,     "Return",       "confirm"},
    {UI_HELP,         SDLK_KP_ENTER,  SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_CLOSE_HELP,     "keypad Enter", "confirm"},
    {UI_HELP,         SDLK_F1,        SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_CLOSE_HELP,     "F1",           "help"},
    {UI_HELP,         SDLK_QUESTION,  SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_CLOSE_HELP,     "?",            "help"},
    {UI_HELP,         SDLK_SLASH,     WITH_SHIFT, ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_CLOSE_HELP,     "?",            "help"},
    {UI_HELP,         SDLK_c,         SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_COPY_SEED,      "c",            "copy_seed"},
    {UI_HISTORY,      SDLK_ESCAPE,    SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_CLOSE_HISTORY,  "Escape",       "close"},
    {UI_HISTORY,      SDLK_RETURN,    SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_CLOSE_HISTORY,  "Return",       "confirm"},
    {UI_HISTORY,      SDLK_KP_ENTER,  SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_CLOSE_HISTORY,  "keypad Enter", "confirm"},
    {UI_HISTORY,      SDLK_m,         SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_CLOSE_HISTORY,  "m",            "history"},
    {UI_HISTORY,      SDLK_p,         SHIFT_ANY,  WITH_CTL, COMMAND_NONE,           0,  0,  VIEW_CLOSE_HISTORY,  "Ctrl+P",       "history"},
    {UI_HISTORY,      SDLK_UP,        SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  -1, VIEW_HISTORY_ROW,    "arrows",       "history_up"},
    {UI_HISTORY,      SDLK_k,         SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  -1, VIEW_HISTORY_ROW,    "k",            "history_up"},
    {UI_HISTORY,      SDLK_KP_8,      SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  -1, VIEW_HISTORY_ROW,    "keypad 8",     "history_up"},
    {UI_HISTORY,      SDLK_DOWN,      SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  1,  VIEW_HISTORY_ROW,    "arrows",       "history_down"},
    {UI_HISTORY,      SDLK_j,         SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  1,  VIEW_HISTORY_ROW,    "j",            "history_down"},
    {UI_HISTORY,      SDLK_KP_2,      SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  1,  VIEW_HISTORY_ROW,    "keypad 2",     "history_down"},
    {UI_HISTORY,      SDLK_PAGEUP,    SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  -1, VIEW_HISTORY_PAGE,   "Page Up",      "history_page_up"},
    {UI_HISTORY,      SDLK_KP_9,      SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  -1, VIEW_HISTORY_PAGE,   "keypad 9",     "history_page_up"},
    {UI_HISTORY,      SDLK_PAGEDOWN,  SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  1,  VIEW_HISTORY_PAGE,   "Page Down",    "history_page_down"},
    {UI_HISTORY,      SDLK_KP_3,      SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  1,  VIEW_HISTORY_PAGE,   "keypad 3",     "history_page_down"},
    {UI_HISTORY,      SDLK_HOME,      SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  -1, VIEW_HISTORY_END,    "Home",         "history_top"},
    {UI_HISTORY,      SDLK_KP_7,      SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  -1, VIEW_HISTORY_END,    "keypad 7",     "history_top"},
    {UI_HISTORY,      SDLK_END,       SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  1,  VIEW_HISTORY_END,    "End",          "history_bottom"},
    {UI_HISTORY,      SDLK_KP_1,      SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  1,  VIEW_HISTORY_END,    "keypad 1",     "history_bottom"},
    {UI_LOOK,         SDLK_ESCAPE,    SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_CLOSE_LOOK,     "Escape",       "close"},
    {UI_LOOK,         SDLK_x,         SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_CLOSE_LOOK,     "x",            "look"},
    {UI_LOOK,         SDLK_RETURN,    SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_LOOK_TRAVEL,    "Return",       "confirm"},
    {UI_LOOK,         SDLK_KP_ENTER,  SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_LOOK_TRAVEL,    "keypad Enter", "confirm"},
    {REPLAY_ROWS,     SDLK_ESCAPE,    SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_REPLAY_END,     "Escape",       "replay_end"},
    {REPLAY_ROWS,     SDLK_SPACE,     SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_REPLAY_PAUSE,   "Space",        "replay_pause"},
    {REPLAY_ROWS,     SDLK_PLUS,      SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_REPLAY_FASTER,  "+",            "replay_faster"},
    {REPLAY_ROWS,     SDLK_KP_PLUS,   SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_REPLAY_FASTER,  "keypad +",     "replay_faster"},
    {REPLAY_ROWS,     SDLK_EQUALS,    WITH_SHIFT, ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_REPLAY_FASTER,  "Shift+=",      "replay_faster"},
    {REPLAY_ROWS,     SDLK_MINUS,     SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_REPLAY_SLOWER,  "-",            "replay_slower"},
    {REPLAY_ROWS,     SDLK_KP_MINUS,  SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_REPLAY_SLOWER,  "keypad -",     "replay_slower"},
    {REPLAY_ROWS,     SDLK_PERIOD,    WITH_SHIFT, ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_LEVEL_AFTER,    ">",            "replay_level_after"},
    {REPLAY_ROWS,     SDLK_LESS,      WITH_SHIFT, ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_LEVEL_AFTER,    ">",            "replay_level_after"},
    {REPLAY_ROWS,     SDLK_GREATER,   SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_LEVEL_AFTER,    ">",            "replay_level_after"},
    {REPLAY_ROWS,     SDLK_PAGEDOWN,  SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_LEVEL_AFTER,    "Page Down",    "replay_level_after"},
    {REPLAY_ROWS,     SDLK_COMMA,     WITH_SHIFT, ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_LEVEL_BEFORE,   "<",            "replay_level_before"},
    {REPLAY_ROWS,     SDLK_LESS,      NO_SHIFT,   ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_LEVEL_BEFORE,   "<",            "replay_level_before"},
    {REPLAY_ROWS,     SDLK_PAGEUP,    SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_LEVEL_BEFORE,   "Page Up",      "replay_level_before"},
    {REPLAY_ROWS,     SDLK_COMMA,     NO_SHIFT,   ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_REPLAY_BACK,    ",",            "replay_back"},
    {REPLAY_ROWS,     SDLK_BACKSPACE, SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_REPLAY_BACK,    "Backspace",    "replay_back"},
    {REPLAY_ROWS,     SDLK_END,       SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_REPLAY_LAST,    "End",          "replay_last"},
    {REPLAY_ROWS,     SDLK_KP_1,      SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_REPLAY_LAST,    "keypad 1",     "replay_last"},
    {REPLAY_ROWS,     SDLK_PERIOD,    SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_REPLAY_STEP,    ".",            "replay_step"},
    {REPLAY_ROWS,     SDLK_KP_PERIOD, SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_REPLAY_STEP,    "keypad .",     "replay_step"},
    {REPLAY_ROWS,     SDLK_HOME,      SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_REPLAY_RESTART, "Home",         "replay_restart"},
    {REPLAY_ROWS,     SDLK_KP_7,      SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_REPLAY_RESTART, "keypad 7",     "replay_restart"},
};
// clang-format on

enum { KEY_ROW_COUNT = sizeof key_rows / sizeof key_rows[0] };

// The player's bindings: rows of their own, looked at before the table's, and the table's rows
// that a binding took the place of.
enum {
    BINDING_CAPACITY = 128,   // key lines kept
    BOUND_ROW_CAPACITY = 512, // a binding is a row for each mode its action works in, per form
};
// Searched from the start, so of two rows that fit a press the one bound earlier wins.
static struct key_row bound_rows[BOUND_ROW_CAPACITY];
static int bound_row_count;
// By the row's place in key_rows. A dropped row no longer answers presses or appears in key lists,
// but bind_key still copies from it, so an action can be bound again after losing its keys.
static bool row_dropped[KEY_ROW_COUNT];
// The name fields of bound_rows point in here, so a slot must keep its text for as long as rows of
// its binding are in use.
static char binding_names[BINDING_CAPACITY][KEY_NAME_SIZE];
// The strings are the table's own, one for each accepted binding; an action bound twice stands
// here twice.
static const char *bound_actions[BINDING_CAPACITY]; // the actions a binding changed
static int binding_count;

// The numbered lines of the pickup, drop and use boxes.
enum { SLOT_KEYS = 8 };

// Whether a press with these modifiers is the row's key. The alt field covers Ctrl as well:
// ALT_ANY lets both through, NO_ALT lets neither, and a row that asks for Ctrl or for Alt does not
// mind the other being held too. Alt+Enter therefore also fits a Return row with ALT_ANY, and
// toggles fullscreen because its row stands earlier in the table.
static bool row_fits(const struct key_row *row, SDL_Keycode key, bool shift, bool alt, bool ctrl) {
    if (row->key != key) return false;
    if (row->shift == NO_SHIFT && shift) return false;
    if (row->shift == WITH_SHIFT && !shift) return false;
    if (row->alt == WITH_CTL) return ctrl;
    if (row->alt == NO_ALT) return !ctrl && !alt;
    return row->alt != WITH_ALT || alt;
}

// Whether a row's mode, which may be one of the sets, covers the mode that is up. The direct
// comparison comes first and also takes the replay's rows in the replay.
static bool row_in_mode(int32_t row_mode, int32_t mode) {
    if (row_mode == mode) return true;
    if (mode == KEYS_OF_REPLAY) return row_mode == ANY_MODE; // F11 and Alt+Enter
    if (row_mode == ANY_MODE) return true;
    if (row_mode == PLAY_ONLY) return mode == UI_PLAY;
    // The look shares the direction rows of play; row_input turns their steps into cursor moves.
    return row_mode == STEP_MODES && (mode == UI_PLAY || mode == UI_LOOK);
}

// A row's input; in the look a step moves the cursor instead, eight cells with Shift.
static struct play_input row_input(const struct key_row *row, int32_t mode, bool shift) {
    // The direction is put both in the command and beside the view action, since a step reads the
    // first and the history rows read the second.
    struct play_input in = {};
    in.command.kind = row->command;
    in.command.dx = row->dx;
    in.command.dy = row->dy;
    in.view = row->view;
    in.dx = row->dx;
    in.dy = row->dy;
    if (mode == UI_LOOK && row->command == COMMAND_STEP) {
        // The command is cleared so that moving the cursor gives the rules no step; the direction
        // stays in in.dx and in.dy for the view.
        in.command = {};
        in.view = shift ? VIEW_LOOK_JUMP : VIEW_LOOK_MOVE;
    }
    return in;
}

// The boxes' keys that are ranges rather than rows: the numbered lines and the name's letters.
static bool range_key(SDL_Keycode key, int32_t mode, struct play_input *in) {
    // The modes with numbered lines and the command a digit gives there.
    static const int32_t slot_commands[][2] = {
        {UI_PICKUP,    COMMAND_PICK_UP},
        {UI_DROP,      COMMAND_DROP   },
        {UI_INVENTORY, COMMAND_USE    },
    };
    for (const auto &row : slot_commands) {
        // The digits' keycodes follow one another, so the keys 1 to 8 give slots 0 to 7: key 3 is
        // slot 2. Key 9 is past the range and asks nothing.
        if (row[0] == mode && key >= SDLK_1 && key < SDLK_1 + SLOT_KEYS) {
            in->command.kind = row[1];
            in->command.slot = (int32_t)(key - SDLK_1);
            return true;
        }
    }
    if (mode == UI_NAME_ENTRY && key >= SDLK_a && key <= SDLK_z) {
        in->command.kind = COMMAND_NAME_LETTER;
        // SDL gives a letter's keycode in lower case whether or not Shift is held, so the letter
        // passed on is lower case.
        in->command.letter = (char)key;
        return true;
    }
    return false;
}

// Keys that come as presses of their own on the way to a combination: Shift+comma arrives as a
// Shift press and then a comma press.
static bool modifier_key(SDL_Keycode key) {
    return key == SDLK_LSHIFT || key == SDLK_RSHIFT || key == SDLK_LCTRL || key == SDLK_RCTRL ||
           key == SDLK_LALT || key == SDLK_RALT || key == SDLK_LGUI || key == SDLK_RGUI ||
           key == SDLK_MODE || key == SDLK_CAPSLOCK;
}

// The input of a press with the player's bindings (`bound`) or the table alone.
static struct play_input press_input(SDL_Keycode key, uint16_t mod, int32_t mode, bool bound) {
    // Starts as an empty input, which is what a key without a meaning in this mode returns.
    struct play_input in = {};
    if (modifier_key(key)) {
        // Marked so that a caller can tell a modifier on its own from a key that means nothing
        // here.
        in.modifier = true;
        return in;
    }
    const bool shift = (mod & KMOD_SHIFT) != 0;
    const bool alt = (mod & KMOD_ALT) != 0;
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    // The player's rows come before the table's. With `bound` false the loop is not entered.
    for (int k = 0; bound && k < bound_row_count; k++)
        if (row_in_mode(bound_rows[k].mode, mode) &&
            row_fits(&bound_rows[k], key, shift, alt, ctrl))
            return row_input(&bound_rows[k], mode, shift);
    // Dropped rows are passed over only when the bindings count, so the defaults stay whole for
    // default_key_input whatever the player has bound.
    for (int k = 0; k < KEY_ROW_COUNT; k++)
        if (!(bound && row_dropped[k]) && row_in_mode(key_rows[k].mode, mode) &&
            row_fits(&key_rows[k], key, shift, alt, ctrl))
            return row_input(&key_rows[k], mode, shift);
    // The ranges come last, so a row on one of their keys would hide it; bind_key refuses such
    // rows through hidden_range. When no range fits either, `in` stays empty.
    if (mode != KEYS_OF_REPLAY) range_key(key, mode, &in);
    return in;
}

// The keyboard's reading of a press, with the player's bindings in force.
struct play_input key_press_input(SDL_Keycode key, uint16_t mod, int32_t mode) {
    return press_input(key, mod, mode, true);
}

// The reading without bindings, for callers that use a key as a fixed sign for an action, as the
// gamepad's button table does.
struct play_input default_key_input(SDL_Keycode key, uint16_t mod, int32_t mode) {
    return press_input(key, mod, mode, false);
}

struct play_input read_key(const SDL_Event *event, int32_t mode) {
    // A missing event and events other than key presses give the empty input. A held key's repeats
    // are key presses too and are read like the first.
    if (!event || event->type != SDL_KEYDOWN) return {};
    return key_press_input(event->key.keysym.sym, event->key.keysym.mod, mode);
}

// The count of the table's own rows, without the player's; the bound for the `k` of key_table_row
// and key_table_action.
int key_table_rows(void) {
    return (int)(sizeof key_rows / sizeof key_rows[0]);
}

const char *key_table_row(int k, int32_t *mode) {
    // Out of range gives null and leaves *mode as it was. Otherwise *mode is the row's field as it
    // stands, which may be a set such as STEP_MODES and not a ui_mode.
    if (k < 0 || k >= key_table_rows()) return nullptr;
    *mode = key_rows[k].mode;
    return key_rows[k].name;
}

// Both rows fit one press of one key.
static bool rows_meet(const struct key_row *a, const struct key_row *b) {
    if (a->key != b->key) return false;
    // Tries the eight combinations of Shift, Alt and Ctrl. Comma with NO_SHIFT and comma with
    // WITH_SHIFT never fit the same one, so they can serve two actions; a row with SHIFT_ANY would
    // meet both.
    for (int held = 0; held < 8; held++) {
        const bool shift = held & 1, alt = held & 2, ctrl = held & 4;
        if (row_fits(a, a->key, shift, alt, ctrl) && row_fits(b, a->key, shift, alt, ctrl))
            return true;
    }
    return false;
}

// The modes a key_row.mode names, each tried in turn.
static bool modes_meet(int32_t a, int32_t b) {
    // The replay is asked about on its own, beside the loop over the ui_mode values. As an example
    // of the loop, STEP_MODES and UI_LOOK meet in the look, while UI_PICKUP and UI_DROP meet
    // nowhere.
    if (row_in_mode(a, KEYS_OF_REPLAY) && row_in_mode(b, KEYS_OF_REPLAY)) return true;
    for (int32_t mode = 0; mode < UI_MODE_COUNT; mode++)
        if (row_in_mode(a, mode) && row_in_mode(b, mode)) return true;
    return false;
}

// A range of keys a new row would hide in a mode it shares: the names of the boxes' numbered
// lines and the name entry's letters; null when none.
static const char *hidden_range(const struct key_row *row) {
    // A row that needs Ctrl or Alt leaves the plain key to the range, so it hides nothing.
    const bool plain = row->alt == ALT_ANY || row->alt == NO_ALT;
    // Binding "close" to 3 is refused here: that action works in the pickup box, where 3 takes the
    // third line.
    if (plain && row->key >= SDLK_1 && row->key < SDLK_1 + SLOT_KEYS &&
        (modes_meet(row->mode, UI_PICKUP) || modes_meet(row->mode, UI_DROP) ||
         modes_meet(row->mode, UI_INVENTORY)))
        return "the boxes' numbered lines";
    // Binding "help" to y is refused here, because the help key also works in the name entry,
    // where y is a letter to type.
    if (plain && row->key >= SDLK_a && row->key <= SDLK_z && modes_meet(row->mode, UI_NAME_ENTRY))
        return "the letters of the name";
    return nullptr;
}

// The row of another action that `row` would meet, the player's before the table's; null when
// none.
static const struct key_row *clashing_row(const struct key_row *row) {
    for (int k = 0; k < bound_row_count; k++) {
        const struct key_row *r = &bound_rows[k];
        // Rows of the same action may overlap, since whichever is found first does the same thing
        // in a mode.
        if (r->key == row->key && strcmp(r->action, row->action) != 0 &&
            modes_meet(r->mode, row->mode) && rows_meet(r, row))
            return r;
    }
    for (int k = 0; k < KEY_ROW_COUNT; k++) {
        const struct key_row *r = &key_rows[k];
        // A dropped row no longer holds its key, so a key becomes free for others once its action
        // has been bound elsewhere.
        if (r->key == row->key && !row_dropped[k] && strcmp(r->action, row->action) != 0 &&
            modes_meet(r->mode, row->mode) && rows_meet(r, row))
            return r;
    }
    return nullptr;
}

// The table's name for an action, or null when no row has it.
static const char *action_named(const char *action) {
    // Gives back the table's own string, not the caller's, so that the pointer can be kept after
    // the caller's text is gone.
    for (const struct key_row &row : key_rows)
        if (strcmp(row.action, action) == 0) return row.action;
    return nullptr;
}

// Back to the table alone. The old rows and names stay in memory beyond the counts and are
// overwritten by later bindings, so key names collected before this must not be kept.
void clear_key_bindings(void) {
    bound_row_count = 0;
    binding_count = 0;
    memset(row_dropped, 0, sizeof row_dropped);
}

// Binds a key to an action, beside its present keys with `add`, in their place without. The checks
// are done on a local copy of the new rows and the shared tables change only after the last of
// them, so a refusal returns 0 with the reason in `why` and leaves the bindings as they were.
int bind_key(const char *action, const char *key_name, bool add, char *why, size_t why_size) {
    const char *known = action_named(action);
    if (!known) {
        snprintf(why, why_size, "no action is called %.24s", action);
        return 0;
    }
    struct key_form forms[KEY_FORMS];
    // A name too long for its slot in binding_names counts as no key; otherwise it would be stored
    // cut short.
    const int form_count = strlen(key_name) < KEY_NAME_SIZE ? key_forms(key_name, forms) : 0;
    if (form_count == 0) {
        // The help names the four direction keys together as "arrows", so a player may well write
        // that word; the reason then says what to write instead.
        if (SDL_strcasecmp(key_name, "arrows") == 0)
            snprintf(why, why_size, "arrows are four keys: Up, Down, Left and Right");
        else
            snprintf(why, why_size, "%.24s is no key the game knows", key_name);
        return 0;
    }
    if (binding_count == BINDING_CAPACITY) {
        snprintf(why, why_size, "more than %d key lines", BINDING_CAPACITY);
        return 0;
    }
    // The new rows: each form of the key in each mode the action works in, as it works there.
    struct key_row rows[BOUND_ROW_CAPACITY];
    int row_count = 0;
    for (int k = 0; k < KEY_ROW_COUNT; k++) {
        const struct key_row *r = &key_rows[k];
        if (strcmp(r->action, known) != 0) continue;
        // Table rows that differ only in their key are one use of the action and are copied once.
        // step_left has h, Left and keypad 4 but gives one row for a key of one form; help does
        // something in play, the name entry and the help itself, and gives three.
        bool seen = false;
        for (int e = 0; e < k && !seen; e++)
            seen = strcmp(key_rows[e].action, known) == 0 && key_rows[e].mode == r->mode &&
                   key_rows[e].command == r->command && key_rows[e].view == r->view &&
                   key_rows[e].dx == r->dx && key_rows[e].dy == r->dy;
        // A key with several forms gets a row for each: "?" is the question mark key and
        // Shift+slash, so binding it to help makes 3 x 2 = 6 rows.
        for (int f = 0; f < form_count && !seen; f++) {
            if (row_count == BOUND_ROW_CAPACITY) break;
            struct key_row *row = &rows[row_count++];
            *row = *r;
            row->key = forms[f].key;
            row->shift = forms[f].shift;
            row->alt = forms[f].alt;
            // Points at the slot the name will have if the binding is accepted; the text is
            // written there only after the checks.
            row->name = binding_names[binding_count];
        }
    }
    if (bound_row_count + row_count > BOUND_ROW_CAPACITY) {
        snprintf(why, why_size, "too many keys are bound");
        return 0;
    }
    // The new rows are checked one by one against the ranges and the other actions' rows, in the
    // modes where they would apply; one conflict refuses the whole binding.
    for (int k = 0; k < row_count; k++) {
        if (const char *range = hidden_range(&rows[k])) {
            snprintf(why, why_size, "%s would hide %s", key_name, range);
            return 0;
        }
        if (const struct key_row *other = clashing_row(&rows[k])) {
            snprintf(why, why_size, "%s is the key of %s (%s)", key_name, other->action,
                     other->name);
            return 0;
        }
    }
    if (!add) { // the action's keys until now give way
        // This takes away the action's table keys in the modes it works in, not just in one:
        // binding quit to Escape frees q.
        for (int k = 0; k < KEY_ROW_COUNT; k++)
            if (strcmp(key_rows[k].action, known) == 0) row_dropped[k] = true;
        // Closes the gaps in place. The order of the rows that stay is kept, because the first
        // that fits a press is taken.
        int kept = 0;
        for (int k = 0; k < bound_row_count; k++)
            if (strcmp(bound_rows[k].action, known) != 0) bound_rows[kept++] = bound_rows[k];
        bound_row_count = kept;
    }
    snprintf(binding_names[binding_count], KEY_NAME_SIZE, "%s", key_name);
    // The count moves on only here, so a refused binding leaves its name slot to the next. Added
    // keys are recorded as well, since they too change what the texts should say.
    bound_actions[binding_count++] = known;
    memcpy(bound_rows + bound_row_count, rows, row_count * sizeof rows[0]);
    bound_row_count += row_count;
    return 1;
}

// The ready sets: each a list of key lines, read before the player's own. Without a keypad the
// diagonals are y u b n beside h j k l; with the left hand alone, the keys around W A S D
// (q w e, a d, z x c step, s waits), the look and drop move aside to b and v.
// set         key lines
static const struct {
    const char *name;
    // The order matters, since each line is checked against the keys in force at that point. In
    // left_hand, quit, drop and look are bound first without '+', which frees q, d and x for the
    // steps that follow; placed later, those steps would be refused.
    const char *lines[16][2]; // action, key; a '+' before the action adds the key
} key_sets[] = {
    {"laptop",
     {{"+step_up_left", "y"},
      {"+step_up_right", "u"},
      {"+step_down_left", "b"},
      {"+step_down_right", "n"}}},
    {"left_hand",
     {{"quit", "Escape"},
      {"drop", "v"},
      {"look", "b"},
      {"+step_up_left", "q"},
      {"+step_up", "w"},
      {"+step_up_right", "e"},
      {"+step_left", "a"},
      {"+wait", "s"},
      {"+step_right", "d"},
      {"+step_down_left", "z"},
      {"+step_down", "x"},
      {"+step_down_right", "c"},
      {"+stairs_up", "r"},
      {"+stairs_down", "f"},
      {"+pick_up", "g"},
      {"+inventory", "Tab"}}    },
};

// Binds a set's lines through bind_key as if the player had written them. At the first refused
// line it stops with that line's reason in `why`, and the lines before it stay bound.
int bind_key_set(const char *set, char *why, size_t why_size) {
    for (const auto &s : key_sets) {
        if (strcmp(s.name, set) != 0) continue;
        for (const auto &line : s.lines) {
            // A shorter set ends at its first empty pair. left_hand fills the sixteen places, so
            // there the array's own end stops the loop.
            if (!line[0]) break;
            const bool add = line[0][0] == '+';
            // `add` is 1 when there is a '+', so adding it to the pointer steps over the sign and
            // leaves the bare action name.
            if (!bind_key(line[0] + add, line[1], add, why, why_size)) return 0;
        }
        return 1;
    }
    snprintf(why, why_size, "no set of keys is called %.24s (laptop or left_hand)", set);
    return 0;
}

// `word` is one of the blank-separated words of `words`.
static bool word_in(const char *words, const char *word) {
    const size_t length = strlen(word);
    // A hit inside a longer name is passed over and the search goes on: step_down is found in
    // step_down_left but is followed by '_', so it is no word there. Colons part words as blanks
    // do, for lists like "travel:stairs_up stairs_down".
    for (const char *at = words; (at = strstr(at, word)); at += length)
        if ((at == words || at[-1] == ' ' || at[-1] == ':') &&
            (at[length] == ' ' || at[length] == ':' || !at[length]))
            return true;
    return false;
}

// The accepted key lines, including those of a ready set; not the number of rows made from them.
int key_binding_count(void) {
    return binding_count;
}

// Whether a binding touched an action of this list. The texts use it to stay exactly as written
// for actions whose keys were left alone.
bool keys_rebound(const char *actions) {
    for (int k = 0; k < binding_count; k++)
        if (word_in(actions, bound_actions[k])) return true;
    return false;
}

// Appends `part` to `out` after `separator` (none before the first part).
static void put_part(char *out, size_t size, const char *separator, const char *part) {
    // `out` must already hold a string, if only an empty one. A part that does not fit is cut at
    // the buffer's end.
    const size_t used = strlen(out);
    snprintf(out + used, size - used, "%s%s", used ? separator : "", part);
}

// One action's keys in `mode` as named, in the table's order and then the player's, each once.
static int action_key_names(const char *action, int32_t mode, const char **names, int room) {
    // Collects pointers to the rows' names, copying no text, and returns how many; it stops when
    // `room` is full. The first pass goes over the table and the second over the player's rows.
    int n = 0;
    for (int pass = 0; pass < 2; pass++) {
        const int count = pass ? bound_row_count : KEY_ROW_COUNT;
        for (int k = 0; k < count && n < room; k++) {
            const struct key_row *r = pass ? &bound_rows[k] : &key_rows[k];
            // Only the table's rows can be dropped; replaced rows of the player's have already
            // been taken out of bound_rows.
            if ((!pass && row_dropped[k]) || strcmp(r->action, action) != 0 ||
                !row_in_mode(r->mode, mode))
                continue;
            bool seen = false;
            // Several rows of an action can carry one name, such as a bound key of several forms;
            // it is listed once.
            for (int e = 0; e < n && !seen; e++)
                seen = strcmp(names[e], r->name) == 0;
            if (!seen) names[n++] = r->name;
        }
    }
    return n;
}

// The most key names gathered for one piece of text; the buffers that join them are sized from it.
enum { NAMES_ROOM = 48 };

// True for "keypad 4", false for "keypad Enter" and "keypad +", which are listed in full like
// other long names.
static bool keypad_digit(const char *name) {
    return strncmp(name, "keypad ", 7) == 0 && isdigit((unsigned char)name[7]) && !name[8];
}

// Writes the keys of a list of actions as the help shows them, in one of three layouts: a travel
// key joined to staircase keys, alternatives for one or two actions, and grouped keys for more.
// `size` must be at least 1. With no key to name, `out` is left empty.
void keys_text(const char *actions, int32_t mode, char *out, size_t size) {
    out[0] = '\0';
    // "travel:stairs_up stairs_down": the travel key before each staircase key.
    if (const char *colon = strchr(actions, ':')) {
        char travel[KEY_NAME_SIZE] = "";
        snprintf(travel, sizeof travel, "%.*s", (int)(colon - actions), actions);
        const char *first[1];
        // Without a travel key in this mode the pairs mean nothing, so the text stays empty.
        if (action_key_names(travel, mode, first, 1) == 0) return;
        char stairs[2][KEY_NAME_SIZE];
        const char *names[NAMES_ROOM];
        int n = 0;
        for (const char *a = colon + 1; *a && n < 2;) {
            const size_t length = strcspn(a, " ");
            char action[KEY_NAME_SIZE];
            snprintf(action, sizeof action, "%.*s", (int)length, a);
            // The first key of the staircase action is enough; an action left without a key is
            // skipped.
            if (action_key_names(action, mode, names, 1) == 1)
                snprintf(stairs[n++], KEY_NAME_SIZE, "%s", names[0]);
            a += length + (a[length] == ' ');
        }
        for (int k = 0; k < n; k++) {
            char part[2 * KEY_NAME_SIZE + 2];
            // Two single characters are joined and longer names are parted by a blank. The table's
            // keys give "t< or t>"; with travel on F5 it is "F5 < or F5 >".
            const bool short_names = strlen(first[0]) == 1 && strlen(stairs[k]) == 1;
            snprintf(part, sizeof part, "%s%s%s", first[0], short_names ? "" : " ", stairs[k]);
            put_part(out, size, " or ", part);
        }
        return;
    }
    // Single characters, other names, keypad digits: "h j k l, arrows, keypad 2 4 6 8" for the
    // rows of many actions, ". or keypad 5" for one or two.
    const char *names[NAMES_ROOM];
    // Set beside `names`, place for place, so a name must keep its place once it is in the list.
    int owner[NAMES_ROOM]; // the action of each name, by its place in `actions`
    int n = 0, action_count = 0;
    for (const char *a = actions; *a;) {
        const size_t length = strcspn(a, " ");
        char action[KEY_NAME_SIZE];
        snprintf(action, sizeof action, "%.*s", (int)length, a);
        const int found = action_key_names(action, mode, names + n, NAMES_ROOM - n);
        for (int k = n; k < n + found; k++)
            owner[k] = action_count;
        for (int k = n; k < n + found; k++) { // once over the actions too
            bool seen = false;
            for (int e = 0; e < n && !seen; e++)
                seen = strcmp(names[e], names[k]) == 0;
            // Blanked and not removed, to keep `owner` in step. The loops below pass over an empty
            // name, since its length is neither 1 nor more. "arrows" comes up under four step
            // actions and is shown under the first.
            if (seen) names[k] = "";
        }
        n += found;
        action_count++;
        // Steps over the blank after the word if there is one, and otherwise lands on the end of
        // the string.
        a += length + (a[length] == ' ');
    }
    if (action_count <= 2) { // each action's characters, then its other keys
        // Single characters go before longer names within an action: the table has Escape before q
        // for quit, and the text reads "q or Escape".
        for (int a = 0; a < action_count; a++)
            for (int single = 1; single >= 0; single--)
                for (int k = 0; k < n; k++)
                    if (owner[k] == a && names[k][0] && (strlen(names[k]) == 1) == (single == 1))
                        put_part(out, size, " or ", names[k]);
        return;
    }
    // Single characters and keypad digits are each joined apart, so that they can be set down as
    // groups. Forty-eight characters with blanks between them and the end mark take 96 bytes, just
    // the room here.
    char singles[NAMES_ROOM * 2] = "", keypad[NAMES_ROOM * 2] = "";
    // The characters in rounds: each action's first, then each one's second ("h j k l a x w d").
    for (int round = 0; round < n; round++)
        for (int a = 0; a < action_count; a++)
            for (int k = 0, seen = 0; k < n; k++) {
                if (owner[k] != a || strlen(names[k]) != 1) continue;
                // `seen` counts this action's characters so far, and the one whose number is the
                // round's is added. There cannot be more rounds than names, so n rounds reach them
                // all.
                if (seen++ == round) put_part(singles, sizeof singles, " ", names[k]);
            }
    if (singles[0]) put_part(out, size, ", ", singles);
    for (int k = 0; k < n; k++)
        if (strlen(names[k]) > 1 && !keypad_digit(names[k])) put_part(out, size, ", ", names[k]);
    // Goes by digit and not by action, so the keypad group comes out in rising order, with a digit
    // listed once.
    for (char digit = '0'; digit <= '9'; digit++)
        for (int k = 0; k < n; k++)
            if (keypad_digit(names[k]) && names[k][7] == digit) {
                // The first keeps its whole name and later ones drop the seven characters of
                // "keypad ", which gives "keypad 2 4 6 8".
                put_part(keypad, sizeof keypad, " ", names[k] + (keypad[0] ? 7 : 0));
                break;
            }
    if (keypad[0]) put_part(out, size, ", ", keypad);
}

// An action's keys in `mode`, the player's before the table's (the first is the action's first
// key); how many.
static int keys_players_first(const char *action, int32_t mode, const char **names, int room) {
    int n = 0;
    // The player's newest choice for an action should name it, so those keys stand first.
    // action_key_names lists them again after the table's; callers that take the first or the
    // shortest are not disturbed by the repeats.
    for (int k = 0; k < bound_row_count && n < room; k++)
        if (strcmp(bound_rows[k].action, action) == 0 && row_in_mode(bound_rows[k].mode, mode))
            names[n++] = bound_rows[k].name;
    return n + action_key_names(action, mode, names + n, room - n);
}

// The action still has the key its first row in the table has in `mode`.
static bool first_key_kept(const char *action, int32_t mode) {
    const char *first = nullptr;
    // Dropped rows are looked at too, as the question is which key the table gave the action in
    // the first place.
    for (int k = 0; k < KEY_ROW_COUNT && !first; k++)
        if (strcmp(key_rows[k].action, action) == 0 && row_in_mode(key_rows[k].mode, mode))
            first = key_rows[k].name;
    const char *names[NAMES_ROOM];
    const int n = action_key_names(action, mode, names, NAMES_ROOM);
    // Compares names and not rows: quit bound to Escape has lost its table row but still has a key
    // named Escape, its first, and so counts as kept.
    for (int k = 0; k < n && first; k++)
        if (strcmp(names[k], first) == 0) return true;
    // An action with no row in this mode had no key to lose and counts as kept.
    return !first;
}

// `name` as a narrow place shows it: "Esc", "Shift+PgUp", "kp5".
// long          short
static const char *const short_key_names[][2] = {
    {"Escape",    "Esc" },
    {"Page Up",   "PgUp"},
    {"Page Down", "PgDn"},
    {"Space",     "Spc" },
    {"Backspace", "BkSp"},
    {"Delete",    "Del" },
    {"Insert",    "Ins" },
    {"keypad ",   "kp"  },
};

static void short_key_name(const char *name, char *out, size_t size) {
    static const char *const modifiers[] = {"Shift+", "Ctrl+", "Alt+"};
    size_t held = 0; // the modifiers before the key, as written
    for (bool more = true; more;) {
        more = false;
        for (const char *prefix : modifiers) {
            const size_t length = strlen(prefix);
            // A modifier counts only with something after it, so a bare "Shift+" is not taken for
            // a modifier without a key.
            if (SDL_strncasecmp(name + held, prefix, length) == 0 && name[held + length]) {
                held += length;
                more = true;
            }
        }
    }
    const char *key = name + held;
    for (const auto &s : short_key_names) {
        const size_t length = strlen(s[0]);
        // An entry that ends in a blank replaces the start of a name and keeps the rest: "keypad
        // 5" becomes "kp5". The others must match the whole key.
        const bool prefix = s[0][length - 1] == ' ';
        if (prefix ? SDL_strncasecmp(key, s[0], length) == 0 && key[length]
                   : SDL_strcasecmp(key, s[0]) == 0) {
            // The modifiers are copied as written before the short form: for "Shift+Page Up" held
            // is 6, and the result is "Shift+PgUp".
            snprintf(out, size, "%.*s%s%s", (int)held, name, s[1], prefix ? key + length : "");
            return;
        }
    }
    // A name without a short form is shown whole, modifiers included.
    snprintf(out, size, "%s", name);
}

// A key's name as words of `style` show it: short where they ask for short names.
static void shown_key_name(int style, const char *name, char *out, size_t size) {
    // SHORT_KEY_NAMES is a bit set beside the style proper, so it is tested here and masked out
    // where styles are compared.
    if (style & SHORT_KEY_NAMES)
        short_key_name(name, out, size);
    else
        snprintf(out, size, "%s", name);
}

// The words of `w` named from the keys as bound.
static void name_words(const struct key_words *w, char *out, size_t size) {
    out[0] = '\0';
    const int style = w->style & ~SHORT_KEY_NAMES;
    // The help's wording comes straight from keys_text, with full names; the short-name bit has no
    // effect on it.
    if (style == KEYS_AS_HELP) {
        keys_text(w->actions, w->mode, out, size);
        return;
    }
    char names[NAMES_ROOM][KEY_NAME_SIZE];
    int n = 0;
    // Stays true while the listed actions still have their first table keys; one lost key makes it
    // false for the whole list. WHILE_FIRST_KEPT alone uses it.
    bool kept = true;
    for (const char *a = w->actions; *a && n < NAMES_ROOM;) {
        const size_t length = strcspn(a, " ");
        char action[KEY_NAME_SIZE];
        snprintf(action, sizeof action, "%.*s", (int)length, a);
        a += length + (a[length] == ' ');
        kept = kept && first_key_kept(action, w->mode);
        const char *all[NAMES_ROOM];
        const int count = keys_players_first(action, w->mode, all, NAMES_ROOM);
        // An action with no key in this mode is left out of the words.
        if (!count) continue;
        char shown[KEY_NAME_SIZE];
        // The first key is the player's if there is one, else the first of the table's that is
        // left.
        shown_key_name(w->style, all[0], shown, sizeof shown);
        // Lengths are compared as shown, after shortening: for quit, q beats both Escape and Esc.
        for (int k = 1; style == SHORTEST_KEYS && k < count; k++) { // a tie keeps the earlier
            char name[KEY_NAME_SIZE];
            shown_key_name(w->style, all[k], name, sizeof name);
            if (strlen(name) < strlen(shown)) snprintf(shown, sizeof shown, "%s", name);
        }
        // Actions can come to show the same name, as the four arrow keys do; it is written once.
        bool seen = false;
        for (int e = 0; e < n && !seen; e++)
            seen = strcmp(names[e], shown) == 0;
        if (!seen) snprintf(names[n++], KEY_NAME_SIZE, "%s", shown);
    }
    // This style names no keys: it keeps the written words while they are still true of the keys
    // and leaves them out otherwise.
    if (style == WHILE_FIRST_KEPT) {
        if (kept) snprintf(out, size, "%s", w->words);
        return;
    }
    for (int k = 0; k < n; k++) {
        // The last of several names takes the "or" or "and", so three keys read "a, b or c". A
        // lone name has no separator.
        const bool last = k == n - 1 && k > 0;
        const char *separator = style == FIRST_KEYS_SLASH   ? "/"
                                : style == FIRST_KEYS_BLANK ? " "
                                : !last                     ? ", "
                                : style == FIRST_KEYS_OR    ? " or "
                                : style == FIRST_KEYS_AND   ? " and "
                                                            : ", ";
        put_part(out, size, separator, names[k]);
    }
}

// Where `words` stand in `text` from `from` on as words of their own: no letter or digit
// touches an end of theirs that is a letter or digit. Null when they do not.
static const char *find_words(const char *from, const char *text, const char *words) {
    const size_t length = strlen(words);
    // Empty words would match at once wherever the search stood, so they count as not found.
    if (!length) return nullptr;
    // Starts at `from` but is given the whole `text` as well, so that the character before a match
    // at `from` can still be looked at.
    for (const char *at = from; (at = strstr(at, words)); at++) {
        const bool open_start =
            !isalnum((unsigned char)words[0]) || at == text || !isalnum((unsigned char)at[-1]);
        // A q is not found in "quit", since a letter follows it. Words that end in a sign, such as
        // "?", may touch letters on that side.
        const bool open_end =
            !isalnum((unsigned char)words[length - 1]) || !isalnum((unsigned char)at[length]);
        if (open_start && open_end) return at;
    }
    return nullptr;
}

// Copies `text` with the key words in it replaced by the keys as bound. The entries of `words`
// must be in the order they appear in the text, because the search goes on from the end of the
// last one found.
void name_keys_in(const char *text, const struct key_words *words, int count, char *out,
                  size_t size) {
    if (size == 0) return;
    out[0] = '\0';
    size_t used = 0;
    const char *at = text;
    for (int k = 0; k < count; k++) {
        const char *found = find_words(at, text, words[k].words);
        // An entry that does not stand in the rest of the text is skipped, and the search place
        // does not move.
        if (!found) continue;
        char named[NAMES_ROOM * (KEY_NAME_SIZE + 4)];
        // Words for actions with no binding are copied as they were written, even if keys_text
        // would have put them differently.
        if (keys_rebound(words[k].actions))
            name_words(&words[k], named, sizeof named);
        else
            snprintf(named, sizeof named, "%s", words[k].words);
        // snprintf returns the length the whole piece needed, so `used` reaches `size` when it was
        // cut. Going on would make size - used wrap round to a huge value.
        used += (size_t)snprintf(out + used, size - used, "%.*s%s", (int)(found - at), at, named);
        if (used >= size) return;
        at = found + strlen(words[k].words);
    }
    // The text after the last replacement, or the whole of it when nothing was found.
    snprintf(out + used, size - used, "%s", at);
}

// Puts the reworded text in t->bound, fitted to the columns of its place. An empty t->bound means
// that t->text still reads right as it stands, so this must run again after the bindings change.
void name_keyed_text(const struct keyed_text *t) {
    if (t->size == 0) return;
    t->bound[0] = '\0';
    bool rebound = false;
    for (int k = 0; k < t->count && !rebound; k++)
        rebound = keys_rebound(t->words[k].actions);
    if (!rebound) return;
    char named[512];
    name_keys_in(t->text, t->words, t->count, named, sizeof named);
    if (strcmp(named, t->text) == 0) return; // reads as written
    // Without a width to keep, the text goes in with its own blanks and at its own length.
    if (t->fit == FIT_FREE || t->columns <= 0) {
        snprintf(t->bound, t->size, "%s", named);
        return;
    }
    // Text set to the left keeps the indent it was written with; for other fits the outer blanks
    // are dropped and worked out anew.
    const int lead = t->fit == FIT_LEFT ? (int)strspn(t->text, " ") : 0;
    const char *start = named + strspn(named, " ");
    int length = (int)strlen(start);
    while (length > 0 && start[length - 1] == ' ')
        length--;
    const int room = t->columns - lead;
    const bool cut = length > room;
    // Text that is too long gives up two columns to the dots. With 10 columns and an indent of 2
    // the room is 8: of 12 letters, 6 are shown, and 2 + 6 + 2 fills the 10.
    const int shown = cut ? (room > 2 ? room - 2 : 0) : length;
    // Centred text puts the odd blank on the right: 9 letters in 20 columns get 5 blanks before
    // and 6 after.
    const int left = lead + (t->fit == FIT_CENTRE && !cut ? (room - length) / 2 : 0);
    // Uncut text is filled with blanks to the full width, so it takes the same columns whatever
    // the length of the key names.
    snprintf(t->bound, t->size, "%*s%.*s%s%*s", left, "", shown, start, cut ? ".." : "",
             cut ? 0 : t->columns - left - shown, "");
}

// Goes with key_table_row for the same `k`; out of range gives null.
const char *key_table_action(int k) {
    return k >= 0 && k < key_table_rows() ? key_rows[k].action : nullptr;
}
