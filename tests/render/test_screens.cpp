// The modal screens: the mode machine as a table of (mode, key) to (mode, effect), the name
// entry, the lists, and every box's text read back glyph by glyph at its place on the screen.
#include <SDL2/SDL_opengl.h>
#include <string.h>

#include "device_fixtures.h"
#include "fixtures.h"
#include "game/items.h"
#include "game/message_log.h"
#include "gl_harness.h"
#include "ui/views/boxes.h"
#include "ui/input/keys.h"
#include "ui/views/layout.h"
#include "play/modes.h"
#include "ui/shell.h"

namespace {

// Full scale is 255, and 0.9 times 255 is 229.5, which rounds to 230 or 0xE6 in each channel.
const uint32_t BOX_GREY = 0xE6E6E6; // 0.9 of full scale, set by the frame loop before the boxes
// Stands for a frame in which nothing is pressed; key_event turns it into an empty event.
const SDL_Keycode NO_KEY = SDLK_UNKNOWN;

// For NO_KEY the event is zeroed, so its type is 0 and matches no SDL event type. Any other key
// goes through key_press.
SDL_Event key_event(SDL_Keycode key) {
    return key == NO_KEY ? SDL_Event{} : key_press(key);
}

// One frame's key to the boxes, pressed with `mods`, then the boxes drawn from the record.
int press(SDL_Keycode key, SDL_Keymod mods = KMOD_NONE) {
    // A frame runs in a fixed order here: the key is read, the modal handler applies it, the
    // window is cleared and the boxes are drawn. Whatever the pixels show is therefore the state
    // after the key. The result is the handler's own answer, 1 while a box is up and 0 once play
    // has the screen.
    SDL_Event event = key_event(key);
    // The modifiers are written for NO_KEY too; the event's type stays 0, so it still does not
    // count as a key press.
    event.key.keysym.mod = mods;
    // The key is read under the mode in force before it is handled, so a test has to set ui_mode
    // before it calls press.
    const struct play_input in = read_key(&event, ui_mode);
    int up = handle_modal_input(&in, message_time());
    harness_begin_frame();
    draw_boxes();
    return up;
}

// The box's rows, one below the other from (x, y).
testing::AssertionResult box_shows(int x, int y, std::initializer_list<const char *> rows) {
    // Rows are 16 pixels apart, so row r is looked for at y + 16 * r: the third row of a box at y
    // 344 is at 376. Checking stops at the first row that differs, and the failure counts rows
    // from 1.
    int r = 0;
    for (const char *row : rows) {
        testing::AssertionResult shown = row_shows(x, y + 16 * r, row, BOX_GREY);
        // Returns at once, so the message names one row and carries the glyph report that
        // row_shows made for it.
        if (!shown)
            return testing::AssertionFailure() << "row " << r + 1 << ": " << shown.message();
        r++;
    }
    return testing::AssertionSuccess();
}

// Looks up the square under the hero afresh on each call, from the current level and position. The
// effect checks depend on this, as they run after a key has been handled and start_in has loaded a
// new map.
struct cell *hero_cell(void) {
    struct game *g = game_state();
    return cell_at(current_level(), g->player_x, g->player_y);
}

void lay_items(std::initializer_list<int> kinds) {
    struct game *g = game_state();
    for (int kind : kinds)
        drop_item_at(current_level(), kind, g->player_x, g->player_y);
}

// Loads a three-row room with the hero at column 2, row 1 and a free square on each side, then
// enters the mode by plain assignment. No key is handled on the way, so a mode that depends on how
// it was entered, as the help does, needs open_help_from instead.
void start_in(int mode) {
    load_fixture({
        "#####",
        "#.@.#",
        "#####",
    });
    // A known name lets a case prove that a key left the game alone: a game started anew has an
    // empty name.
    strcpy(game_state()->player_name, "Bob");
    // The flag is global and survives loading a map, so a case in which y quits would otherwise
    // leak into the next one.
    quit_requested = 0;
    ui_mode = mode;
}

// Opens the help by a real F1 press over the given mode. Closing the help leads back to the mode
// it was opened over, and setting ui_mode to UI_HELP by hand would not go through the handler that
// opens it.
void open_help_from(int mode) {
    ui_mode = mode;
    const struct play_input f1 = key_press_input(SDLK_F1, KMOD_NONE, ui_mode);
    handle_modal_input(&f1, message_time());
}
// The two wrappers take no argument so that they fit the setup pointer of the mode table. They run
// after start_in and replace the mode it set, first with the mode under the help and then, through
// F1, with UI_HELP.
void open_help_from_play(void) {
    open_help_from(UI_PLAY);
}
void open_help_from_name_entry(void) {
    open_help_from(UI_NAME_ENTRY);
}

// Starts the GL harness before each test, and clears the global quit flag afterwards so that a
// test that asked to quit does not affect later ones.
class Screens : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(harness_start()); }
    void TearDown() override { quit_requested = 0; }
};

} // namespace

