// The message history box: the keys that open, scroll and close it in each mode, that no turn
// passes while it is up, and its rows read back glyph by glyph at their places.
#include <SDL2/SDL_opengl.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "device_fixtures.h"
#include "fixtures.h"
#include "game/message_log.h"
#include "gl_harness.h"
#include "play/history.h"
#include "play/modes.h"
#include "ui/input/keys.h"
#include "ui/shell.h"
#include "ui/views/boxes.h"
#include "ui/views/history_box.h"
#include "ui/views/layout.h"

namespace {

const uint32_t BOX_GREY = 0xE6E6E6;
const int BOX_X = 0, BOX_Y = 32, BOX_COLUMNS = 64; // the map view's width: the panel stays
const int PAGE_Y = BOX_Y + 2 * 16; // the first row of lines, under the edge and the heading

SDL_Event key(SDL_Keycode sym, SDL_Keymod mods = KMOD_NONE) {
    return key_press(sym, mods);
}

// The key through the frame's whole handling, then the boxes drawn.
void press(SDL_Keycode sym, SDL_Keymod mods = KMOD_NONE) {
    SDL_Event event = key(sym, mods);
    handle_frame_event(&event, message_time());
    harness_begin_frame();
    draw_boxes();
}

void start_in(int mode) {
    load_fixture({
        "#####",
        "#.@.#",
        "#####",
    });
    clear_message_history();
    quit_requested = 0;
    ui_mode = mode;
}

// `count` lines "Line k." logged at turn 10 * k, k from 1.
void fill_history(int count) {
    for (int k = 1; k <= count; k++) {
        char text[32];
        snprintf(text, sizeof text, "Line %d.", k);
        restore_message_history(text, (uint32_t)(10 * k));
    }
}

// A row of the box: its edges around `inner`, padded to the box's width.
std::string boxed(const std::string &inner) {
    return "|" + inner + std::string((size_t)(BOX_COLUMNS - 2) - inner.size(), ' ') + "|";
}

// A page row: the turn right-aligned in six columns, two blanks, the text.
std::string line_row(const char *turn, const char *text) {
    char inner[128];
    snprintf(inner, sizeof inner, " %6s  %s", turn, text);
    return boxed(inner);
}

testing::AssertionResult page_row_shows(int row, const std::string &text) {
    return row_shows(BOX_X, PAGE_Y + 16 * row, text.c_str(), BOX_GREY);
}

testing::AssertionResult bottom_edge_shows(const char *where) {
    std::string edge = "+" + std::string((size_t)BOX_COLUMNS - 2, '-') + "+";
    edge.replace(edge.size() - 2 - strlen(where), strlen(where), where);
    return row_shows(BOX_X, BOX_Y + 39 * 16, edge.c_str(), BOX_GREY);
}

class HistoryBox : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(harness_start()); }
    void TearDown() override {
        close_history();
        ui_mode = UI_PLAY;
    }
};

} // namespace

// Which keys open and close the box, and the mode each leaves.
TEST_F(HistoryBox, TheKeysOpenAndCloseItOverPlayAndTheGameOverNotice) {
    const struct {
        const char *what;
        int mode;
        bool open_first;
        SDL_Keycode sym;
        SDL_Keymod mods;
        int want;
    } cases[] = {
        {"m opens it in play",                   UI_PLAY,       false, SDLK_m,      KMOD_NONE,  UI_HISTORY   },
        {"Ctrl+P opens it",                      UI_PLAY,       false, SDLK_p,      KMOD_LCTRL, UI_HISTORY   },
        {"right Ctrl as well",                   UI_PLAY,       false, SDLK_p,      KMOD_RCTRL, UI_HISTORY   },
        {"p alone does not",                     UI_PLAY,       false, SDLK_p,      KMOD_NONE,  UI_PLAY      },
        {"m opens it over the game-over notice", UI_GAME_OVER,  false, SDLK_m,      KMOD_NONE,
         UI_HISTORY                                                                                          },
        {"m is a letter of the name",            UI_NAME_ENTRY, false, SDLK_m,      KMOD_NONE,  UI_NAME_ENTRY},
        {"Escape closes it",                     UI_PLAY,       true,  SDLK_ESCAPE, KMOD_NONE,  UI_PLAY      },
        {"Return closes it",                     UI_PLAY,       true,  SDLK_RETURN, KMOD_NONE,  UI_PLAY      },
        {"m closes it",                          UI_PLAY,       true,  SDLK_m,      KMOD_NONE,  UI_PLAY      },
        {"Ctrl+P closes it",                     UI_PLAY,       true,  SDLK_p,      KMOD_LCTRL, UI_PLAY      },
        {"Return goes back to the notice only",  UI_GAME_OVER,  true,  SDLK_RETURN, KMOD_NONE,
         UI_GAME_OVER                                                                                        },
        {"q keeps it up and asks nothing",       UI_PLAY,       true,  SDLK_q,      KMOD_NONE,  UI_HISTORY   },
        {"i keeps it up",                        UI_PLAY,       true,  SDLK_i,      KMOD_NONE,  UI_HISTORY   },
    };
    for (const auto &c : cases) {
        start_in(c.mode);
        strcpy(game_state()->player_name, "Bob");
        if (c.open_first) press(SDLK_m);
        press(c.sym, c.mods);
        EXPECT_EQ(ui_mode, c.want) << c.what;
        EXPECT_STREQ(game_state()->player_name, c.mode == UI_NAME_ENTRY ? "Bobm" : "Bob") << c.what;
        EXPECT_EQ(quit_requested, 0) << c.what;
    }
}

