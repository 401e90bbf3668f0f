#include "ui/input/keys.h"

#include <SDL2/SDL_keyboard.h>

#include "game/game_state.h"

// key_row.mode beside the ui_mode values: play's own turns, any mode, the direction keys of
// play and the look, and the replay viewer's keys.
enum { PLAY_ONLY = -1, ANY_MODE = -2, STEP_MODES = -3, REPLAY_ROWS = KEYS_OF_REPLAY };
enum { SHIFT_ANY = 0, NO_SHIFT, WITH_SHIFT }; // key_row.shift
enum { ALT_ANY = 0, WITH_ALT, WITH_CTL };     // key_row.alt, or Ctrl held instead

struct key_row {
    int32_t mode;     // the ui_mode it applies in, or one of the sets above
    SDL_Keycode key;  //
    int8_t shift;     // SHIFT_ANY, NO_SHIFT or WITH_SHIFT
    int8_t alt;       // ALT_ANY, WITH_ALT or WITH_CTL
    int32_t command;  // command_kind
    int8_t dx, dy;    // COMMAND_STEP, and the views' direction
    int32_t view;     // view_action
    const char *name; // the key as the help, --help and the manual page name it
};

// Every key of the game. The first row that fits is taken. '<' is its own key on some layouts
// and Shift+comma on others; '>' may be Shift+period or Shift+'<'; '?' is Shift+slash on a US
// layout. In the look the direction keys move the cursor (with Shift eight cells).
// mode             key             shift       alt       command                 dx  dy  view name
static const struct key_row key_rows[] = {
    {ANY_MODE,        SDLK_F2,        SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_HIGH_CONTRAST,  "F2"       },
    {ANY_MODE,        SDLK_F3,        SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_SPEECH,         "F3"       },
    {ANY_MODE,        SDLK_F4,        SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_SPEECH_STATUS,  "F4"       },
    {ANY_MODE,        SDLK_F11,       SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_FULLSCREEN,     "F11"      },
    {ANY_MODE,        SDLK_RETURN,    SHIFT_ANY,  WITH_ALT, COMMAND_NONE,           0,  0,  VIEW_FULLSCREEN,     "Alt+Enter"},
    {ANY_MODE,        SDLK_KP_ENTER,  SHIFT_ANY,  WITH_ALT, COMMAND_NONE,           0,  0,  VIEW_FULLSCREEN,
     "Alt+Enter"                                                                                                            },

    {UI_PLAY,         SDLK_F1,        SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_HELP,           "F1"       },
    {UI_PLAY,         SDLK_QUESTION,  SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_HELP,           "?"        },
    {UI_PLAY,         SDLK_SLASH,     WITH_SHIFT, ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_HELP,           "?"        },
    {UI_PLAY,         SDLK_COMMA,     NO_SHIFT,   ALT_ANY,  COMMAND_OPEN_PICKUP,    0,  0,  VIEW_NONE,           ","        },
    {UI_PLAY,         SDLK_d,         SHIFT_ANY,  ALT_ANY,  COMMAND_OPEN_DROP,      0,  0,  VIEW_NONE,           "d"        },
    {UI_PLAY,         SDLK_i,         SHIFT_ANY,  ALT_ANY,  COMMAND_OPEN_INVENTORY, 0,  0,  VIEW_NONE,           "i"        },
    {UI_PLAY,         SDLK_ESCAPE,    SHIFT_ANY,  ALT_ANY,  COMMAND_ASK_QUIT,       0,  0,  VIEW_NONE,           "Escape"   },
    {UI_PLAY,         SDLK_q,         SHIFT_ANY,  ALT_ANY,  COMMAND_ASK_QUIT,       0,  0,  VIEW_NONE,           "q"        },
    {UI_PLAY,         SDLK_x,         SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_LOOK,           "x"        },
    {UI_PLAY,         SDLK_t,         SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_TRAVEL,         "t"        },
    {UI_PLAY,         SDLK_o,         SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_EXPLORE,        "o"        },
    {UI_PLAY,         SDLK_m,         SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_HISTORY,        "m"        },
    {UI_PLAY,         SDLK_p,         SHIFT_ANY,  WITH_CTL, COMMAND_NONE,           0,  0,  VIEW_HISTORY,        "Ctrl+P"   },
    {UI_GAME_OVER,    SDLK_m,         SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_HISTORY,        "m"        },
    {UI_GAME_OVER,    SDLK_p,         SHIFT_ANY,  WITH_CTL, COMMAND_NONE,           0,  0,  VIEW_HISTORY,        "Ctrl+P"   },

    {STEP_MODES,      SDLK_h,         SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           -1, 0,  VIEW_NONE,           "h"        },
    {STEP_MODES,      SDLK_j,         SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           0,  1,  VIEW_NONE,           "j"        },
    {STEP_MODES,      SDLK_k,         SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           0,  -1, VIEW_NONE,           "k"        },
    {STEP_MODES,      SDLK_l,         SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           1,  0,  VIEW_NONE,           "l"        },
    {STEP_MODES,      SDLK_LEFT,      SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           -1, 0,  VIEW_NONE,           "arrows"   },
    {STEP_MODES,      SDLK_RIGHT,     SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           1,  0,  VIEW_NONE,           "arrows"   },
    {STEP_MODES,      SDLK_UP,        SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           0,  -1, VIEW_NONE,           "arrows"   },
    {STEP_MODES,      SDLK_DOWN,      SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           0,  1,  VIEW_NONE,           "arrows"   },
    {STEP_MODES,      SDLK_KP_1,      SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           -1, 1,  VIEW_NONE,           "keypad 1" },
    {STEP_MODES,      SDLK_KP_2,      SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           0,  1,  VIEW_NONE,           "keypad 2" },
    {STEP_MODES,      SDLK_KP_3,      SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           1,  1,  VIEW_NONE,           "keypad 3" },
    {STEP_MODES,      SDLK_KP_4,      SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           -1, 0,  VIEW_NONE,           "keypad 4" },
    {STEP_MODES,      SDLK_KP_6,      SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           1,  0,  VIEW_NONE,           "keypad 6" },
    {STEP_MODES,      SDLK_KP_7,      SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           -1, -1, VIEW_NONE,           "keypad 7" },
    {STEP_MODES,      SDLK_KP_8,      SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           0,  -1, VIEW_NONE,           "keypad 8" },
    {STEP_MODES,      SDLK_KP_9,      SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           1,  -1, VIEW_NONE,           "keypad 9" },
    {PLAY_ONLY,       SDLK_LESS,      NO_SHIFT,   ALT_ANY,  COMMAND_STAIRS_UP,      0,  0,  VIEW_NONE,           "<"        },
    {PLAY_ONLY,       SDLK_LESS,      WITH_SHIFT, ALT_ANY,  COMMAND_STAIRS_DOWN,    0,  0,  VIEW_NONE,           ">"        },
    {PLAY_ONLY,       SDLK_COMMA,     WITH_SHIFT, ALT_ANY,  COMMAND_STAIRS_UP,      0,  0,  VIEW_NONE,           "<"        },
    {PLAY_ONLY,       SDLK_PERIOD,    WITH_SHIFT, ALT_ANY,  COMMAND_STAIRS_DOWN,    0,  0,  VIEW_NONE,           ">"        },
    {PLAY_ONLY,       SDLK_PERIOD,    NO_SHIFT,   ALT_ANY,  COMMAND_WAIT,           0,  0,  VIEW_NONE,           "."        },
    {PLAY_ONLY,       SDLK_KP_5,      SHIFT_ANY,  ALT_ANY,  COMMAND_WAIT,           0,  0,  VIEW_NONE,           "keypad 5" },

    {UI_NAME_ENTRY,   SDLK_F1,        SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_HELP,           "F1"       },
    {UI_NAME_ENTRY,   SDLK_QUESTION,  SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_HELP,           "?"        },
    {UI_NAME_ENTRY,   SDLK_SLASH,     WITH_SHIFT, ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_HELP,           "?"        },
    {UI_NAME_ENTRY,   SDLK_ESCAPE,    SHIFT_ANY,  ALT_ANY,  COMMAND_CLOSE_BOX,      0,  0,  VIEW_NONE,           "Escape"   },
    {UI_NAME_ENTRY,   SDLK_BACKSPACE, SHIFT_ANY,  ALT_ANY,  COMMAND_ERASE_LETTER,   0,  0,  VIEW_NONE,
     "Backspace"                                                                                                            },
    {UI_NAME_ENTRY,   SDLK_RETURN,    SHIFT_ANY,  ALT_ANY,  COMMAND_NAME_DONE,      0,  0,  VIEW_NONE,           "Return"   },

    {UI_QUIT_CONFIRM, SDLK_ESCAPE,    SHIFT_ANY,  ALT_ANY,  COMMAND_CLOSE_BOX,      0,  0,  VIEW_NONE,
     "Escape"                                                                                                               },
    {UI_QUIT_CONFIRM, SDLK_y,         SHIFT_ANY,  ALT_ANY,  COMMAND_ANSWER_YES,     0,  0,  VIEW_NONE,           "y"        },
    {UI_QUIT_CONFIRM, SDLK_n,         SHIFT_ANY,  ALT_ANY,  COMMAND_ANSWER_NO,      0,  0,  VIEW_NONE,           "n"        },
    {UI_PICKUP,       SDLK_ESCAPE,    SHIFT_ANY,  ALT_ANY,  COMMAND_CLOSE_BOX,      0,  0,  VIEW_NONE,           "Escape"   },
    {UI_DROP,         SDLK_ESCAPE,    SHIFT_ANY,  ALT_ANY,  COMMAND_CLOSE_BOX,      0,  0,  VIEW_NONE,           "Escape"   },
    {UI_INVENTORY,    SDLK_ESCAPE,    SHIFT_ANY,  ALT_ANY,  COMMAND_CLOSE_BOX,      0,  0,  VIEW_NONE,           "Escape"   },
    {UI_INVENTORY,    SDLK_i,         SHIFT_ANY,  ALT_ANY,  COMMAND_CLOSE_BOX,      0,  0,  VIEW_NONE,           "i"        },
    {UI_BOSS_SLAIN,   SDLK_ESCAPE,    SHIFT_ANY,  ALT_ANY,  COMMAND_CLOSE_BOX,      0,  0,  VIEW_NONE,           "Escape"   },
    {UI_BOSS_SLAIN,   SDLK_RETURN,    SHIFT_ANY,  ALT_ANY,  COMMAND_ACKNOWLEDGE,    0,  0,  VIEW_NONE,
     "Return"                                                                                                               },
    {UI_VICTORY,      SDLK_ESCAPE,    SHIFT_ANY,  ALT_ANY,  COMMAND_CLOSE_BOX,      0,  0,  VIEW_NONE,           "Escape"   },
    {UI_VICTORY,      SDLK_RETURN,    SHIFT_ANY,  ALT_ANY,  COMMAND_ACKNOWLEDGE,    0,  0,  VIEW_NONE,           "Return"   },
    {UI_GAME_OVER,    SDLK_RETURN,    SHIFT_ANY,  ALT_ANY,  COMMAND_ACKNOWLEDGE,    0,  0,  VIEW_NONE,           "Return"   },

    {UI_HELP,         SDLK_ESCAPE,    SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_CLOSE_HELP,     "Escape"   },
    {UI_HELP,         SDLK_RETURN,    SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_CLOSE_HELP,     "Return"   },
    {UI_HELP,         SDLK_KP_ENTER,  SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_CLOSE_HELP,
     "keypad Enter"                                                                                                         },
    {UI_HELP,         SDLK_F1,        SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_CLOSE_HELP,     "F1"       },
    {UI_HELP,         SDLK_QUESTION,  SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_CLOSE_HELP,     "?"        },
    {UI_HELP,         SDLK_SLASH,     WITH_SHIFT, ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_CLOSE_HELP,     "?"        },

    {UI_HELP,         SDLK_c,         SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_COPY_SEED,      "c"        },

    {UI_HISTORY,      SDLK_ESCAPE,    SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_CLOSE_HISTORY,  "Escape"   },
    {UI_HISTORY,      SDLK_RETURN,    SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_CLOSE_HISTORY,  "Return"   },
    {UI_HISTORY,      SDLK_KP_ENTER,  SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_CLOSE_HISTORY,
     "keypad Enter"                                                                                                         },
    {UI_HISTORY,      SDLK_m,         SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_CLOSE_HISTORY,  "m"        },
    {UI_HISTORY,      SDLK_p,         SHIFT_ANY,  WITH_CTL, COMMAND_NONE,           0,  0,  VIEW_CLOSE_HISTORY,  "Ctrl+P"   },
    {UI_HISTORY,      SDLK_UP,        SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  -1, VIEW_HISTORY_ROW,    "arrows"   },
    {UI_HISTORY,      SDLK_k,         SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  -1, VIEW_HISTORY_ROW,    "k"        },
    {UI_HISTORY,      SDLK_KP_8,      SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  -1, VIEW_HISTORY_ROW,    "keypad 8" },
    {UI_HISTORY,      SDLK_DOWN,      SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  1,  VIEW_HISTORY_ROW,    "arrows"   },
    {UI_HISTORY,      SDLK_j,         SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  1,  VIEW_HISTORY_ROW,    "j"        },
    {UI_HISTORY,      SDLK_KP_2,      SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  1,  VIEW_HISTORY_ROW,    "keypad 2" },
    {UI_HISTORY,      SDLK_PAGEUP,    SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  -1, VIEW_HISTORY_PAGE,
     "Page Up"                                                                                                              },
    {UI_HISTORY,      SDLK_KP_9,      SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  -1, VIEW_HISTORY_PAGE,   "keypad 9" },
    {UI_HISTORY,      SDLK_PAGEDOWN,  SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  1,  VIEW_HISTORY_PAGE,
     "Page Down"                                                                                                            },
    {UI_HISTORY,      SDLK_KP_3,      SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  1,  VIEW_HISTORY_PAGE,   "keypad 3" },
    {UI_HISTORY,      SDLK_HOME,      SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  -1, VIEW_HISTORY_END,    "Home"     },
    {UI_HISTORY,      SDLK_KP_7,      SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  -1, VIEW_HISTORY_END,    "keypad 7" },
    {UI_HISTORY,      SDLK_END,       SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  1,  VIEW_HISTORY_END,    "End"      },
    {UI_HISTORY,      SDLK_KP_1,      SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  1,  VIEW_HISTORY_END,    "keypad 1" },

    {UI_LOOK,         SDLK_ESCAPE,    SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_CLOSE_LOOK,     "Escape"   },
    {UI_LOOK,         SDLK_x,         SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_CLOSE_LOOK,     "x"        },
    {UI_LOOK,         SDLK_RETURN,    SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_LOOK_TRAVEL,    "Return"   },
    {UI_LOOK,         SDLK_KP_ENTER,  SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_LOOK_TRAVEL,
     "keypad Enter"                                                                                                         },

    {REPLAY_ROWS,     SDLK_ESCAPE,    SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_REPLAY_END,     "Escape"   },
    {REPLAY_ROWS,     SDLK_SPACE,     SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_REPLAY_PAUSE,   "Space"    },
    {REPLAY_ROWS,     SDLK_PLUS,      SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_REPLAY_FASTER,  "+"        },
    {REPLAY_ROWS,     SDLK_KP_PLUS,   SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_REPLAY_FASTER,
     "keypad +"                                                                                                             },
    {REPLAY_ROWS,     SDLK_EQUALS,    WITH_SHIFT, ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_REPLAY_FASTER,
     "Shift+="                                                                                                              },
    {REPLAY_ROWS,     SDLK_MINUS,     SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_REPLAY_SLOWER,  "-"        },
    {REPLAY_ROWS,     SDLK_KP_MINUS,  SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_REPLAY_SLOWER,
     "keypad -"                                                                                                             },
    {REPLAY_ROWS,     SDLK_PERIOD,    WITH_SHIFT, ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_LEVEL_AFTER,    ">"        },
    {REPLAY_ROWS,     SDLK_LESS,      WITH_SHIFT, ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_LEVEL_AFTER,    ">"        },
    {REPLAY_ROWS,     SDLK_GREATER,   SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_LEVEL_AFTER,    ">"        },
    {REPLAY_ROWS,     SDLK_PAGEDOWN,  SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_LEVEL_AFTER,
     "Page Down"                                                                                                            },
    {REPLAY_ROWS,     SDLK_COMMA,     WITH_SHIFT, ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_LEVEL_BEFORE,   "<"        },
    {REPLAY_ROWS,     SDLK_LESS,      NO_SHIFT,   ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_LEVEL_BEFORE,   "<"        },
    {REPLAY_ROWS,     SDLK_PAGEUP,    SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_LEVEL_BEFORE,
     "Page Up"                                                                                                              },
    {REPLAY_ROWS,     SDLK_COMMA,     NO_SHIFT,   ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_REPLAY_BACK,    ","        },
    {REPLAY_ROWS,     SDLK_BACKSPACE, SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_REPLAY_BACK,
     "Backspace"                                                                                                            },
    {REPLAY_ROWS,     SDLK_END,       SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_REPLAY_LAST,    "End"      },
    {REPLAY_ROWS,     SDLK_KP_1,      SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_REPLAY_LAST,    "keypad 1" },
    {REPLAY_ROWS,     SDLK_PERIOD,    SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_REPLAY_STEP,    "."        },
    {REPLAY_ROWS,     SDLK_KP_PERIOD, SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_REPLAY_STEP,
     "keypad ."                                                                                                             },
    {REPLAY_ROWS,     SDLK_HOME,      SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_REPLAY_RESTART, "Home"     },
    {REPLAY_ROWS,     SDLK_KP_7,      SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_REPLAY_RESTART,
     "keypad 7"                                                                                                             },
};