// What one key does in each mode. The effect check runs after the call.
TEST_F(Screens, TheModeMachine) {
    // One row of the table. The setup and effect are plain function pointers, which the lambdas
    // convert to because they capture nothing; they reach the game through game_state and
    // hero_cell instead.
    struct mode_case {
        const char *what;
        int mode;
        SDL_Keycode key;
        SDL_Keymod mods;
        // Runs after the mode is entered and before the key, or is null when the room and
        // inventory from start_in are enough.
        void (*setup)(void);
        int want_mode;
        // Comes last with a null default so that a row which only checks the mode can leave it
        // out.
        bool (*effect)(void) = nullptr;
    };
    // clang-format cannot align this table: its alignment of records fails on rows with lambdas.
    // clang-format off
    const mode_case cases[] = {
        {"comma opens the pickup list", UI_PLAY, SDLK_COMMA, KMOD_NONE, nullptr, UI_PICKUP},
        {"shift and comma is the up staircase", UI_PLAY, SDLK_COMMA, KMOD_LSHIFT, nullptr, UI_PLAY},
        {"right shift as well", UI_PLAY, SDLK_COMMA, KMOD_RSHIFT, nullptr, UI_PLAY},
        {"d opens the drop list", UI_PLAY, SDLK_d, KMOD_NONE, nullptr, UI_DROP},
        {"i opens the use list", UI_PLAY, SDLK_i, KMOD_NONE, nullptr, UI_INVENTORY},
        {"q asks before quitting", UI_PLAY, SDLK_q, KMOD_NONE, nullptr, UI_QUIT_CONFIRM},
        {"escape asks before quitting", UI_PLAY, SDLK_ESCAPE, KMOD_NONE, nullptr, UI_QUIT_CONFIRM},
        {"other keys belong to play", UI_PLAY, SDLK_RIGHT, KMOD_NONE, nullptr, UI_PLAY},
        {"no event, no change", UI_PLAY, NO_KEY, KMOD_NONE, nullptr, UI_PLAY},
        {"y quits", UI_QUIT_CONFIRM, SDLK_y, KMOD_NONE, nullptr, UI_QUIT_CONFIRM,
         [] { return quit_requested == 1; }},
        {"n goes back", UI_QUIT_CONFIRM, SDLK_n, KMOD_NONE, nullptr, UI_PLAY,
         [] { return quit_requested == 0; }},
        {"other keys keep the question", UI_QUIT_CONFIRM, SDLK_q, KMOD_NONE, nullptr,
         UI_QUIT_CONFIRM, [] { return quit_requested == 0; }},
        {"escape closes the question", UI_QUIT_CONFIRM, SDLK_ESCAPE, KMOD_NONE, nullptr, UI_PLAY},
        {"return starts play", UI_NAME_ENTRY, SDLK_RETURN, KMOD_NONE, nullptr, UI_PLAY},
        {"return accepts an empty name", UI_NAME_ENTRY, SDLK_RETURN, KMOD_NONE,
         [] { game_state()->player_name[0] = '\0'; }, UI_PLAY},
        {"escape starts play with the name so far", UI_NAME_ENTRY, SDLK_ESCAPE, KMOD_NONE, nullptr,
         UI_PLAY, [] { return strcmp(game_state()->player_name, "Bob") == 0; }},
        {"a cell without items closes the list", UI_PICKUP, NO_KEY, KMOD_NONE, nullptr, UI_PLAY},
        {"a digit past the stack does nothing", UI_PICKUP, SDLK_4, KMOD_NONE,
         [] {
             // Three items make 1 to 3 the valid digits. Key 4 would be index 3, one past the end,
             // so the stack must stay at three and inventory slot 2 must stay empty.
             lay_items({ITEM_MACE, ITEM_SPEAR, ITEM_HAMMER});
         },
         UI_PICKUP,
         [] { return hero_cell()->item_count == 3 && game_state()->inventory[2].kind == 0; }},
        {"picking item 1 of A, B, C leaves C, B", UI_PICKUP, SDLK_1, KMOD_NONE,
         [] {
             // These are A, B and C of the case: mace at index 0, spear at 1, hammer at 2.
             lay_items({ITEM_MACE, ITEM_SPEAR, ITEM_HAMMER});
         },
         UI_PICKUP,
         [] {
             // Removal fills the hole with the last item instead of shifting the rest: taking
             // index 0 from mace, spear, hammer leaves hammer, spear. The mace goes to inventory
             // index 2, since the dagger and the ragged clothes hold 0 and 1.
             const struct cell *c = hero_cell();
             // The count and both places are checked, because a shifting removal would also leave
             // two items but in the order spear, hammer.
             return c->item_count == 2 && c->items[0].kind == ITEM_HAMMER &&
                    c->items[1].kind == ITEM_SPEAR && game_state()->inventory[2].kind == ITEM_MACE;
         }},
        {"picking the last item keeps the list until the next frame", UI_PICKUP, SDLK_1, KMOD_NONE,
         [] { lay_items({ITEM_MACE}); }, UI_PICKUP, [] { return hero_cell()->item_count == 0; }},
        {"escape closes the pickup list", UI_PICKUP, SDLK_ESCAPE, KMOD_NONE,
         [] { lay_items({ITEM_MACE}); }, UI_PLAY, [] { return hero_cell()->item_count == 1; }},
        {"a digit drops that slot and the list stays", UI_DROP, SDLK_1, KMOD_NONE, nullptr, UI_DROP,
         [] {
             // Digit 1 means inventory index 0. The slot is emptied in place and the dagger
             // becomes the first item on the square.
             return game_state()->inventory[0].kind == ITEM_NONE &&
                    hero_cell()->items[0].kind == ITEM_DAGGER;
         }},
        {"a refused drop keeps the list", UI_DROP, SDLK_2, KMOD_NONE,
         [] {
             // Five items leave no room on the square, so the drop of slot 2 has to be refused.
             lay_items({ITEM_MACE, ITEM_MACE, ITEM_MACE, ITEM_MACE, ITEM_MACE});
         },
         UI_DROP,
         [] {
             // A refused drop must change neither side: the clothes are still in slot index 1 and
             // the square still holds five items.
             return game_state()->inventory[1].kind == ITEM_RAGGED_CLOTHES &&
                    hero_cell()->item_count == 5;
         }},
        {"a free slot drops nothing", UI_DROP, SDLK_8, KMOD_NONE, nullptr, UI_DROP,
         [] { return hero_cell()->item_count == 0; }},
        {"d does nothing in the drop list", UI_DROP, SDLK_d, KMOD_NONE, nullptr, UI_DROP,
         [] { return hero_cell()->item_count == 0; }},
        {"escape closes the drop list", UI_DROP, SDLK_ESCAPE, KMOD_NONE, nullptr, UI_PLAY},
        {"a digit uses that slot", UI_INVENTORY, SDLK_1, KMOD_NONE, nullptr, UI_INVENTORY,
         [] { return game_state()->equipped[SLOT_WEAPON] == -1; }},
        {"i closes the use list", UI_INVENTORY, SDLK_i, KMOD_NONE, nullptr, UI_PLAY},
        {"return does nothing in the use list", UI_INVENTORY, SDLK_RETURN, KMOD_NONE, nullptr,
         UI_INVENTORY, [] { return game_state()->equipped[SLOT_WEAPON] == 0; }},
        {"escape closes the use list", UI_INVENTORY, SDLK_ESCAPE, KMOD_NONE, nullptr, UI_PLAY},
        {"return closes the boss notice", UI_BOSS_SLAIN, SDLK_RETURN, KMOD_NONE, nullptr, UI_PLAY},
        {"escape closes the boss notice", UI_BOSS_SLAIN, SDLK_ESCAPE, KMOD_NONE, nullptr, UI_PLAY},
        {"other keys keep the boss notice", UI_BOSS_SLAIN, SDLK_y, KMOD_NONE, nullptr,
         UI_BOSS_SLAIN},
        {"escape leaves the hero in the won game", UI_VICTORY, SDLK_ESCAPE, KMOD_NONE, nullptr,
         UI_PLAY, [] { return strcmp(game_state()->player_name, "Bob") == 0; }},
        {"escape does nothing on the game-over notice", UI_GAME_OVER, SDLK_ESCAPE, KMOD_NONE,
         nullptr, UI_GAME_OVER, [] { return strcmp(game_state()->player_name, "Bob") == 0; }},
        {"other keys keep the game-over notice", UI_GAME_OVER, SDLK_SPACE, KMOD_NONE, nullptr,
         UI_GAME_OVER},
        {"shift and slash, the ? of a US keyboard, opens the help", UI_PLAY, SDLK_SLASH,
         KMOD_LSHIFT, nullptr, UI_HELP},
        {"the ? key of other layouts opens the help", UI_PLAY, SDLK_QUESTION, KMOD_NONE, nullptr,
         UI_HELP},
        {"F1 opens the help", UI_PLAY, SDLK_F1, KMOD_NONE, nullptr, UI_HELP},
        {"slash alone is no help", UI_PLAY, SDLK_SLASH, KMOD_NONE, nullptr, UI_PLAY},
        {"F1 opens the help over the name entry", UI_NAME_ENTRY, SDLK_F1, KMOD_NONE, nullptr,
         UI_HELP, [] { return strcmp(game_state()->player_name, "Bob") == 0; }},
        {"escape closes the help", UI_HELP, SDLK_ESCAPE, KMOD_NONE, open_help_from_play, UI_PLAY},
        {"return closes the help", UI_HELP, SDLK_RETURN, KMOD_NONE, open_help_from_play, UI_PLAY},
        {"? closes the help", UI_HELP, SDLK_SLASH, KMOD_RSHIFT, open_help_from_play, UI_PLAY},
        {"F1 closes the help", UI_HELP, SDLK_F1, KMOD_NONE, open_help_from_play, UI_PLAY},
        {"escape goes back to the name entry", UI_HELP, SDLK_ESCAPE, KMOD_NONE,
         open_help_from_name_entry, UI_NAME_ENTRY},
        {"return goes back to the name entry without starting play", UI_HELP, SDLK_RETURN,
         KMOD_NONE, open_help_from_name_entry, UI_NAME_ENTRY},
        {"other keys keep the help", UI_HELP, SDLK_q, KMOD_NONE, open_help_from_play, UI_HELP,
         [] { return quit_requested == 0; }},
        {"digits keep the help", UI_HELP, SDLK_1, KMOD_NONE, open_help_from_play, UI_HELP,
         [] { return game_state()->equipped[SLOT_WEAPON] == 0; }},
    };
    // clang-format on
    for (const auto &c : cases) {
        // The order matters: start_in resets the room, name and quit flag, the setup then changes
        // them for this case, and one single key follows. Each row thus starts from the same state
        // whatever the row before it did.
        start_in(c.mode);
        if (c.setup) c.setup();
        // Exactly one frame is run, which is why the case that picks the last item still expects
        // UI_PICKUP: the emptied list closes on the following frame.
        int up = press(c.key, c.mods);
        EXPECT_EQ(ui_mode, c.want_mode) << c.what;
        // The handler's answer must agree with the mode it leaves behind. The comparison is with a
        // bool, so it has to be exactly 1 when a box is up, not just non-zero.
        EXPECT_EQ(up, c.want_mode != UI_PLAY) << c.what;
        // The effect is checked after the frame was drawn, so drawing must not have disturbed the
        // game either.
        if (c.effect) { EXPECT_TRUE(c.effect()) << c.what; }
    }
}