TEST_F(HistoryBox, NoTurnPassesWhileItIsUp) {
    start_in(UI_PLAY);
    const struct game *g = game_state();
    press(SDLK_m);
    for (SDL_Keycode sym : {SDLK_h, SDLK_l, SDLK_j, SDLK_k, SDLK_UP, SDLK_DOWN, SDLK_PERIOD,
                            SDLK_KP_5, SDLK_PAGEUP, SDLK_HOME, SDLK_END, SDLK_COMMA, SDLK_1}) {
        press(sym);
        EXPECT_EQ(ui_mode, UI_HISTORY) << sym;
    }
    EXPECT_EQ(g->turn, 0u);
    EXPECT_EQ(g->player_x, 2);
    press(SDLK_ESCAPE);
    press(SDLK_LEFT);
    EXPECT_EQ(g->turn, 1u) << "play goes on after the box";
    EXPECT_EQ(g->player_x, 1);
}

// The program ending while the box is up (a closed window, a signal) finds the mode under it,
// as the save needs.
TEST_F(HistoryBox, ClosingItFromOutsideGoesBackToTheModeUnderIt) {
    for (int mode : {UI_PLAY, UI_GAME_OVER}) {
        start_in(mode);
        press(SDLK_m);
        ASSERT_EQ(ui_mode, UI_HISTORY);
        EXPECT_EQ(mode_under_views(), mode) << "the mode a closing page keeps the game in";
        close_history();
        EXPECT_EQ(ui_mode, mode);
        close_history();
        EXPECT_EQ(ui_mode, mode) << "nothing to close";
    }
    // The help and the look change nothing either: the game under them is the one kept.
    for (SDL_Keycode sym : {SDLK_F1, SDLK_x}) {
        start_in(UI_PLAY);
        press(sym);
        ASSERT_NE(ui_mode, UI_PLAY);
        EXPECT_EQ(mode_under_views(), UI_PLAY);
    }
}

TEST_F(HistoryBox, ItShowsTheNewestLinesAtTheBottomWithTheirTurns) {
    start_in(UI_PLAY);
    fill_history(40);
    press(SDLK_m);
    const std::string top =
        "+" + std::string(22, '-') + " Message history " + std::string(23, '-') + "+";
    EXPECT_TRUE(row_shows(BOX_X, BOX_Y, top.c_str(), BOX_GREY));
    EXPECT_TRUE(
        row_shows(BOX_X, BOX_Y + 16, boxed("   Turn  What the log said").c_str(), BOX_GREY));
    EXPECT_TRUE(page_row_shows(0, line_row("50", "Line 5.")));
    EXPECT_TRUE(page_row_shows(35, line_row("400", "Line 40.")));
    EXPECT_TRUE(row_shows(
        BOX_X, BOX_Y + 38 * 16,
        boxed(" Arrows, PgUp/PgDn, Home/End scroll; Esc, m or Return closes.").c_str(), BOX_GREY));
    EXPECT_TRUE(bottom_edge_shows(" lines 5-40 of 40 "));
    EXPECT_TRUE(block_is(BOX_X, BOX_Y + 40 * 16, BOX_COLUMNS * 16, 16, BACKGROUND_PIXEL))
        << "nothing below";
    EXPECT_TRUE(block_is(0, 0, BOX_COLUMNS * 16, BOX_Y, BACKGROUND_PIXEL)) << "no log line above";
}