// The numbered lines of the pickup, drop and use boxes.
enum { SLOT_KEYS = 8 };

static bool row_fits(const struct key_row *row, SDL_Keycode key, bool shift, bool alt, bool ctrl) {
    if (row->key != key) return false;
    if (row->shift == NO_SHIFT && shift) return false;
    if (row->shift == WITH_SHIFT && !shift) return false;
    if (row->alt == WITH_CTL) return ctrl;
    return row->alt != WITH_ALT || alt;
}

static bool row_in_mode(int32_t row_mode, int32_t mode) {
    if (row_mode == mode) return true;
    if (mode == KEYS_OF_REPLAY) return row_mode == ANY_MODE; // F11 and Alt+Enter
    if (row_mode == ANY_MODE) return true;
    if (row_mode == PLAY_ONLY) return mode == UI_PLAY;
    return row_mode == STEP_MODES && (mode == UI_PLAY || mode == UI_LOOK);
}

// A row's input; in the look a step moves the cursor instead, eight cells with Shift.
static struct play_input row_input(const struct key_row *row, int32_t mode, bool shift) {
    struct play_input in = {};
    in.command.kind = row->command;
    in.command.dx = row->dx;
    in.command.dy = row->dy;
    in.view = row->view;
    in.dx = row->dx;
    in.dy = row->dy;
    if (mode == UI_LOOK && row->command == COMMAND_STEP) {
        in.command = {};
        in.view = shift ? VIEW_LOOK_JUMP : VIEW_LOOK_MOVE;
    }
    return in;
}