// Splits the closing into its two frames. The first press takes the mace and still answers 1; the
// second, without a key, finds the square empty, goes back to play and answers 0.
TEST_F(Screens, ThePickupListClosesOnTheFrameAfterItEmpties) {
    start_in(UI_PICKUP);
    lay_items({ITEM_MACE});
    EXPECT_EQ(press(SDLK_1), 1);
    EXPECT_EQ(press(NO_KEY), 0);
    EXPECT_EQ(ui_mode, UI_PLAY);
    // press clears the window before it draws the boxes, so a window that is background from edge
    // to edge means that no box was drawn at all.
    EXPECT_TRUE(block_is(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, BACKGROUND_PIXEL))
        << "an empty cell draws no box";
}

// The frame after the key is drawn from the record as the key left it.
TEST_F(Screens, ABoxOpenedByAKeyIsInTheFrameAfterIt) {
    // The keys open the pickup list, the drop list, the use list and the quit question, one after
    // the other.
    for (SDL_Keycode key : {SDLK_COMMA, SDLK_d, SDLK_i, SDLK_q}) {
        start_in(UI_PLAY);
        // The pickup list needs something on the square, as it closes itself over an empty one.
        lay_items({ITEM_MACE});
        EXPECT_EQ(press(key), 1);
        // It is enough that some pixel differs from the background; the texts and their places are
        // checked in the tests below.
        EXPECT_FALSE(block_is(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, BACKGROUND_PIXEL)) << key;
    }
}

