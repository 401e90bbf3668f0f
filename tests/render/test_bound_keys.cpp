// The keys the player bound are the keys the game names: the panel's key rows (in play and in a
// replay), the history's key row, the look's row, the quit question, the name entry's Begin row,
// the lists' close row, the game-over notice's hints, the help's look and seed rows and the
// first start's hint, read as drawn for the table's keys, each ready set and a few rebinds.
#include <stdio.h>
#include <string.h>

#include <string>

#include "drawing_test.h"
#include "fixtures.h"
#include "game/game_state.h"
#include "game/items.h"
#include "play/history.h"
#include "play/look.h"
#include "ui/settings.h"
#include "ui/views/boxes.h"
#include "ui/views/history_box.h"
#include "ui/views/layout.h"
#include "ui/views/look_view.h"
#include "ui/views/side_panel.h"

namespace {

const uint32_t PANEL_GREY = 0x595959; // 0.35 of full scale
// The colour expected of the history's key row.
const uint32_t BOX_GREY = 0xE6E6E6;
// The colour expected of the look's row at the top of the window.
const uint32_t MARKED = 0xFFD94C;
const int PANEL_KEY_ROW_Y = 37 * 16; // the panel's first key row
const int HISTORY_KEYS_Y = 32 + 38 * 16;

// Puts `lines` through the settings loader as a file; an empty string gives an empty file, which
// brings back the keys as written. The ASSERTs leave only this helper, so the calling test runs on
// after a failure.
void load_lines(const std::string &lines) {
    scratch_dir dir;
    const std::string path = dir.file("settings");
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(lines.data(), 1, lines.size(), f);
    // Closed before loading, so that the buffered lines are in the file when it is read.
    fclose(f);
    load_settings_from(path.c_str());
    // A misspelt key or name in a test's own lines shows up here, not as a puzzling mismatch in a
    // row further on.
    ASSERT_EQ(settings_problem_count(), 0) << lines << settings_problem(0);
}

// `inner` between the edges of a row `columns` wide, padded; centred when asked.
std::string boxed(const std::string &inner, size_t columns, bool centred = false) {
    // An odd space left over goes to the right: "ab" centred in 7 columns has room 5 and left 1,
    // giving "| ab  |". `inner` must fit in columns - 2, since these sizes are unsigned.
    const size_t room = columns - 2, left = centred ? (room - inner.size()) / 2 : 0;
    return "|" + std::string(left, ' ') + inner + std::string(room - left - inner.size(), ' ') +
           "|";
}

// The box of `mode` as drawn.
std::string box_of(int mode) {
    // The mode stays set after the call; a caller that needs play again sets it itself, and the
    // fixture does at the end of a test.
    ui_mode = mode;
    harness_begin_frame();
    draw_boxes();
    return drawn_box_text();
}

class BoundKeys : public DrawingTest {
  protected:
    // Bindings, the replay flag and the history outlive a test, so they are put back here. The
    // base's TearDown runs only because it is called by name.
    void TearDown() override {
        load_lines("");
        panel_shows_replay_keys = false;
        close_history();
        DrawingTest::TearDown();
    }
};

} // namespace