// The boxes' keys that are ranges rather than rows: the numbered lines and the name's letters.
static bool range_key(SDL_Keycode key, int32_t mode, struct play_input *in) {
    static const int32_t slot_commands[][2] = {
        {UI_PICKUP,    COMMAND_PICK_UP},
        {UI_DROP,      COMMAND_DROP   },
        {UI_INVENTORY, COMMAND_USE    },
    };
    for (const auto &row : slot_commands) {
        if (row[0] == mode && key >= SDLK_1 && key < SDLK_1 + SLOT_KEYS) {
            in->command.kind = row[1];
            in->command.slot = (int32_t)(key - SDLK_1);
            return true;
        }
    }
    if (mode == UI_NAME_ENTRY && key >= SDLK_a && key <= SDLK_z) {
        in->command.kind = COMMAND_NAME_LETTER;
        in->command.letter = (char)key;
        return true;
    }
    return false;
}

static bool modifier_key(SDL_Keycode key) {
    return key == SDLK_LSHIFT || key == SDLK_RSHIFT || key == SDLK_LCTRL || key == SDLK_RCTRL ||
           key == SDLK_LALT || key == SDLK_RALT || key == SDLK_LGUI || key == SDLK_RGUI ||
           key == SDLK_MODE || key == SDLK_CAPSLOCK;
}

struct play_input key_press_input(SDL_Keycode key, uint16_t mod, int32_t mode) {
    struct play_input in = {};
    if (modifier_key(key)) {
        in.modifier = true;
        return in;
    }
    const bool shift = (mod & KMOD_SHIFT) != 0;
    const bool alt = (mod & KMOD_ALT) != 0;
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    for (const struct key_row &row : key_rows)
        if (row_in_mode(row.mode, mode) && row_fits(&row, key, shift, alt, ctrl))
            return row_input(&row, mode, shift);
    if (mode != KEYS_OF_REPLAY) range_key(key, mode, &in);
    return in;
}

struct play_input read_key(const SDL_Event *event, int32_t mode) {
    if (!event || event->type != SDL_KEYDOWN) return {};
    return key_press_input(event->key.keysym.sym, event->key.keysym.mod, mode);
}

int key_table_rows(void) {
    return (int)(sizeof key_rows / sizeof key_rows[0]);
}

const char *key_table_row(int k, int32_t *mode) {
    if (k < 0 || k >= key_table_rows()) return nullptr;
    *mode = key_rows[k].mode;
    return key_rows[k].name;
}