// The frame's own update closes a pickup list whose square was emptied, without a key.
TEST_F(Screens, ThePickupListOfAnEmptiedSquareClosesInTheFramesUpdate) {
    // The first half empties the square through a key and shows that the list is still open;
    // settle_boxes alone then closes it. The second half makes the same call with the mace still
    // there, so an update that closed every list would fail.
    start_in(UI_PICKUP);
    lay_items({ITEM_MACE});
    EXPECT_EQ(press(SDLK_1), 1);
    EXPECT_EQ(ui_mode, UI_PICKUP);
    settle_boxes();
    EXPECT_EQ(ui_mode, UI_PLAY);
    // Loading the room again gives a square without items and the mode is set anew, so the second
    // half does not depend on the first.
    start_in(UI_PICKUP);
    lay_items({ITEM_MACE});
    settle_boxes();
    EXPECT_EQ(ui_mode, UI_PICKUP) << "a square with something on it keeps its list";
}

TEST_F(Screens, NameEntryTakesLettersRaisesTheFirstAndStopsAtTwelve) {
    // Each case types its keys one per frame into an empty name. For a, backspace, b the name goes
    // from "A" to "" to "B": the capital belongs to the first place in the name, not to the first
    // key typed. In a, b, backspace, c the first letter survives, so the c stays small.
    const struct {
        std::initializer_list<SDL_Keycode> keys;
        SDL_Keymod mods;
        const char *name;
    } cases[] = {
        {{SDLK_b, SDLK_o, SDLK_b},                         KMOD_NONE,   "Bob"         },
        {{SDLK_b, SDLK_o, SDLK_b},                         KMOD_LSHIFT, "Bob"         }, // letters come as lower-case keycodes
        {{SDLK_a, SDLK_b, SDLK_c, SDLK_d, SDLK_e, SDLK_f, SDLK_g, SDLK_h, SDLK_i, SDLK_j, SDLK_k,
          SDLK_l, SDLK_m},
         KMOD_NONE,                                                     "Abcdefghijkl"}, // the 13th letter is ignored
        {{SDLK_BACKSPACE, SDLK_x},                         KMOD_NONE,   "X"           },
        {{SDLK_a, SDLK_BACKSPACE, SDLK_b},                 KMOD_NONE,   "B"           }, // raised again after deleting
        {{SDLK_a, SDLK_b, SDLK_BACKSPACE, SDLK_c},         KMOD_NONE,   "Ac"          },
        {{SDLK_a, SDLK_1, SDLK_SPACE, SDLK_COMMA, SDLK_b}, KMOD_NONE,   "Ab"          }, // not letters
    };
    for (const auto &c : cases) {
        start_in(UI_NAME_ENTRY);
        // start_in leaves "Bob" in the name, and new letters would be added behind it.
        game_state()->player_name[0] = '\0';
        // Each key must answer 1, ignored ones included, because the name entry stays on screen.
        for (SDL_Keycode key : c.keys)
            EXPECT_EQ(press(key, c.mods), 1);
        EXPECT_STREQ(game_state()->player_name, c.name);
        EXPECT_EQ(ui_mode, UI_NAME_ENTRY);
    }
}

