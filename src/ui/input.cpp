/*
 * Turns a key press into a command for the game or an action of the view, and passes it on.
 * read_key searches the key table for the mode it is given, then the digit and letter ranges, and
 * touches no state itself. handle_modal_input reads the key in the current ui_mode and serves the
 * history, the help and the boxes; handle_play_input reads it as play does and hands it to
 * give_play_command. Help and box commands are recorded before they are applied, and each play
 * command is recorded once, in give_play_command; the history's keys are not recorded.
 */
#include "ui/input.h"

#include <SDL2/SDL_keyboard.h>
#include <string.h>

#include "game/game_state.h"
#include "game/recording.h"
#include "game/turns.h"
#include "session/recorder.h"
#include "ui/history_box.h"
#include "ui/screens.h"

// Both are negative to stand beside the modes in one field; read_key treats PLAY_ONLY as UI_PLAY,
// so the two differ only in telling the reader which rows are turns.
enum { PLAY_ONLY = -1, ANY_MODE = -2 };       // key_row.mode beside the ui_mode values
enum { SHIFT_ANY = 0, NO_SHIFT, WITH_SHIFT }; // key_row.shift
enum { ALT_ANY = 0, WITH_ALT, WITH_CTL };     // key_row.alt, or Ctrl held instead

// One line of the key table: the mode, key and modifiers a press must have, then what it yields. A
// row gives either a command or a view action and leaves the other at its NONE value.
struct key_row {
    int32_t mode;    // the ui_mode it applies in, ANY_MODE, or PLAY_ONLY (play's own turns)
    // The layout's key symbol, not the key's position; it must be equal, so keypad keys need rows
    // of their own.
    SDL_Keycode key; //
    int8_t shift;    // SHIFT_ANY, NO_SHIFT or WITH_SHIFT
    // WITH_CTL is the third choice, used for Ctrl+P; a row with ALT_ANY fits whether or not Alt or
    // Ctrl is held.
    int8_t alt;      // ALT_ANY or WITH_ALT
    int32_t command; // command_kind
    // y grows downwards, so up is dy -1. The history's scrolling rows use dy as well, as their
    // direction, though their command is COMMAND_NONE.
    int8_t dx, dy;   // COMMAND_STEP
    int32_t view;    // view_action
};