TEST_F(BoundKeys, EveryPlaceNamesTheKeysAsBound) {
    // What the panel shows with the keys unchanged; a null label in a case stands for the entry at
    // the same index here or in written_replay.
    const char *const written_panel[] = {"i) inventory", ",) pickup", ".) wait",
                                         "d) drop",      "q) quit",   "?) help"};
    const char *const written_replay[] = {"Spc) pause", "+) faster",   "-) slower",
                                          ".) step",    "Home) again", "Esc) end"};
    const char *const written_history =
        "Arrows, PgUp/PgDn, Home/End scroll; Esc, m or Return closes.";
    const char *const written_look =
        "Look: arrows move, Return travels, Escape, x or a click ends it";
    // Rebinds the places the ready sets leave alone. `q` ends a replay here while it still quits
    // in play, so the two panels must each name their own key. Space reads "Spc" in key rows but
    // "Space" in the look's row and the help.
    const char *const others =
        "key.close=Tab\nkey.confirm=Space\nkey.yes=Return\nkey.help=F5\n"
        "key.history_up=w\nkey.replay_pause=p\nkey.replay_end=q\nkey.copy_seed=F7\n";
    // A null in panel, replay, history or look means as written. The other texts are compared
    // directly and have to be given in each case; `seed` is tested by its first character, so it
    // must be "" and not null.
    struct texts {
        const char *panel[PANEL_KEY_ROWS], *replay[PANEL_KEY_ROWS];
        const char *history, *look, *quit, *begin, *close, *hints[2], *help_look, *first_start;
        const char *seed; // the help's seed row, "" for as written
    };
    // Padding is part of the expected text. A hint is 31 characters between its edges: as written,
    // the waiting row has three spaces before and one after, but with another key it is centred,
    // two and two. The help's look text keeps 28 characters, so "Space" gets one more trailing
    // space than "Return".
    const struct {
        std::string lines;
        texts want;
    } cases[] = {
  // clang-format off
        {"", {{}, {}, nullptr, nullptr, "Quit [y/n]?\ny) yes, quit\nn) no, go on\n", "Return) Begin",
              "Esc) close", {"  from the inventory menu (i), ", "   or by waiting a little (.). "},
              "look; Return travels there  ", "Press ? for help, F2 for high contrast.", ""}},
        {"keys=laptop\n", {{}, {}, nullptr, nullptr, "Quit [y/n]?\ny) yes, quit\nn) no, go on\n",
              "Return) Begin", "Esc) close",
              {"  from the inventory menu (i), ", "   or by waiting a little (.). "},
              "look; Return travels there  ", "Press ? for help, F2 for high contrast.", ""}},
        {"keys=left_hand\n",
         {{"i) inventory", "g) pickup", "s) wait", "v) drop", "Esc) quit", "?) help"}, {}, nullptr,
          "Look: a x w d move, Return travels, Escape, b or a click ends it",
          "Quit [y/n]?\ny) yes, quit\nn) no, go on\n", "Return) Begin", "Esc) close",
          {"  from the inventory menu (i), ", "  or by waiting a little (s).  "},
          "look; Return travels there  ", "Press ? for help, F2 for high contrast.", ""}},
        {"key.wait=w\n",
         {{"i) inventory", ",) pickup", "w) wait", "d) drop", "q) quit", "?) help"}, {}, nullptr,
          nullptr, "Quit [y/n]?\ny) yes, quit\nn) no, go on\n", "Return) Begin", "Esc) close",
          {"  from the inventory menu (i), ", "  or by waiting a little (w).  "},
          "look; Return travels there  ", "Press ? for help, F2 for high contrast.", ""}},
        {others,
         {{"i) inventory", ",) pickup", ".) wait", "d) drop", "q) quit", "F5) help"},
          {"p) pause", "+) faster", "-) slower", ".) step", "Home) again", "q) end"},
          "w/arrows, PgUp/PgDn, Home/End scroll; Tab, m or Spc closes.",
          "Look: arrows move, Space travels, Tab, x or a click ends it",
          "Quit [Return/n]?\nReturn) yes, quit\nn) no, go on\n", "Spc) Begin", "Tab) close",
          {"  from the inventory menu (i), ", "   or by waiting a little (.). "},
          "look; Space travels there   ", "Press F5 for help, F2 for high contrast.",
          "Seed 7: F7 copies it for another to play this game."}},
  // clang-format on
    };
    for (const auto &c : cases) {
        // Each load replaces the bindings of the case before: after left_hand's "v) drop", the
        // key.wait case expects "d) drop" again.
        load_lines(c.lines);
        const texts &w = c.want;
        load_fixture({"#####", "#.@.#", "#####"});
        // Play and replay labels share the same panel rows, so one frame is drawn for each.
        for (bool replay : {false, true}) {
            panel_shows_replay_keys = replay;
            harness_begin_frame();
            draw_side_panel();
            for (int k = 0; k < PANEL_KEY_ROWS; k++) {
                const char *label = replay ? w.replay[k] : w.panel[k];
                if (!label) label = replay ? written_replay[k] : written_panel[k];
                EXPECT_TRUE(row_shows(PANEL_X, PANEL_KEY_ROW_Y + 16 * k,
                                      boxed(std::string(" ") + label, PANEL_COLUMNS).c_str(),
                                      PANEL_GREY))
                    << c.lines << (replay ? "the replay's " : "") << "row " << k;
            }
        }
        // The loop ends with the flag set; the rest of the case is about play.
        panel_shows_replay_keys = false;

        open_history();
        box_of(UI_HISTORY);
        // The row has 62 characters between its edges: the 60 as written leave one blank on each
        // side, and the 59 of the rebound row leave one before and two after.
        EXPECT_TRUE(row_shows(0, HISTORY_KEYS_Y,
                              boxed(w.history ? w.history : written_history, 64, true).c_str(),
                              BOX_GREY))
            << c.lines;
        close_history();

        // box_of() left the history's mode behind, and the look is opened from play.
        ui_mode = UI_PLAY;
        open_look();
        harness_begin_frame();
        draw_look();
        std::string look = w.look ? w.look : written_look;
        // Padding to 64 makes row_shows() check the cells after the text too, so leftovers there
        // fail.
        look.resize(64, ' ');
        EXPECT_TRUE(row_shows(0, 0, look.c_str(), MARKED)) << c.lines;
        close_look();

        EXPECT_EQ(box_of(UI_QUIT_CONFIRM), w.quit) << c.lines;
        // The question after a failed save asks with the same keys.
        ask_quit_after_failed_save("the disk is full.");
        const std::string failed = box_of(UI_QUIT_CONFIRM);
        // Forgotten once the box's text is copied, so that the next case gets the plain quit
        // question again.
        forget_failed_save();
        const std::string question = w.quit;
        // Cuts the bracketed keys out of the expected question: from "Quit [y/n]?" it takes
        // "[y/n]", so the failed save's question must read "Quit anyway [y/n]?" with the same
        // answer rows below.
        const std::string answers =
            question.substr(question.find('['), question.find(']') - question.find('[') + 1);
        EXPECT_NE(failed.find("Quit anyway " + answers + "?\n" +
                              question.substr(question.find('\n') + 1)),
                  std::string::npos)
            << c.lines << failed;
        const std::string name_box = box_of(UI_NAME_ENTRY);
        // The edges and the line's end are part of the search, so the row's width of 34 is checked
        // along with its label.
        EXPECT_NE(name_box.find(boxed(std::string(" ") + w.begin, 34) + "\n"), std::string::npos)
            << c.lines << name_box;
        const std::string drop_box = box_of(UI_DROP);
        EXPECT_NE(drop_box.find(boxed(std::string(" ") + w.close, 57) + "\n"), std::string::npos)
            << c.lines << drop_box;
        const std::string notice = box_of(UI_GAME_OVER);
        for (const char *hint : w.hints)
            EXPECT_NE(notice.find(std::string("|") + hint + "|\n"), std::string::npos)
                << c.lines << notice;
        const char *const written_seed = "Seed 7: c copies it for another to play this game.";
        // The seed row is handed over with `c` as its key; the help has to put the bound key in
        // its place, as in the last case, where F7 is expected.
        snprintf(help_seed_text, sizeof help_seed_text, "%s", written_seed);
        char help[4096];
        help_box_text(help, sizeof help);
        // Cleared so that the seed row does not stay in the help of later tests.
        help_seed_text[0] = '\0';
        char seed_row[80];
        // Two spaces and a field of 60 make 62 characters between the edges, so a longer key name
        // must take its room from the padding.
        snprintf(seed_row, sizeof seed_row, "|  %-60s|\n", w.seed[0] ? w.seed : written_seed);
        EXPECT_NE(strstr(help, seed_row), nullptr) << c.lines << help;
        // Only the end of the row is given; the edge and line end after it fix where the text
        // stops.
        EXPECT_NE(strstr(help, (std::string(w.help_look) + "|\n").c_str()), nullptr)
            << c.lines << help;
        // Compared without drawing: loading the settings alone has to bring the hint up to date.
        EXPECT_STREQ(first_start_hint, w.first_start) << c.lines;
    }
}