// Victory and death both lead to the name entry of a freshly built game.
TEST_F(Screens, ReturnAfterVictoryOrDeathStartsANewGame) {
    // Both notices must treat Return alike, so one set of checks serves them.
    for (int mode : {UI_VICTORY, UI_GAME_OVER}) {
        start_in(mode);
        // A turn other than 0 makes the later check mean something; without it an old game kept in
        // place would pass.
        game_state()->turn = 77;
        // The answer is 1 although the notice is gone, because the name entry that follows is
        // itself a box.
        EXPECT_EQ(press(SDLK_RETURN), 1);
        EXPECT_EQ(ui_mode, UI_NAME_ENTRY);
        // The game is fetched after the key has been handled, so the checks read the state that
        // the new game left.
        const struct game *g = game_state();
        // The empty name replaces "Bob" and shows that the old hero was not carried over.
        EXPECT_STREQ(g->player_name, "");
        EXPECT_EQ(g->turn, 0u);
        EXPECT_EQ(g->current_level, 0);
        EXPECT_EQ(g->hp, 40);
        EXPECT_EQ(g->inventory[0].kind, ITEM_DAGGER);
        // Level index 2 already has the full map width, so the deepest level is ready before the
        // name is entered, not only the one the hero starts on.
        EXPECT_EQ(g->levels[2].width, MAP_WIDTH);
    }
}