// The first row that fits is taken. '<' is its own key on some layouts and Shift+comma on
// others; '>' may be Shift+period or Shift+'<'; '?' is Shift+slash on a US layout.
// mode             key             shift       alt       command                 dx  dy  view
static const struct key_row key_rows[] = {
    {ANY_MODE,        SDLK_F2,        SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_HIGH_CONTRAST},
    {ANY_MODE,        SDLK_F11,       SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_FULLSCREEN   },
    {ANY_MODE,        SDLK_RETURN,    SHIFT_ANY,  WITH_ALT, COMMAND_NONE,           0,  0,  VIEW_FULLSCREEN   },
    {ANY_MODE,        SDLK_KP_ENTER,  SHIFT_ANY,  WITH_ALT, COMMAND_NONE,           0,  0,  VIEW_FULLSCREEN   },

    {UI_PLAY,         SDLK_F1,        SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_HELP         },
    {UI_PLAY,         SDLK_QUESTION,  SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_HELP         },
    {UI_PLAY,         SDLK_SLASH,     WITH_SHIFT, ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_HELP         },
    {UI_PLAY,         SDLK_COMMA,     NO_SHIFT,   ALT_ANY,  COMMAND_OPEN_PICKUP,    0,  0,  VIEW_NONE         },
    {UI_PLAY,         SDLK_d,         SHIFT_ANY,  ALT_ANY,  COMMAND_OPEN_DROP,      0,  0,  VIEW_NONE         },
    {UI_PLAY,         SDLK_i,         SHIFT_ANY,  ALT_ANY,  COMMAND_OPEN_INVENTORY, 0,  0,  VIEW_NONE         },
    {UI_PLAY,         SDLK_ESCAPE,    SHIFT_ANY,  ALT_ANY,  COMMAND_ASK_QUIT,       0,  0,  VIEW_NONE         },
    {UI_PLAY,         SDLK_q,         SHIFT_ANY,  ALT_ANY,  COMMAND_ASK_QUIT,       0,  0,  VIEW_NONE         },
    {UI_PLAY,         SDLK_x,         SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_LOOK         },
    {UI_PLAY,         SDLK_t,         SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_TRAVEL       },
    {UI_PLAY,         SDLK_o,         SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_EXPLORE      },
    {UI_PLAY,         SDLK_m,         SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_HISTORY      },
    {UI_PLAY,         SDLK_p,         SHIFT_ANY,  WITH_CTL, COMMAND_NONE,           0,  0,  VIEW_HISTORY      },
    {UI_GAME_OVER,    SDLK_m,         SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_HISTORY      },
    {UI_GAME_OVER,    SDLK_p,         SHIFT_ANY,  WITH_CTL, COMMAND_NONE,           0,  0,  VIEW_HISTORY      },

    {PLAY_ONLY,       SDLK_h,         SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           -1, 0,  VIEW_NONE         },
    {PLAY_ONLY,       SDLK_j,         SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           0,  1,  VIEW_NONE         },
    {PLAY_ONLY,       SDLK_k,         SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           0,  -1, VIEW_NONE         },
    {PLAY_ONLY,       SDLK_l,         SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           1,  0,  VIEW_NONE         },
    {PLAY_ONLY,       SDLK_LEFT,      SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           -1, 0,  VIEW_NONE         },
    {PLAY_ONLY,       SDLK_RIGHT,     SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           1,  0,  VIEW_NONE         },
    {PLAY_ONLY,       SDLK_UP,        SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           0,  -1, VIEW_NONE         },
    {PLAY_ONLY,       SDLK_DOWN,      SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           0,  1,  VIEW_NONE         },
    {PLAY_ONLY,       SDLK_KP_1,      SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           -1, 1,  VIEW_NONE         },
    {PLAY_ONLY,       SDLK_KP_2,      SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           0,  1,  VIEW_NONE         },
    {PLAY_ONLY,       SDLK_KP_3,      SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           1,  1,  VIEW_NONE         },
    {PLAY_ONLY,       SDLK_KP_4,      SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           -1, 0,  VIEW_NONE         },
    {PLAY_ONLY,       SDLK_KP_6,      SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           1,  0,  VIEW_NONE         },
    {PLAY_ONLY,       SDLK_KP_7,      SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           -1, -1, VIEW_NONE         },
    {PLAY_ONLY,       SDLK_KP_8,      SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           0,  -1, VIEW_NONE         },
    {PLAY_ONLY,       SDLK_KP_9,      SHIFT_ANY,  ALT_ANY,  COMMAND_STEP,           1,  -1, VIEW_NONE         },
    {PLAY_ONLY,       SDLK_LESS,      NO_SHIFT,   ALT_ANY,  COMMAND_STAIRS_UP,      0,  0,  VIEW_NONE         },
    {PLAY_ONLY,       SDLK_LESS,      WITH_SHIFT, ALT_ANY,  COMMAND_STAIRS_DOWN,    0,  0,  VIEW_NONE         },
    {PLAY_ONLY,       SDLK_COMMA,     WITH_SHIFT, ALT_ANY,  COMMAND_STAIRS_UP,      0,  0,  VIEW_NONE         },
    {PLAY_ONLY,       SDLK_PERIOD,    WITH_SHIFT, ALT_ANY,  COMMAND_STAIRS_DOWN,    0,  0,  VIEW_NONE         },
    {PLAY_ONLY,       SDLK_PERIOD,    NO_SHIFT,   ALT_ANY,  COMMAND_WAIT,           0,  0,  VIEW_NONE         },
    {PLAY_ONLY,       SDLK_KP_5,      SHIFT_ANY,  ALT_ANY,  COMMAND_WAIT,           0,  0,  VIEW_NONE         },

    {UI_NAME_ENTRY,   SDLK_F1,        SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_HELP         },
    {UI_NAME_ENTRY,   SDLK_QUESTION,  SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_HELP         },
    {UI_NAME_ENTRY,   SDLK_SLASH,     WITH_SHIFT, ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_HELP         },
    {UI_NAME_ENTRY,   SDLK_ESCAPE,    SHIFT_ANY,  ALT_ANY,  COMMAND_CLOSE_BOX,      0,  0,  VIEW_NONE         },
    {UI_NAME_ENTRY,   SDLK_BACKSPACE, SHIFT_ANY,  ALT_ANY,  COMMAND_ERASE_LETTER,   0,  0,  VIEW_NONE         },
    {UI_NAME_ENTRY,   SDLK_RETURN,    SHIFT_ANY,  ALT_ANY,  COMMAND_NAME_DONE,      0,  0,  VIEW_NONE         },

    {UI_QUIT_CONFIRM, SDLK_ESCAPE,    SHIFT_ANY,  ALT_ANY,  COMMAND_CLOSE_BOX,      0,  0,  VIEW_NONE         },
    {UI_QUIT_CONFIRM, SDLK_y,         SHIFT_ANY,  ALT_ANY,  COMMAND_ANSWER_YES,     0,  0,  VIEW_NONE         },
    {UI_QUIT_CONFIRM, SDLK_n,         SHIFT_ANY,  ALT_ANY,  COMMAND_ANSWER_NO,      0,  0,  VIEW_NONE         },
    {UI_PICKUP,       SDLK_ESCAPE,    SHIFT_ANY,  ALT_ANY,  COMMAND_CLOSE_BOX,      0,  0,  VIEW_NONE         },
    {UI_DROP,         SDLK_ESCAPE,    SHIFT_ANY,  ALT_ANY,  COMMAND_CLOSE_BOX,      0,  0,  VIEW_NONE         },
    {UI_INVENTORY,    SDLK_ESCAPE,    SHIFT_ANY,  ALT_ANY,  COMMAND_CLOSE_BOX,      0,  0,  VIEW_NONE         },
    {UI_INVENTORY,    SDLK_i,         SHIFT_ANY,  ALT_ANY,  COMMAND_CLOSE_BOX,      0,  0,  VIEW_NONE         },
    {UI_BOSS_SLAIN,   SDLK_ESCAPE,    SHIFT_ANY,  ALT_ANY,  COMMAND_CLOSE_BOX,      0,  0,  VIEW_NONE         },
    {UI_BOSS_SLAIN,   SDLK_RETURN,    SHIFT_ANY,  ALT_ANY,  COMMAND_ACKNOWLEDGE,    0,  0,  VIEW_NONE         },
    {UI_VICTORY,      SDLK_ESCAPE,    SHIFT_ANY,  ALT_ANY,  COMMAND_CLOSE_BOX,      0,  0,  VIEW_NONE         },
    {UI_VICTORY,      SDLK_RETURN,    SHIFT_ANY,  ALT_ANY,  COMMAND_ACKNOWLEDGE,    0,  0,  VIEW_NONE         },
    {UI_GAME_OVER,    SDLK_RETURN,    SHIFT_ANY,  ALT_ANY,  COMMAND_ACKNOWLEDGE,    0,  0,  VIEW_NONE         },

    {UI_HELP,         SDLK_ESCAPE,    SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_CLOSE_HELP   },
    {UI_HELP,         SDLK_RETURN,    SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_CLOSE_HELP   },
    {UI_HELP,         SDLK_KP_ENTER,  SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_CLOSE_HELP   },
    {UI_HELP,         SDLK_F1,        SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_CLOSE_HELP   },
    {UI_HELP,         SDLK_QUESTION,  SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_CLOSE_HELP   },
    {UI_HELP,         SDLK_SLASH,     WITH_SHIFT, ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_CLOSE_HELP   },

    {UI_HISTORY,      SDLK_ESCAPE,    SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_CLOSE_HISTORY},
    {UI_HISTORY,      SDLK_RETURN,    SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_CLOSE_HISTORY},
    {UI_HISTORY,      SDLK_KP_ENTER,  SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_CLOSE_HISTORY},
    {UI_HISTORY,      SDLK_m,         SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  0,  VIEW_CLOSE_HISTORY},
    {UI_HISTORY,      SDLK_p,         SHIFT_ANY,  WITH_CTL, COMMAND_NONE,           0,  0,  VIEW_CLOSE_HISTORY},
    {UI_HISTORY,      SDLK_UP,        SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  -1, VIEW_HISTORY_ROW  },
    {UI_HISTORY,      SDLK_k,         SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  -1, VIEW_HISTORY_ROW  },
    {UI_HISTORY,      SDLK_KP_8,      SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  -1, VIEW_HISTORY_ROW  },
    {UI_HISTORY,      SDLK_DOWN,      SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  1,  VIEW_HISTORY_ROW  },
    {UI_HISTORY,      SDLK_j,         SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  1,  VIEW_HISTORY_ROW  },
    {UI_HISTORY,      SDLK_KP_2,      SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  1,  VIEW_HISTORY_ROW  },
    {UI_HISTORY,      SDLK_PAGEUP,    SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  -1, VIEW_HISTORY_PAGE },
    {UI_HISTORY,      SDLK_KP_9,      SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  -1, VIEW_HISTORY_PAGE },
    {UI_HISTORY,      SDLK_PAGEDOWN,  SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  1,  VIEW_HISTORY_PAGE },
    {UI_HISTORY,      SDLK_KP_3,      SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  1,  VIEW_HISTORY_PAGE },
    {UI_HISTORY,      SDLK_HOME,      SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  -1, VIEW_HISTORY_END  },
    {UI_HISTORY,      SDLK_KP_7,      SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  -1, VIEW_HISTORY_END  },
    {UI_HISTORY,      SDLK_END,       SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  1,  VIEW_HISTORY_END  },
    {UI_HISTORY,      SDLK_KP_1,      SHIFT_ANY,  ALT_ANY,  COMMAND_NONE,           0,  1,  VIEW_HISTORY_END  },
};

