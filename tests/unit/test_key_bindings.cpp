// The player's keys: the settings file's key lines bind keys to the key table's actions, a key
// another action has is refused with a line that names it, and the help names the keys as bound.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "device_fixtures.h"
#include "fixtures.h"
#include "game/game_state.h"
#include "game/message_log.h"
#include "game/turns.h"
#include "ui/input/keys.h"
#include "ui/settings.h"
#include "ui/views/boxes.h"
#include "ui/views/palette.h"

namespace {

void put(const std::string &path, const std::string &bytes) {
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// Loads `lines` as the settings file; the problems said, one a line.
std::string load(const std::string &lines) {
    scratch_dir dir;
    const std::string path = dir.file("settings");
    put(path, lines);
    load_settings_from(path.c_str());
    std::string said;
    for (int k = 0; k < settings_problem_count(); k++)
        said += std::string(settings_problem(k)) + "\n";
    return said;
}

// What a press means: a command's kind and step, or a view action.
struct meaning {
    int32_t command, dx, dy, view;
};
bool operator==(const meaning &a, const meaning &b) {
    return a.command == b.command && a.dx == b.dx && a.dy == b.dy && a.view == b.view;
}
std::ostream &operator<<(std::ostream &out, const meaning &m) {
    return out << "{command " << m.command << ", " << m.dx << " " << m.dy << ", view " << m.view
               << "}";
}
meaning meant(SDL_Keycode key, uint16_t mod, int32_t mode) {
    const struct play_input in = key_press_input(key, mod, mode);
    return {in.command.kind, in.command.dx, in.command.dy, in.view};
}

const meaning NOTHING = {COMMAND_NONE, 0, 0, VIEW_NONE};
const meaning WAITS = {COMMAND_WAIT, 0, 0, VIEW_NONE};
const meaning LOOKS = {COMMAND_NONE, 0, 0, VIEW_LOOK};
meaning step(int dx, int dy) {
    return {COMMAND_STEP, dx, dy, VIEW_NONE};
}

struct press {
    SDL_Keycode key;
    uint16_t mod;
    int32_t mode;
    meaning means;
};

// Each file, what it makes of some presses, and what is said of it ("" for nothing).
TEST(KeyBindings, KeyLinesBindReplaceAndAreRefusedOnAClash) {
    const meaning up_left = step(-1, -1), down_right = step(1, 1), right = step(1, 0);
    const meaning letter_y = {COMMAND_NAME_LETTER, 0, 0, VIEW_NONE};
    const meaning answer_no = {COMMAND_ANSWER_NO, 0, 0, VIEW_NONE};
    const meaning asks_quit = {COMMAND_ASK_QUIT, 0, 0, VIEW_NONE};
    const meaning drops = {COMMAND_OPEN_DROP, 0, 0, VIEW_NONE};
    const meaning goes_down = {COMMAND_STAIRS_DOWN, 0, 0, VIEW_NONE};
    const meaning goes_on = {COMMAND_ACKNOWLEDGE, 0, 0, VIEW_NONE};
    const meaning look_moves = {COMMAND_NONE, 0, 0, VIEW_LOOK_MOVE};
    const struct {
        std::string lines;
        std::vector<press> presses;
        std::string said; // a part of what is said
    } cases[] = {
  // clang-format off
        {"", {{SDLK_PERIOD, 0, UI_PLAY, WAITS}, {SDLK_w, 0, UI_PLAY, NOTHING}}, ""},
        // a rebound wait: w in place of . and keypad 5, or beside them
        {"key.wait=w\n", {{SDLK_w, 0, UI_PLAY, WAITS}, {SDLK_PERIOD, 0, UI_PLAY, NOTHING},
                          {SDLK_KP_5, 0, UI_PLAY, NOTHING}}, ""},
        {"key.wait+=w\r\n", {{SDLK_w, 0, UI_PLAY, WAITS}, {SDLK_PERIOD, 0, UI_PLAY, WAITS}}, ""},
        {"key.wait=Shift+w", {{SDLK_w, KMOD_LSHIFT, UI_PLAY, WAITS}, {SDLK_w, 0, UI_PLAY, NOTHING}}, ""},
        // a key freed by one line is another's in the next
        {"key.wait=w\nkey.look+=.\n", {{SDLK_PERIOD, 0, UI_PLAY, LOOKS}, {SDLK_w, 0, UI_PLAY, WAITS}}, ""},
        // a clash is refused and names the other; the rest still load
        {"key.wait=x\nkey.look+=w\n", {{SDLK_x, 0, UI_PLAY, LOOKS}, {SDLK_PERIOD, 0, UI_PLAY, WAITS},
                                       {SDLK_w, 0, UI_PLAY, LOOKS}},
         "The settings line key.wait=x is refused: x is the key of look (x)."},
        // a plain key beside another action's Ctrl+ or Alt+ of it is a key of its own
        {"key.wait=p\nkey.explore+=Return\n", {{SDLK_p, 0, UI_PLAY, WAITS}, {SDLK_RETURN, 0, UI_PLAY, {COMMAND_NONE, 0, 0, VIEW_EXPLORE}},
                                  {SDLK_p, KMOD_LCTRL, UI_PLAY, {COMMAND_NONE, 0, 0, VIEW_HISTORY}}}, ""},
        {"key.wait+=w\nkey.look+=w\n", {{SDLK_w, 0, UI_PLAY, WAITS}}, "w is the key of wait (w)"},
        {"key.wait=>", {{SDLK_PERIOD, 0, UI_PLAY, WAITS}}, "> is the key of stairs_down (>)"},
        {"key.next_look=g", {{SDLK_g, 0, UI_NAME_ENTRY, {COMMAND_NAME_LETTER, 0, 0, VIEW_NONE}}},
         "g would hide the letters of the name"},
        {"key.close=1", {{SDLK_ESCAPE, 0, UI_DROP, {COMMAND_CLOSE_BOX, 0, 0, VIEW_NONE}}},
         "1 would hide the boxes' numbered lines"},
        // the direction keys are the look's too, and a key of the look's own is a clash
        {"key.step_right+=Tab", {{SDLK_TAB, 0, UI_PLAY, right}, {SDLK_TAB, 0, UI_LOOK, look_moves}}, ""},
        {"key.step_right+=Return", {{SDLK_RETURN, 0, UI_PLAY, NOTHING}}, "Return is the key of"},
        // Return's part in every box is one action
        {"key.confirm+=Space", {{SDLK_SPACE, 0, UI_BOSS_SLAIN, goes_on}, {SDLK_SPACE, 0, UI_PLAY, NOTHING}}, ""},
        // a layout without < and >
        {"key.stairs_down+=Page Down\nkey.stairs_up+=Page Up\n",
         {{SDLK_PAGEDOWN, 0, UI_PLAY, goes_down}, {SDLK_LESS, KMOD_LSHIFT, UI_PLAY, goes_down}}, ""},
        // the ready sets
        {"keys=laptop \r\n", {{SDLK_y, 0, UI_PLAY, up_left}, {SDLK_n, 0, UI_PLAY, down_right},
                           {SDLK_n, 0, UI_QUIT_CONFIRM, answer_no}, {SDLK_y, 0, UI_NAME_ENTRY, letter_y},
                           {SDLK_h, 0, UI_PLAY, step(-1, 0)}, {SDLK_KP_7, 0, UI_PLAY, up_left}}, ""},
        {"keys=left_hand\n", {{SDLK_q, 0, UI_PLAY, up_left}, {SDLK_ESCAPE, 0, UI_PLAY, asks_quit},
                              {SDLK_d, 0, UI_PLAY, right}, {SDLK_v, 0, UI_PLAY, drops},
                              {SDLK_s, 0, UI_PLAY, WAITS}, {SDLK_b, 0, UI_PLAY, LOOKS},
                              {SDLK_x, 0, UI_LOOK, look_moves}}, ""},
        // the player's lines go after the set, wherever the set's line stands
        {"key.step_up_left=Home\nkeys=laptop\n", {{SDLK_HOME, 0, UI_PLAY, up_left}, {SDLK_y, 0, UI_PLAY, NOTHING}}, ""},
        {"keys=qwerty\n", {{SDLK_PERIOD, 0, UI_PLAY, WAITS}}, "no set of keys is called qwerty"},
        // bad lines: no such action, no such key, hostile text
        {"key.dance=w\n", {{SDLK_w, 0, UI_PLAY, NOTHING}}, "no action is called dance"},
        {"key.wait=Hyper\n", {{SDLK_PERIOD, 0, UI_PLAY, WAITS}}, "Hyper is no key the game knows"},
        {"key.wait=arrows\n", {}, "arrows are four keys: Up, Down, Left and Right"},
        {"key.wait=Shift\n", {}, "Shift is no key the game knows"},
        {"key.wait=Ctrl+Alt+w\n", {}, "is no key the game knows"},
        {"key.wait=\n", {{SDLK_PERIOD, 0, UI_PLAY, WAITS}}, "key.wait= is refused: its key is no key name"},
        {"key.wait=\x1b[2J\x07\n", {{SDLK_PERIOD, 0, UI_PLAY, WAITS}}, "key.wait=?[2J? is refused"},
        {"key.wait=" + std::string(5000, 'w') + "\n", {{SDLK_w, 0, UI_PLAY, NOTHING}},
         "key.wait=" + std::string(31, 'w') + "... is refused"},
        {std::string("key.wait=w\0x\n", 13), {{SDLK_PERIOD, 0, UI_PLAY, WAITS}}, "its key is no key name"},
        {"key.Wait=w\nkey.\n", {}, "it is no key.ACTION=KEY"},
        {"key.wait=Lt", {}, "Lt is no key"},
        // other lines are left to the rest of the settings, or to a newer game
        {"keymap=1\nvolume=3\n", {{SDLK_PERIOD, 0, UI_PLAY, WAITS}}, ""},
  // clang-format on
    };
    for (const auto &c : cases) {
        const std::string said = load(c.lines);
        const std::string shown = c.lines.substr(0, 60);
        if (c.said.empty())
            EXPECT_EQ(said, "") << shown;
        else
            EXPECT_NE(said.find(c.said), std::string::npos) << shown << "\nsaid:\n" << said;
        EXPECT_EQ(said.find_first_of("\x1b\x07"), std::string::npos) << shown;
        for (const press &p : c.presses)
            EXPECT_EQ(meant(p.key, p.mod, p.mode), p.means)
                << shown << "\nkey " << p.key << " mod " << p.mod << " in mode " << p.mode;
    }
    load("");
}

// Each key name binds the key it names, and only that key: a name, a press, whether it waits.
TEST(KeyBindings, KeyNamesNameTheirKeys) {
    const struct {
        const char *name;
        SDL_Keycode key;
        uint16_t mod;
        bool waits;
    } cases[] = {
  // clang-format off
        {"w", SDLK_w, KMOD_NONE, true}, {"w", SDLK_w, KMOD_LSHIFT, true}, {"w", SDLK_w, KMOD_LCTRL, false},
        {"W", SDLK_w, KMOD_LSHIFT, true}, {"W", SDLK_w, KMOD_NONE, false},
        {"Ctrl+w", SDLK_w, KMOD_LCTRL, true}, {"Ctrl+w", SDLK_w, KMOD_NONE, false},
        {"ctrl+W", SDLK_w, KMOD_LCTRL | KMOD_LSHIFT, true}, {"Alt+w", SDLK_w, KMOD_LALT, true},
        {";", SDLK_SEMICOLON, KMOD_NONE, true}, {";", SDLK_SEMICOLON, KMOD_LSHIFT, false},
        {":", SDLK_SEMICOLON, KMOD_LSHIFT, true}, {":", SDLK_COLON, KMOD_NONE, true},
        {"@", SDLK_2, KMOD_LSHIFT, true}, {"2", SDLK_2, KMOD_NONE, true},
        {"Space", SDLK_SPACE, KMOD_NONE, true}, {"space", SDLK_SPACE, KMOD_NONE, true},
        {"Esc", SDLK_ESCAPE, KMOD_NONE, false}, // Escape is quit's, and refused
        {"Page Down", SDLK_PAGEDOWN, KMOD_NONE, true}, {"Home", SDLK_HOME, KMOD_NONE, true},
        {"Insert", SDLK_INSERT, KMOD_NONE, true}, {"Delete", SDLK_DELETE, KMOD_NONE, true},
        {"keypad 0", SDLK_KP_0, KMOD_NONE, true}, {"keypad *", SDLK_KP_MULTIPLY, KMOD_NONE, true},
        {"keypad Enter", SDLK_KP_ENTER, KMOD_NONE, true},
        {"F5", SDLK_F5, KMOD_NONE, true}, {"f12", SDLK_F12, KMOD_NONE, true},
        {"F13", SDLK_F13, KMOD_NONE, false}, {"F05", SDLK_F5, KMOD_NONE, false},
        {"Shift+F5", SDLK_F5, KMOD_LSHIFT, true}, {"Shift+F5", SDLK_F5, KMOD_NONE, false},
  // clang-format on
    };
    for (const auto &c : cases) {
        load(std::string("key.wait=") + c.name + "\n");
        EXPECT_EQ(key_press_input(c.key, c.mod, UI_PLAY).command.kind == COMMAND_WAIT, c.waits)
            << c.name << " with mod " << c.mod;
    }
    load("");
}

// The ready sets walk the hero through the rules: each key a step of a turn the way it says, or
// a wait, from the middle of a room.
TEST(KeyBindings, TheReadySetsWalkEveryWay) {
    const struct {
        std::string set;
        SDL_Keycode key;
        int dx, dy;
        bool waits;
    } cases[] = {
  // clang-format off
        {"laptop", SDLK_y, -1, -1, false}, {"laptop", SDLK_u, 1, -1, false},
        {"laptop", SDLK_b, -1, 1, false},  {"laptop", SDLK_n, 1, 1, false},
        {"laptop", SDLK_h, -1, 0, false},  {"laptop", SDLK_l, 1, 0, false},
        {"left_hand", SDLK_q, -1, -1, false}, {"left_hand", SDLK_w, 0, -1, false},
        {"left_hand", SDLK_e, 1, -1, false},  {"left_hand", SDLK_a, -1, 0, false},
        {"left_hand", SDLK_d, 1, 0, false},   {"left_hand", SDLK_z, -1, 1, false},
        {"left_hand", SDLK_x, 0, 1, false},   {"left_hand", SDLK_c, 1, 1, false},
        {"left_hand", SDLK_s, 0, 0, true},
  // clang-format on
    };
    for (const auto &c : cases) {
        ASSERT_EQ(load("keys=" + c.set + "\n"), "") << c.set;
        load_fixture({"#####", "#...#", "#.@.#", "#...#", "#####"});
        clear_message_log();
        const struct play_input in = key_press_input(c.key, KMOD_NONE, UI_PLAY);
        handle_play_input(&in, 0);
        const struct game *g = game_state();
        EXPECT_EQ(g->player_x, 2 + c.dx) << c.set << " " << (char)c.key;
        EXPECT_EQ(g->player_y, 2 + c.dy) << c.set << " " << (char)c.key;
        EXPECT_EQ(g->turn, 1u) << c.set << " " << (char)c.key;
        bool waited = false;
        for (const struct message_entry &m : message_log)
            waited = waited || (m.text && strcmp(m.text, "You wait.") == 0);
        EXPECT_EQ(waited, c.waits) << c.set << " " << (char)c.key;
    }
    load("");
}

// Messages are plain text whatever the file holds, and a flood of bad lines is said in a few.
TEST(KeyBindings, BadLinesAreSaidInAFewPlainSentences) {
    std::string flood;
    for (int k = 0; k < 200; k++)
        flood += "key.wait=\x01\xff" + std::to_string(k) + "\n";
    const std::string said = load(flood);
    EXPECT_EQ(settings_problem_count(), SETTINGS_PROBLEM_LIMIT);
    EXPECT_NE(said.find("196 more settings lines were refused"), std::string::npos) << said;
    for (const char c : said)
        EXPECT_TRUE(c == '\n' || (c >= ' ' && c < 0x7f)) << (int)(unsigned char)c;
    for (int k = 0; k < settings_problem_count(); k++)
        EXPECT_LT(strlen(settings_problem(k)), 128u) << settings_problem(k);
    load("");
}

// The pad and the pointer stand for the keys their labels name, whatever the player bound.
TEST(KeyBindings, ThePadAndThePointerKeepTheTablesKeys) {
    EXPECT_EQ(load("key.wait=w\nkey.inventory=e\n"), "");
    EXPECT_EQ(default_key_input(SDLK_PERIOD, 0, UI_PLAY).command.kind, COMMAND_WAIT);
    EXPECT_EQ(default_key_input(SDLK_i, 0, UI_PLAY).command.kind, COMMAND_OPEN_INVENTORY);
    EXPECT_EQ(key_press_input(SDLK_e, 0, UI_INVENTORY).command.kind, COMMAND_CLOSE_BOX)
        << "the key that opens the inventory closes it";
    load("");
}

// Rewriting the settings (F2) keeps the key lines as the player wrote them.
TEST(KeyBindings, KeyLinesOutliveTheLooksLine) {
    scratch_dir dir;
    const std::string path = dir.file("settings");
    put(path, "key.wait=w\nkeys=laptop\n");
    current_look = LOOK_DEFAULT;
    load_settings_from(path.c_str());
    ASSERT_TRUE(save_settings_to(path.c_str()));
    EXPECT_EQ(read_file(path), "key.wait=w\nkeys=laptop\nhigh_contrast=0\n");
    load("");
}

// The help's rows name the keys as bound; with the table's keys, the names made from the table
// are the help's own words.
TEST(KeyBindings, TheHelpNamesTheKeysAsBound) {
    load("");
    char text[4096];
    help_box_text(text, sizeof text);
    for (int k = 0; k < HELP_KEY_ROWS; k++) {
        int32_t mode = 0;
        const char *actions = help_key_row(k, &mode);
        char keys[HELP_KEY_TEXT_SIZE];
        keys_text(actions, mode, keys, sizeof keys);
        if (strcmp(actions, "close confirm help") == 0) continue; // the closing row, in prose
        EXPECT_NE(strstr(text, (std::string("|  ") + keys).c_str()), nullptr) << actions;
    }
    const struct {
        std::string lines;
        std::string keys, what; // the row's key column and what the keys do
    } cases[] = {
  // clang-format off
        {"key.wait=w\n",      "w",                       "wait a turn"},
        {"key.wait+=w\n",     ". or w or keypad 5",      "wait a turn"},
        {"keys=laptop\n",     "y u b n, keypad 1 3 7 9", "step diagonally"},
        {"keys=left_hand\n",  "h j k l a x w d, arrows, keyp..", "step left, down, up, right"},
        {"keys=left_hand\n",  "b",                       "look; Return travels there"},
        {"key.travel=g\nkey.stairs_up=Page Up\n", "g Page Up or g>", "travel to a staircase"},
        {"key.help=F5\n",     "F5",                      "this help"},
        {"key.quit=Escape\nkey.step_up_left+=q\nkey.step_up_left+=Home\n"
         "key.step_up_left+=End\nkey.step_up_left+=Insert\n",
                              "q, Home, End, Insert, keypad ..", "step diagonally"},
  // clang-format on
    };
    for (const auto &c : cases) {
        EXPECT_EQ(load(c.lines), "") << c.lines;
        help_box_text(text, sizeof text);
        char wanted[128];
        snprintf(wanted, sizeof wanted, "|  %-31s %-28s|\n", c.keys.c_str(), c.what.c_str());
        EXPECT_NE(strstr(text, wanted), nullptr) << c.lines << wanted << text;
        const char *row = text;
        const size_t width = strchr(text, '\n') - text;
        for (const char *end; (end = strchr(row, '\n')); row = end + 1)
            EXPECT_EQ((size_t)(end - row), width) << std::string(row, end);
    }
    load("key.help=F5\n");
    help_box_text(text, sizeof text);
    EXPECT_NE(strstr(text, "|      Escape, Return, keypad Enter, F5 closes this help.      |\n"),
              nullptr)
        << text;
    load("");
}

} // namespace