// Goes through the boxes in turn. Each part enters a mode, draws one frame without a key and reads
// the rows back at fixed pixel positions, so moving a box or rewording a row means changing the
// numbers and texts here as well.
TEST_F(Screens, BoxesShowTheirTextAtTheirPlaces) {
    start_in(UI_QUIT_CONFIRM);
    press(NO_KEY);
    EXPECT_TRUE(box_shows(432, 360, {"Quit [y/n]?", "y) yes, quit", "n) no, go on"}));

    start_in(UI_NAME_ENTRY);
    strcpy(game_state()->player_name, "Bo");
    press(NO_KEY);
    EXPECT_TRUE(
        box_shows(288, 344,
                  {"+------- Curse of Ash Moors -----+", "|                                |",
                   "| Enter your name: Bo            |", "|                                |",
                   "| Return) Begin                  |", "|                                |",
                   "+--------------------------------+"}));
    // The b makes "Bo" into "Bob", and this one press must already show it.
    press(SDLK_b); // drawn after the key is applied
    // The name is in the third row, 2 * 16 = 32 pixels below the top of the box. The padding
    // shrinks by one column so that the right border stays in place.
    EXPECT_TRUE(row_shows(288, 344 + 32, "| Enter your name: Bob           |", BOX_GREY));

    start_in(UI_BOSS_SLAIN);
    press(NO_KEY);
    EXPECT_TRUE(box_shows(
        256, 280,
        {"+--------------------------------------+", "|                                      |",
         "|   Baphomet is dead but its spirit    |", "|   still resides within its heart.    |",
         "|  You must now bring the heart back   |", "| to the surface and destroy it on the |",
         "|           altar of Sol.              |", "|                                      |",
         "+--------------------------------------+"}));

    start_in(UI_VICTORY);
    press(NO_KEY);
    EXPECT_TRUE(box_shows(
        256, 280,
        {"+-------- Congratulations! ---------+", "|                                   |",
         "| You have vanquished the evil and  |", "|  lifted the curse of Ash Moors!   |",
         "|                                   |", "|    Your quest is now complete.    |",
         "|                                   |", "+-----------------------------------+"}));

    start_in(UI_GAME_OVER);
    // The turn and the kills feed the last rows of the notice, and the killer is read from the
    // message history, so all three are set before drawing.
    game_state()->turn = 57;
    game_state()->creatures_slain = 3;
    // Removes messages left by earlier steps, which could otherwise be taken for the fatal blow.
    clear_message_history();
    // The blow carries the same turn as the game, 57. The killer has to be found although "You
    // were killed." comes after it in the history, and the notice adds the article: "a Wild Boar".
    restore_message_history("Wild Boar hits you for 1 points of damage.", 57);
    restore_message_history("You were killed.", 57);
    press(NO_KEY);
    EXPECT_TRUE(box_shows(256, 280,
                          {"+---------- Game over ----------+", "|                               |",
                           "|       Please try again!       |", "|                               |",
                           "|  Remember that you can regain |", "|   your health by picking up   |",
                           "|  health globes and using them |", "|  from the inventory menu (i), |",
                           "|   or by waiting a little (.). |", "|                               |",
                           "|   The game will now restart.  |", "|                               |",
                           "+-------------------------------+", "|                               |",
                           "|     Killed by a Wild Boar     |", "|     in Ash Moors, level 1     |",
                           "|        after 57 turns         |", "|         with 3 kills          |",
                           "|                               |", "+-------------------------------+"}));
    // No row after the last: nothing below the box.
    EXPECT_TRUE(block_is(256, 280 + 20 * 16, 33 * 16, 16, BACKGROUND_PIXEL));
}

// The rows under the game-over notice, for other deaths: a boss, a killer the history does not
// tell, one turn and one kill, none, the deepest level.
TEST_F(Screens, TheGameOverNoticeTellsTheDeath) {
    // The rows are centred in 31 columns with the odd space on the right: "after 4294967295 turns"
    // has 22 characters, which leaves 9, so 4 go before and 5 after. The first case uses the
    // largest uint32_t and int values to show that the widest numbers fit. The others cover the
    // singular forms and a count of zero, which reads "0 turns" but "no kills".
    const struct {
        const char *blow; // logged at the last turn, or null
        // Counted from 0, while the notice counts from 1: 2 is shown as level 3.
        int level;
        uint32_t turns;
        int kills;
        const char *rows[4];
    } cases[] = {
        {"Baphomet hits you for 2 points of damage.", 2, 4294967295u, 2147483647,
         {"|      Killed by Baphomet       |", "| in the Defiled Tomb, level 3  |",
          "|    after 4294967295 turns     |", "|     with 2147483647 kills     |"}},
        {nullptr, 1, 1, 1,
         {"|   Killed by an unknown foe    |", "| in the Sand Tunnels, level 2  |",
          "|         after 1 turn          |", "|          with 1 kill          |"}},
        {"Scarab Warrior hits you for 2 points of damage.", 0, 0, 0,
         {"|  Killed by a Scarab Warrior   |", "|     in Ash Moors, level 1     |",
          "|         after 0 turns         |", "|         with no kills         |"}},
    };
    for (const auto &c : cases) {
        start_in(UI_GAME_OVER);
        struct game *g = game_state();
        // Only the level number is changed; the notice takes the place's name from it.
        g->current_level = c.level;
        g->turn = c.turns;
        g->creatures_slain = c.kills;
        // Without this the blow of the case before would still be in the history, and the case
        // with a null blow has to find none.
        clear_message_history();
        if (c.blow) restore_message_history(c.blow, c.turns);
        press(NO_KEY);
        // The first 14 rows are the fixed notice, so the rows about the death begin at 280 + 14 *
        // 16 = 504.
        EXPECT_TRUE(box_shows(256, 280 + 14 * 16, {c.rows[0], c.rows[1], c.rows[2], c.rows[3]}))
            << c.rows[0];
    }
}