// The numbered lines of the pickup, drop and use boxes.
enum { SLOT_KEYS = 8 };

// Tests the key and modifiers only; the mode is the caller's to check. Rows that ignore Alt would
// also take Alt+Enter, which is why the fullscreen rows must stay ahead of the boxes' Return rows:
// below them, Alt+Enter in the name entry would finish the name.
static bool row_fits(const struct key_row *row, SDL_Keycode key, bool shift, bool alt, bool ctrl) {
    if (row->key != key) return false;
    // The two shift tests split one key between two rows: comma alone opens the pickup box, comma
    // with Shift takes the stairs up. SHIFT_ANY passes both tests.
    if (row->shift == NO_SHIFT && shift) return false;
    if (row->shift == WITH_SHIFT && !shift) return false;
    // A Ctrl row is settled here and ignores Alt, so P without Ctrl fits no row in play.
    if (row->alt == WITH_CTL) return ctrl;
    return row->alt != WITH_ALT || alt;
}

// Fields the row has no column for, such as the slot and the letter, stay zero. dx and dy are
// copied even for a view action, since history_key takes its direction from dy.
static struct key_action row_action(const struct key_row *row) {
    struct key_action a = {};
    a.command.kind = row->command;
    a.command.dx = row->dx;
    a.command.dy = row->dy;
    a.view = row->view;
    return a;
}

