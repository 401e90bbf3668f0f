// The key table: what a key means in each mode, with the modifiers it was pressed with.
#include <SDL2/SDL_keyboard.h>
#include <gtest/gtest.h>
#include <string.h>

#include "device_fixtures.h"
#include "fixtures.h"
#include "game/game_state.h"
#include "ui/input/keys.h"

namespace {

// One key press and what read_key must make of it. Beyond the kind and the view, only the fields
// the command uses are compared: dx and dy for a step, slot for a name letter or a list line.
// Zeros elsewhere are filler.
struct key_case {
    const char *what;
    int32_t mode;
    SDL_Keycode key;
    // Goes into the event itself, not into SDL's keyboard state. The KMOD_NUM row shows that Num
    // Lock does not count as Shift.
    uint16_t mod;
    // Slots count from 0 while the keys count from 1, so SDLK_8 gives slot 7. dy grows downwards:
    // keypad 3 gives (1, 1), the up key (0, -1). A name letter stays small with Shift held, as the
    // row for q shows.
    int32_t command, dx, dy, slot; // slot also holds the letter of COMMAND_NAME_LETTER
    // The answer for the display, apart from the command for the game. No row expects both: where
    // view is set, command is COMMAND_NONE, as with Alt and Return during name entry.
    int32_t view;
};

// clang-format off
const struct key_case key_cases[] = {
    // what                                  mode             key             mod          command                  dx  dy  slot view
    {"h steps left",                         UI_PLAY,         SDLK_h,         KMOD_NONE,   COMMAND_STEP,            -1, 0,  0,   VIEW_NONE},
    {"keypad 3 steps down and right",        UI_PLAY,         SDLK_KP_3,      KMOD_NONE,   COMMAND_STEP,            1,  1,  0,   VIEW_NONE},
    {"a step with Shift held still steps",   UI_PLAY,         SDLK_UP,        KMOD_LSHIFT, COMMAND_STEP,            0,  -1, 0,   VIEW_NONE},
    {"period waits",                         UI_PLAY,         SDLK_PERIOD,    KMOD_NONE,   COMMAND_WAIT,            0,  0,  0,   VIEW_NONE},
    {"Shift and period is '>'",              UI_PLAY,         SDLK_PERIOD,    KMOD_RSHIFT, COMMAND_STAIRS_DOWN,     0,  0,  0,   VIEW_NONE},
    {"keypad 5 waits with Shift too",        UI_PLAY,         SDLK_KP_5,      KMOD_LSHIFT, COMMAND_WAIT,            0,  0,  0,   VIEW_NONE},
    {"'<' goes up",                          UI_PLAY,         SDLK_LESS,      KMOD_NUM,    COMMAND_STAIRS_UP,       0,  0,  0,   VIEW_NONE},
    {"Shift and '<' is '>'",                 UI_PLAY,         SDLK_LESS,      KMOD_LSHIFT, COMMAND_STAIRS_DOWN,     0,  0,  0,   VIEW_NONE},
    {"Shift and comma is '<'",               UI_PLAY,         SDLK_COMMA,     KMOD_RSHIFT, COMMAND_STAIRS_UP,       0,  0,  0,   VIEW_NONE},
    {"comma opens the pickup list",          UI_PLAY,         SDLK_COMMA,     KMOD_NONE,   COMMAND_OPEN_PICKUP,     0,  0,  0,   VIEW_NONE},
    {"d opens the drop list",                UI_PLAY,         SDLK_d,         KMOD_NONE,   COMMAND_OPEN_DROP,       0,  0,  0,   VIEW_NONE},
    {"Escape asks before quitting",          UI_PLAY,         SDLK_ESCAPE,    KMOD_NONE,   COMMAND_ASK_QUIT,        0,  0,  0,   VIEW_NONE},
    {"a digit means nothing in play",        UI_PLAY,         SDLK_1,         KMOD_NONE,   COMMAND_NONE,            0,  0,  0,   VIEW_NONE},
    {"Shift and slash is '?'",               UI_PLAY,         SDLK_SLASH,     KMOD_LSHIFT, COMMAND_NONE,            0,  0,  0,   VIEW_HELP},
    {"slash alone is nothing",               UI_PLAY,         SDLK_SLASH,     KMOD_NONE,   COMMAND_NONE,            0,  0,  0,   VIEW_NONE},
    {"F2 in any mode",                       UI_INVENTORY,    SDLK_F2,        KMOD_NONE,   COMMAND_NONE,            0,  0,  0,   VIEW_HIGH_CONTRAST},
    {"Alt and Return is fullscreen",         UI_NAME_ENTRY,   SDLK_RETURN,    KMOD_LALT,   COMMAND_NONE,            0,  0,  0,   VIEW_FULLSCREEN},
    {"Return alone ends the name",           UI_NAME_ENTRY,   SDLK_RETURN,    KMOD_NONE,   COMMAND_NAME_DONE,       0,  0,  0,   VIEW_NONE},
    {"a letter of the name",                 UI_NAME_ENTRY,   SDLK_q,         KMOD_LSHIFT, COMMAND_NAME_LETTER,     0,  0,  'q', VIEW_NONE},
    {"h is a letter there, not a step",      UI_NAME_ENTRY,   SDLK_h,         KMOD_NONE,   COMMAND_NAME_LETTER,     0,  0,  'h', VIEW_NONE},
    {"Backspace erases",                     UI_NAME_ENTRY,   SDLK_BACKSPACE, KMOD_NONE,   COMMAND_ERASE_LETTER,    0,  0,  0,   VIEW_NONE},
    {"F1 opens the help over the name",      UI_NAME_ENTRY,   SDLK_F1,        KMOD_NONE,   COMMAND_NONE,            0,  0,  0,   VIEW_HELP},
    {"y answers yes",                        UI_QUIT_CONFIRM, SDLK_y,         KMOD_NONE,   COMMAND_ANSWER_YES,      0,  0,  0,   VIEW_NONE},
    {"q is no answer",                       UI_QUIT_CONFIRM, SDLK_q,         KMOD_NONE,   COMMAND_NONE,            0,  0,  0,   VIEW_NONE},
    {"1 is the pickup list's first line",    UI_PICKUP,       SDLK_1,         KMOD_NONE,   COMMAND_PICK_UP,         0,  0,  0,   VIEW_NONE},
    {"8 is the drop list's last slot",       UI_DROP,         SDLK_8,         KMOD_NONE,   COMMAND_DROP,            0,  0,  7,   VIEW_NONE},
    {"9 is past the lists",                  UI_INVENTORY,    SDLK_9,         KMOD_NONE,   COMMAND_NONE,            0,  0,  0,   VIEW_NONE},
    {"i closes the use list",                UI_INVENTORY,    SDLK_i,         KMOD_NONE,   COMMAND_CLOSE_BOX,       0,  0,  0,   VIEW_NONE},
    {"steps are not the boxes' keys",        UI_INVENTORY,    SDLK_l,         KMOD_NONE,   COMMAND_NONE,            0,  0,  0,   VIEW_NONE},
    {"Return reads the boss notice",         UI_BOSS_SLAIN,   SDLK_RETURN,    KMOD_NONE,   COMMAND_ACKNOWLEDGE,     0,  0,  0,   VIEW_NONE},
    {"Escape does not leave the game over",  UI_GAME_OVER,    SDLK_ESCAPE,    KMOD_NONE,   COMMAND_NONE,            0,  0,  0,   VIEW_NONE},
    {"keypad Enter closes the help",         UI_HELP,         SDLK_KP_ENTER,  KMOD_NONE,   COMMAND_NONE,            0,  0,  0,   VIEW_CLOSE_HELP},
    {"'?' closes the help again",            UI_HELP,         SDLK_QUESTION,  KMOD_NONE,   COMMAND_NONE,            0,  0,  0,   VIEW_CLOSE_HELP},
    {"play's keys do nothing in the help",   UI_HELP,         SDLK_l,         KMOD_NONE,   COMMAND_NONE,            0,  0,  0,   VIEW_NONE},
};
// clang-format on

TEST(KeyTable, EachKeyMeansOneThingInItsMode) {
    // Uses EXPECT throughout, so a wrong row is reported by its label and the rows after it still
    // run.
    for (const struct key_case &c : key_cases) {
        const SDL_Event event = key_press(c.key, c.mod);
        // The mode is an argument, so no game has to be loaded and put into it: SDLK_h gives a
        // step with UI_PLAY and the letter 'h' with UI_NAME_ENTRY.
        const struct play_input a = read_key(&event, c.mode);
        EXPECT_EQ(a.command.kind, c.command) << c.what;
        // Checked for rows with a command too, so that a key cannot change the view on the side.
        EXPECT_EQ(a.view, c.view) << c.what;
        if (c.command == COMMAND_STEP) {
            EXPECT_EQ(a.command.dx, c.dx) << c.what;
            EXPECT_EQ(a.command.dy, c.dy) << c.what;
        } else if (c.command == COMMAND_NAME_LETTER) {
            // The table keeps the letter in a 32-bit slot, so it is narrowed back to char for the
            // comparison.
            EXPECT_EQ(a.command.letter, (char)c.slot) << c.what;
        } else if (c.command == COMMAND_PICK_UP || c.command == COMMAND_DROP) {
            EXPECT_EQ(a.command.slot, c.slot) << c.what;
        }
    }
}

// Only the event's own modifiers count: SDL's keyboard state may already be past the key.
TEST(KeyTable, ReadsTheModifiersTheKeyWasPressedWith) {
    // Sets SDL's state and the event against each other: Shift is down in the state but not in the
    // event. A read_key that asked SDL would answer COMMAND_STAIRS_DOWN here.
    SDL_SetModState(KMOD_LSHIFT);
    const SDL_Event plain = key_press(SDLK_PERIOD, KMOD_NONE);
    EXPECT_EQ(read_key(&plain, UI_PLAY).command.kind, COMMAND_WAIT);
    // The opposite disagreement, which also leaves no modifier set in SDL's state for the tests
    // that follow.
    SDL_SetModState(KMOD_NONE);
    const SDL_Event shifted = key_press(SDLK_PERIOD, KMOD_LSHIFT);
    EXPECT_EQ(read_key(&shifted, UI_PLAY).command.kind, COMMAND_STAIRS_DOWN);
}

TEST(KeyTable, OnlyAKeyPressMeansAnything) {
    // Starts from a real press and changes only the type below, so the key code still reads
    // SDLK_l. The answer must therefore depend on the type and not on the key alone.
    SDL_Event event = key_press(SDLK_l, KMOD_NONE);
    // The casts give the list one element type, without which the loop could not deduce it.
    for (uint32_t type : {(uint32_t)SDL_KEYUP, (uint32_t)SDL_TEXTINPUT, (uint32_t)SDL_QUIT, 0u}) {
        event.type = type;
        const struct play_input a = read_key(&event, UI_PLAY);
        EXPECT_EQ(a.command.kind, COMMAND_NONE) << type;
        EXPECT_EQ(a.view, VIEW_NONE) << type;
    }
    // A null event is allowed and means no command, so it must be caught before the type is read.
    EXPECT_EQ(read_key(nullptr, UI_PLAY).command.kind, COMMAND_NONE);
}

} // namespace