TEST_F(Screens, ThePickupListShowsTheStackInOrder) {
    start_in(UI_PICKUP);
    lay_items({ITEM_SCARABS_SHELL, ITEM_HEALING_ORB, ITEM_DAGGER});
    struct cell *c = hero_cell();
    // The hp and damage of the laid items are overwritten to show that a row prints the values of
    // that very item: 35 for the shell here and 3 for the dagger below.
    c->items[0].hp = 35;
    c->items[2].damage = 3;
    press(NO_KEY);
    // The long name pushes the rest of its row three columns to the right.
    EXPECT_TRUE(box_shows(
        288, 296,
        {"+----------- Pickup Item -----------+", "|                                   |",
         "| 1) Scarab's Shell (Cuirass) \x0f HP  35 |", "| 2) Healing Orb             HP  15 |",
         "| 3) Dagger                  DAM  3 |", "|                                   |",
         "| Esc) close                        |", "+-----------------------------------+"}));
    // As in the mode table, the last item fills the hole: shell, orb, dagger becomes dagger, orb.
    press(SDLK_1); // the shell is picked; the dagger moves into its place
    press(NO_KEY);
    // Starts at the third row, 32 pixels down, past the title and the blank row. With one item
    // fewer the bottom border has moved up by a row, so it is the fifth row from here.
    EXPECT_TRUE(box_shows(
        288, 296 + 32,
        {"| 1) Dagger                  DAM  3 |", "| 2) Healing Orb             HP  15 |",
         "|                                   |", "| Esc) close                        |",
         "+-----------------------------------+"}));
}

TEST_F(Screens, TheDropAndUseListsNumberBySlotAndMarkWhatIsWorn) {
    // Both lists share a layout and differ in the title, so one expected box serves the two modes.
    for (int mode : {UI_DROP, UI_INVENTORY}) {
        start_in(mode);
        // Slot 3 stays empty and gets no row, yet the orb keeps number 4: the number is the slot
        // and the digit to press, not the position in the list. The orb is not worn, so it has no
        // star.
        make_item(ITEM_HEALING_ORB, &game_state()->inventory[3]); // slot 4, after a gap
        press(NO_KEY);
        EXPECT_TRUE(box_shows(64, 280,
                              {mode == UI_DROP
                                   ? "+---------------------- Drop Item ----------------------+"
                                   : "+----------------------- Use Item ----------------------+",
                               "|                                                       |",
                               "| 1) Dagger DAM +3                                    * |",
                               "| 2) Ragged Clothes HP +0                             * |",
                               "| 4) Healing Orb HP +15                                 |",
                               "|                                                       |",
                               "| Esc) close                                            |",
                               "+-------------------------------------------------------+"}))
            << "mode " << mode;
    }
}

// Through the frame's whole handling: while the help is up, the keys of play do nothing.
TEST_F(Screens, NoTurnPassesWhileTheHelpIsUp) {
    // Events go through handle_frame_event instead of press, because only that path could also
    // hand a key to play; handle_modal_input alone would not show a turn slipping through.
    start_in(UI_PLAY);
    struct game *g = game_state();
    SDL_Event f1 = key_event(SDLK_F1);
    handle_frame_event(&f1, message_time());
    ASSERT_EQ(ui_mode, UI_HELP);
    // In play these would step, wait or open a list, so any that got past the help would change
    // the turn, the position or the mode.
    for (SDL_Keycode key : {SDLK_h, SDLK_l, SDLK_PERIOD, SDLK_KP_5, SDLK_COMMA, SDLK_d, SDLK_i}) {
        SDL_Event event = key_event(key);
        handle_frame_event(&event, message_time());
        EXPECT_EQ(ui_mode, UI_HELP) << key;
    }
    EXPECT_EQ(g->turn, 0u);
    // The hero is still at column 2, where the map of start_in puts him.
    EXPECT_EQ(g->player_x, 2);
    // Escape closes the help and the left arrow then steps the hero from column 2 to column 1,
    // which takes the turn from 0 to 1. This proves that the keys above were held back by the help
    // and not by the room.
    SDL_Event escape = key_event(SDLK_ESCAPE), right = key_event(SDLK_LEFT);
    handle_frame_event(&escape, message_time());
    handle_frame_event(&right, message_time());
    EXPECT_EQ(g->turn, 1u) << "play goes on after the help";
    EXPECT_EQ(g->player_x, 1);
}