// The boxes' keys that are ranges rather than rows: the numbered lines and the name's letters.
static bool range_key(SDL_Keycode key, int32_t mode, struct key_action *a) {
    // Pairs of a box's mode and the command its numbered lines give; a new box with numbered lines
    // needs a pair here.
    static const int32_t slot_commands[][2] = {
        {UI_PICKUP,    COMMAND_PICK_UP},
        {UI_DROP,      COMMAND_DROP   },
        {UI_INVENTORY, COMMAND_USE    },
    };
    for (const auto &row : slot_commands) {
        // Takes the keys 1 to 8; 9 and 0 fall outside, and so do the keypad's digits, which have
        // other key codes. Modifiers are not looked at.
        if (row[0] == mode && key >= SDLK_1 && key < SDLK_1 + SLOT_KEYS) {
            a->command.kind = row[1];
            // Slots count from 0 while the keys count from 1: key 3 gives slot 2.
            a->command.slot = (int32_t)(key - SDLK_1);
            return true;
        }
    }
    // SDL gives a letter key the same lower-case code with or without Shift, so the name gets
    // lower-case letters only.
    if (mode == UI_NAME_ENTRY && key >= SDLK_a && key <= SDLK_z) {
        a->command.kind = COMMAND_NAME_LETTER;
        // The codes from SDLK_a to SDLK_z are the ASCII letters, so the cast loses nothing.
        a->command.letter = (char)key;
        return true;
    }
    // Here `a` has not been touched, so the caller's empty action still stands.
    return false;
}

void make_key_event(SDL_Event *key, SDL_Keycode sym, uint16_t mod, uint32_t timestamp) {
    // Clears the whole union, not just the key part, so that the fields not set below, such as the
    // scan code and the repeat count, are zero rather than left over.
    memset(key, 0, sizeof *key);
    key->type = SDL_KEYDOWN;
    key->key.timestamp = timestamp;
    key->key.state = SDL_PRESSED;
    key->key.keysym.sym = sym;
    // Takes SDL's KMOD_* bits; one side's bit, such as KMOD_LSHIFT, is enough for read_key to see
    // Shift held.
    key->key.keysym.mod = mod;
}