// The longest key names keep every row within its place: the panel's, the boxes' and the
// notice's rows keep their widths, and the questions keep their ends.
TEST_F(BoundKeys, TheLongestNamesStayInTheirPlaces) {
    // Names such as "Shift+Ctrl+Page Down" take 20 characters where the keys as written take one
    // to six.
    load_lines("key.wait=Shift+Ctrl+Page Down\nkey.inventory=Shift+Ctrl+Insert\n"
               "key.close=Shift+Ctrl+Delete\nkey.confirm=Shift+Alt+Insert\nkey.yes=Shift+Ctrl+F5\n"
               "key.no=Shift+Ctrl+F6\nkey.help=Shift+Ctrl+F7\nkey.history_up=Shift+Ctrl+F8\n");
    load_fixture({"#####", "#.@.#", "#####"});
    // The four columns are the two edges and a blank inside each.
    for (int k = 0; k < PANEL_KEY_ROWS; k++)
        EXPECT_LE(strlen(panel_key_label(k)), (size_t)PANEL_COLUMNS - 4) << panel_key_label(k);
    // Each box's rows as wide as its first.
    for (int mode : {UI_NAME_ENTRY, UI_DROP, UI_GAME_OVER}) {
        const std::string box = box_of(mode);
        const size_t width = box.find('\n');
        // Steps from one line end to the next and compares each row with the first; text after the
        // last line end would not be looked at.
        for (size_t at = 0, end; (end = box.find('\n', at)) != std::string::npos; at = end + 1)
            EXPECT_EQ(end - at, width) << "mode " << mode << ": " << box.substr(at, end - at);
    }
    const std::string quit = box_of(UI_QUIT_CONFIRM);
    // The question's end is what a cut would lose, so the whole first line is compared, with its
    // bracket and question mark.
    EXPECT_EQ(quit.substr(0, quit.find('\n')), "Quit [Shift+Ctrl+F5/Shift+Ctrl+F6]?") << quit;
    EXPECT_NE(quit.find("Shift+Ctrl+F5) yes, quit\nShift+Ctrl+F6) no, go on\n"), std::string::npos)
        << quit;
    ask_quit_after_failed_save("the disk is full.");
    const std::string failed = box_of(UI_QUIT_CONFIRM);
    forget_failed_save();
    // The longer "Quit anyway" wording leaves less room for the same two names, so it is checked
    // apart.
    EXPECT_NE(failed.find("Quit anyway [Shift+Ctrl+F5/Shift+Ctrl+F6]?\n"), std::string::npos)
        << failed;
    EXPECT_LE(strlen(first_start_hint), 60u) << first_start_hint;
}