// The program ending while the help is up (a closed window, a signal) keeps the game under it.
TEST_F(Screens, ClosingTheHelpFromOutsideGoesBackToTheModeUnderIt) {
    // Both modes are tried because the help has to remember which one it covers; always going back
    // to play would pass the first round only.
    for (int mode : {UI_PLAY, UI_NAME_ENTRY}) {
        start_in(mode);
        open_help_from(mode);
        ASSERT_EQ(ui_mode, UI_HELP);
        // Closes the help by a direct call, with no key involved.
        close_help();
        EXPECT_EQ(ui_mode, mode);
        // The second call must leave the mode as it is, so callers need not ask first whether the
        // help is open.
        close_help();
        EXPECT_EQ(ui_mode, mode) << "nothing to close";
    }
}

TEST_F(Screens, TheHelpShowsAtItsPlace) {
    start_in(UI_PLAY);
    open_help_from_play();
    press(NO_KEY);
    // The sign of the healing orb is code 10, which draw_text takes as a line feed. Its row can
    // only match if the box draws that code from its own atlas cell.
    EXPECT_TRUE(box_shows(
        0, 80,
        {"+---------------------------- Help ----------------------------+",
         "|                                                              |",
         "| In play                                                      |",
         "|  h j k l, arrows, keypad 2 4 6 8 step left, down, up, right  |",
         "|  keypad 1 3 7 9                  step diagonally             |",
         "|  walk into a creature            attack it                   |",
         "|  . or keypad 5                   wait a turn                 |",
         "|  < or >                          take the stairs up or down  |",
         "|  x                               look; Return travels there  |",
         "|  t< or t>                        travel to a staircase       |",
         "|  o                               explore; a key stops a walk |",
         "|  ,                               pick up what lies here      |",
         "|  d                               drop                        |",
         "|  i                               use, wear or take off items |",
         "|  q or Escape                     quit                        |",
         "|  ? or F1                         this help                   |",
         "|  m or Ctrl+P                     the message history         |",
         "|  F2                              high contrast on or off     |",
         "|  F11 or Alt+Enter                fullscreen on or off        |",
         "|                                                              |",
         "| In the boxes                                                 |",
         "|  1 to 8                          take the numbered line      |",
         "|  Escape, or a click outside      close the box               |",
         "|  Return, or a click              close a notice              |",
         "|                                                              |",
         "| On the map                                                   |",
         "|  @  you           <  >  stairs up, down     \x0f  altar of Sol  |",
         "|  /  weapons       \xcf  armour              \x0a  healing orb      |",
         "|  \x03  the heart     \xbd  treasury chest                          |",
         "|  letters  creatures: b boar, d deer, c corpse, w sandworm,   |",
         "|           s scarab warrior, k black knight, B Baphomet       |",
         "|                                                              |",
         "| The goal                                                     |",
         "| Slay Baphomet deep in the Defiled Tomb, then carry his heart |",
         "| back to the surface and destroy it on the altar of Sol.      |",
         "|                                                              |",
         "|          Escape, Return, ? or F1 closes this help.           |",
         "+--------------------------------------------------------------+"}));
    // The box has 38 rows and 64 columns, so it ends at 80 + 38 * 16 = 688; the 16 pixels under
    // that must be background across its width of 1024.
    EXPECT_TRUE(block_is(0, 80 + 38 * 16, 64 * 16, 16, BACKGROUND_PIXEL)) << "nothing below";
    EXPECT_TRUE(block_is(0, 0, 64 * 16, 80, BACKGROUND_PIXEL)) << "nothing above, the log hidden";
}

// A box that shows the wrong glyphs is reported in plain text: a log reader meets no raw
// code page bytes (0x0a would even break the line).
TEST_F(Screens, AFailingBoxReportsItsGlyphsEscaped) {
    start_in(UI_PLAY);
    open_help_from_play();
    press(NO_KEY);
    // The help's row of weapons, armour and orbs, with the armour's and the orb's signs swapped.
    const testing::AssertionResult swapped =
        box_shows(0, 80 + 27 * 16,
                  {"|  /  weapons       \x0a  armour              \xcf  healing orb      |"});
    // The swap has to be noticed first; if the row matched, there would be no failure message to
    // examine.
    ASSERT_FALSE(swapped);
    const std::string message = swapped.message();
    // Read as unsigned char, a code page byte such as 0xcf is 207 and not negative, so it is
    // printed by its real number if it does turn up.
    for (unsigned char c : message)
        EXPECT_TRUE(c >= ' ' && c < 0x7f)
            << "byte " << (int)c << " in: " << escaped(message.c_str());
    // Looks for the expected row, with the signs in swapped order, spelled out as a backslash, an
    // x and two hex digits.
    EXPECT_NE(message.find("\\x0a  armour              \\xcf  healing orb"), std::string::npos)
        << escaped(message.c_str());
}