// The table comes before the ranges, and the first fitting row ends the search. Held keys that
// repeat are read like fresh presses, as the repeat field is not consulted.
struct key_action read_key(const SDL_Event *event, int32_t mode) {
    struct key_action a = {};
    // With no event this frame, or one that is no key press, the action is empty: COMMAND_NONE and
    // VIEW_NONE.
    if (!event || event->type != SDL_KEYDOWN) return a;
    const SDL_Keycode key = event->key.keysym.sym;
    // Each KMOD_* mask here covers the left and the right key, so either one counts.
    const bool shift = (event->key.keysym.mod & KMOD_SHIFT) != 0;
    const bool alt = (event->key.keysym.mod & KMOD_ALT) != 0;
    const bool ctrl = (event->key.keysym.mod & KMOD_CTRL) != 0;
    for (const struct key_row &row : key_rows) {
        // The mode is a parameter, not ui_mode, so a caller can ask what a key would mean in play
        // while another mode is up.
        bool in_mode =
            row.mode == ANY_MODE || row.mode == mode || (row.mode == PLAY_ONLY && mode == UI_PLAY);
        if (in_mode && row_fits(&row, key, shift, alt, ctrl)) return row_action(&row);
    }
    // The result is not needed: when no range fits, `a` is still empty.
    range_key(key, mode, &a);
    return a;
}

// The commands apply_command acts on; the rest change nothing there and are not recorded.
static bool play_command(int32_t kind) {
    // Both recording decisions rest on this list: a command named here is recorded as TO_PLAY and,
    // in play, kept out of the TO_BOXES records.
    return kind == COMMAND_STEP || kind == COMMAND_WAIT || kind == COMMAND_STAIRS_UP ||
           kind == COMMAND_STAIRS_DOWN;
}

// The history's own keys; unrecorded, as they change nothing in the game.
static bool history_key(const struct key_action *a) {
    // -1 towards older lines, 1 towards newer; zero in the rows that open or close the box, which
    // do not use it.
    const int dy = a->command.dy;
    switch (a->view) {
    case VIEW_HISTORY:
        open_history();
        return true;
    case VIEW_CLOSE_HISTORY:
        close_history();
        return true;
    case VIEW_HISTORY_ROW:
        scroll_history(dy);
        return true;
    case VIEW_HISTORY_PAGE:
        // Page Up gives -1 * 36, a scroll of 36 rows towards older lines.
        scroll_history(dy * HISTORY_SHOWN);
        return true;
    case VIEW_HISTORY_END:
        // Overshoots on purpose; scroll_history stops at the end it reaches.
        scroll_history(dy * HISTORY_ALL_ROWS);
        return true;
    default:
        return false;
    }
}

// The key is read once, in the mode up at entry, while the returns look at ui_mode again after the
// action, which may have changed it.
int handle_modal_input(const SDL_Event *event) {
    const struct key_action a = read_key(event, ui_mode);
    // Must come before any recording, as the history is not recorded. Closing it over play returns
    // 0, so play then reads the same key; none of the closing keys is a step, a wait or a stairs
    // key, so no turn passes. Closed over the game-over notice it returns 1.
    if (history_key(&a)) return ui_mode != UI_PLAY ? 1 : 0;
    if (a.view == VIEW_HELP) {
        record_command(OPEN_HELP, &a.command);
        open_help();
        return 1;
    }
    if (a.view == VIEW_CLOSE_HELP) {
        record_command(CLOSE_HELP, &a.command);
        close_help();
        // The help may have lain over the name entry, which is then up again and keeps the key
        // from play.
        return ui_mode != UI_PLAY ? 1 : 0;
    }
    // In play the boxes take only what opens a box; a step goes on to play, recorded there.
    if (a.command.kind != COMMAND_NONE && (ui_mode != UI_PLAY || !play_command(a.command.kind)))
        record_command(TO_BOXES, &a.command);
    // Called for every key left over, even with COMMAND_NONE or a step in play; its result tells
    // whether a box is up.
    return apply_box_command(&a.command);
}

void handle_play_input(const SDL_Event *event) {
    // Reads the key as play does whatever ui_mode holds, so the caller must first have let
    // handle_modal_input return 0.
    const struct key_action a = read_key(event, UI_PLAY);
    give_play_command(&a.command);
}

// `command` must not be null. A command that is not a play command is passed on too, but leaves no
// record.
void give_play_command(const struct command *command) {
    if (play_command(command->kind)) record_command(TO_PLAY, command);
    apply_command(command);
}