// Each scroll, by keys and by a number of rows, and where the page then starts; it stops at
// either end.
TEST_F(HistoryBox, ItScrollsByRowsPagesAndToEitherEnd) {
    const struct {
        const char *what;
        std::initializer_list<SDL_Keycode> keys;
        int rows; // then scroll_history(rows)
        int first_line;
    } cases[] = {
        {"opened at the newest",       {},                                0,     465},
        {"Up a row older",             {SDLK_UP},                         0,     464},
        {"k and keypad 8 too",         {SDLK_k, SDLK_KP_8},               0,     463},
        {"Down back",                  {SDLK_UP, SDLK_DOWN},              0,     465},
        {"not past the newest",        {SDLK_DOWN, SDLK_j, SDLK_KP_2},    0,     465},
        {"Page Up a page",             {SDLK_PAGEUP},                     0,     429},
        {"Page Down back",             {SDLK_PAGEUP, SDLK_PAGEDOWN},      0,     465},
        {"Home to the oldest",         {SDLK_HOME},                       0,     1  },
        {"not past the oldest",        {SDLK_HOME, SDLK_UP, SDLK_PAGEUP}, 0,     1  },
        {"End to the newest",          {SDLK_HOME, SDLK_END},             0,     465},
        {"a wheel's three rows older", {},                                -3,    462},
        {"and newer again",            {SDLK_PAGEUP},                     3,     432},
        {"any number stops at an end", {},                                -9999, 1  },
    };
    for (const auto &c : cases) {
        start_in(UI_PLAY);
        fill_history(MESSAGE_HISTORY);
        press(SDLK_m);
        for (SDL_Keycode sym : c.keys)
            press(sym);
        if (c.rows) scroll_history(c.rows);
        harness_begin_frame();
        draw_boxes();
        char turn[16], text[32], where[48];
        snprintf(turn, sizeof turn, "%d", 10 * c.first_line);
        snprintf(text, sizeof text, "Line %d.", c.first_line);
        EXPECT_TRUE(page_row_shows(0, line_row(turn, text))) << c.what;
        snprintf(where, sizeof where, " lines %d-%d of 500 ", c.first_line, c.first_line + 35);
        EXPECT_TRUE(bottom_edge_shows(where)) << c.what;
    }
}

// A line longer than the text column goes on in the next row, cut at a blank, without a turn;
// a word longer than the column is cut where the row ends.
TEST_F(HistoryBox, ALongLineWrapsAtABlank) {
    start_in(UI_PLAY);
    const std::string words = "The saved game could not be read, so a new game begins; the old "
                              "file was kept as save.bad-2.";
    const std::string word(100, 'x');
    restore_message_history(words.c_str(), 7);
    restore_message_history(word.c_str(), 8);
    press(SDLK_m);
    EXPECT_TRUE(
        page_row_shows(0, line_row("7", "The saved game could not be read, so a new game")));
    EXPECT_TRUE(page_row_shows(1, line_row("", "begins; the old file was kept as save.bad-2.")));
    EXPECT_TRUE(page_row_shows(2, line_row("8", word.substr(0, 52).c_str())));
    EXPECT_TRUE(page_row_shows(3, line_row("", word.substr(52, 48).c_str())));
    EXPECT_TRUE(bottom_edge_shows(" lines 1-2 of 2 "));
}

TEST_F(HistoryBox, AnEmptyHistorySaysSo) {
    start_in(UI_PLAY);
    press(SDLK_m);
    EXPECT_TRUE(row_shows(BOX_X, BOX_Y + 16, boxed("").c_str(), BOX_GREY)) << "no heading";
    const std::string said = "The log has said nothing yet in this game.";
    std::string inner = std::string((size_t)(BOX_COLUMNS - 2 - said.size()) / 2, ' ') + said;
    EXPECT_TRUE(page_row_shows(HISTORY_SHOWN / 2, boxed(inner)));
    EXPECT_TRUE(page_row_shows(0, boxed("")));
    EXPECT_TRUE(bottom_edge_shows(""));
}
