// The keys the player reads of are the keys the game takes: every row of the key table is named
// in --help and in the manual page, and every key of play in the help box.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "device_fixtures.h"
#include "fixtures.h"
#include "game/game_state.h"
#include "ui/input/keys.h"
#include "ui/views/boxes.h"

namespace {

// The key table's rows as the documents name them, with their modes (fixtures.h).
struct named_key {
    std::string name;
    int32_t mode;
};

std::vector<named_key> table_keys(void) {
    std::vector<named_key> keys;
    for (int k = 0; k < key_table_rows(); k++) {
        int32_t mode = 0;
        const char *name = key_table_row(k, &mode);
        keys.push_back({name, mode});
    }
    return keys;
}

// What `command` prints, each run of blanks one blank (a justified page widens them).
std::string command_output(const char *command) {
    std::string out;
    FILE *pipe = popen(command, "r");
    if (!pipe) return out;
    int c, last = 0;
    while ((c = fgetc(pipe)) != EOF) {
        if (!(c == ' ' && last == ' ')) out += (char)c;
        last = c;
    }
    pclose(pipe);
    return out;
}

// What may stand around a key's name; "t<" and "t>" name the staircase keys after travel's t.
bool separates(char c) {
    return c == '\0' || c == ' ' || c == ',' || c == ';' || c == '(' || c == ')' || c == '\n' ||
           c == '|' || c == ':' || c == '/' || c == 't';
}

// `name` stands in `text` as a word of its own; "keypad N" also in a list of keypad digits
// ("keypad 2 4 6 8", "keypad 1-9"), and "arrows" as "arrow keys" too.
bool names(const std::string &text, const std::string &name) {
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        const char before = at ? text[at - 1] : '\0';
        const char after = at + name.size() < text.size() ? text[at + name.size()] : '\0';
        if (separates(before) && (separates(after) || after == '.' || after == '-' ||
                                  (name == "t" && (after == '<' || after == '>'))))
            return true;
    }
    if (name == "arrows") return text.find("arrow keys") != std::string::npos;
    if (name.rfind("keypad ", 0) != 0 || name.size() != 8 || !isdigit((unsigned char)name[7]))
        return false;
    const char digit = name[7];
    for (size_t at = text.find("keypad "); at != std::string::npos;
         at = text.find("keypad ", at + 1)) {
        size_t k = at + 7;
        if (k + 2 < text.size() && text[k + 1] == '-' && isdigit((unsigned char)text[k + 2]) &&
            text[k] <= digit && digit <= text[k + 2])
            return true;
        while (k < text.size() && (isdigit((unsigned char)text[k]) || text[k] == ' ')) {
            if (text[k] == digit) return true;
            k++;
        }
    }
    return false;
}

TEST(KeyDocuments, HelpAndTheManualPageNameEveryKeyOfTheTable) {
    const std::string help = command_output("./ash-moors --help 2>&1");
    const std::string page = command_output("groff -man -Tutf8 -P-cbou ash-moors.6 2>&1");
    ASSERT_NE(help.find("Keys:"), std::string::npos) << help;
    ASSERT_NE(page.find("KEYS"), std::string::npos) << page;
    const std::string page_keys = page.substr(page.find("KEYS"));
    for (const named_key &k : table_keys()) {
        EXPECT_TRUE(names(help, k.name)) << "--help does not name " << k.name;
        EXPECT_TRUE(names(page_keys, k.name)) << "the manual page's KEYS do not name " << k.name;
    }
}

// The settings file's key lines name the table's actions: the manual page names every one.
TEST(KeyDocuments, TheManualPageNamesEveryActionAKeyLineMayBind) {
    const std::string page = command_output("groff -man -Tutf8 -P-cbou ash-moors.6 2>&1");
    const size_t own = page.find("Keys of your own");
    ASSERT_NE(own, std::string::npos) << page;
    const std::string section = page.substr(own, page.find("FILES", own) - own);
    for (int k = 0; k < key_table_rows(); k++) {
        const std::string action = key_table_action(k);
        EXPECT_TRUE(names(section, action)) << "the manual page does not name " << action;
    }
}

TEST(KeyDocuments, TheHelpBoxNamesEveryKeyOfPlay) {
    char text[4096];
    help_box_text(text, sizeof text);
    int play_keys = 0;
    for (const named_key &k : table_keys()) {
        if (k.mode != UI_PLAY && k.mode != KEY_ROWS_OF_PLAY && k.mode != KEY_ROWS_OF_ANY_MODE &&
            k.mode != KEY_ROWS_OF_STEPS)
            continue;
        // Speech's own keys are told by --help, the manual page and speech itself: the help
        // box is the picture the recorded frames hold.
        if (k.name == "F3" || k.name == "F4") continue;
        play_keys++;
        EXPECT_TRUE(names(text, k.name)) << "the help box does not name " << k.name;
    }
    EXPECT_GT(play_keys, 30) << "the rows of play were found";
}

// The help names the game's seed in a row of its own, as wide as the box's, and `c` there (only
// there) copies it.
TEST(KeyDocuments, TheHelpBoxNamesTheSeedAndTheKeyThatCopiesIt) {
    char text[4096];
    snprintf(help_seed_text, sizeof help_seed_text,
             "Seed 4294967295, the daily game of 2027-01-02: c copies it.");
    help_box_text(text, sizeof text);
    help_seed_text[0] = '\0';
    EXPECT_NE(strstr(text, "|  Seed 4294967295, the daily game of 2027-01-02: c copies it."),
              nullptr)
        << text;
    const char *row = text;
    const size_t width = strchr(text, '\n') - text;
    for (const char *end; (end = strchr(row, '\n')); row = end + 1)
        EXPECT_EQ((size_t)(end - row), width) << std::string(row, end);
    EXPECT_EQ(key_press_input(SDLK_c, KMOD_NONE, UI_HELP).view, VIEW_COPY_SEED);
    EXPECT_EQ(key_press_input(SDLK_c, KMOD_NONE, UI_PLAY).view, VIEW_NONE);
}

// --help's rows name the keys as the settings file binds them: with the table's keys each row
// reads as written, and a row whose keys were rebound names them in its keys and in its text.
TEST(KeyDocuments, HelpNamesEveryRowsKeysAsBound) {
    const std::string written_look =
        "  x                     look: the direction keys move the cursor (with Shift eight\n"
        "                        cells), Return or keypad Enter travels there, Escape or x "
        "closes\n";
    const std::string written_replay =
        "  In a replay: Space pauses, + (Shift+= or keypad +) and - (keypad -) set the speed,\n"
        "  . or keypad . steps one command, , or Backspace steps back one, < or Page Up goes to\n";
    const struct {
        std::string lines;
        std::vector<std::string> shown, gone; // parts of the usage, and parts it no longer has
    } cases[] = {
  // clang-format off
        {"", {written_look, written_replay,
              "  keypad 1-9            step in eight directions; keypad 5 waits\n",
              "  <  >                  up and down a staircase (also Shift+, and Shift+.)\n"},
         {"(as bound by"}},
        {"keys=laptop\n", {"  y u b n, keypad 1 3 7 9\n"
                           "                        step in eight directions; keypad 5 waits\n",
                           "  .                     wait a turn\n", written_look, written_replay},
         {}},
        {"keys=left_hand\n",
         {"  b                     look: the direction keys move the cursor (with Shift eight\n"
          "                        cells), Return or keypad Enter travels there, Escape or b closes\n",
          "  i or Tab              use or equip an item (1-8), i or Tab again to close\n",
          "  Escape                quit (the game is saved); y to confirm, n to stay\n",
          "  . or s or keypad 5    wait a turn\n", written_replay},
         {written_look}},
        {"key.wait=w\n", {"  keypad 1-9            step in eight directions; w waits\n",
                          "  w                     wait a turn\n"},
         {"keypad 5 waits"}},
        {"key.stairs_up=u\n", {"  u or >                up and down a staircase\n",
                               "  tu or t>              travel to the remembered staircase up or down\n"},
         {"(also Shift+, and Shift+.)"}},
        {"key.replay_pause=p\nkey.replay_end=q\nkey.replay_step=s\nkey.close=Tab\nkey.confirm=Space\n"
         "key.help=F5\nkey.erase=Delete\nkey.speech_status=F6\nkey.copy_seed=F7\nkey.history_top=g\n",
         {"  --replay FILE  play a recorded game again in the window: p pauses, + and - change the\n"
          "              speed (1/4x to 64x), s steps one command and , back one, < and > go to the\n",
          "                        cells), Space travels there, Tab or x closes\n",
          "  Tab                   close a box\n",
          "  F5                    help: the keys, the signs on the map and the goal; Tab, Space,\n"
          "                        F5 closes it; it names the game's seed, and F7 there copies it\n",
          "a page, g or End or keypad 1 to\n"
          "                        either end; m, Tab, Space, Ctrl+P closes it\n",
          "  a-z, Delete           the name entry: type the name, correct it; Space begins\n",
          "  Space                 close a notice; after a victory or a death, a new game\n",
          "  F3                    speech on or off (remembered); F6 says the hero's status\n",
          "  In a replay: p pauses, + (Shift+= or keypad +) and - (keypad -) set the speed, s steps\n",
          "keypad 7 starts again, End or keypad 1 goes to the end, q ends.\n"},
         {written_replay, "Space pauses", "Return begins"}},
  // clang-format on
    };
    for (const auto &c : cases) {
        scratch_dir dir;
        const std::string folder = dir.file("ash-moors");
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        FILE *f = fopen((folder + "/settings").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fputs(c.lines.c_str(), f);
        fclose(f);
        std::string help;
        const std::string command =
            "XDG_DATA_HOME='" + std::string(dir.path) + "' ./ash-moors --help 2>&1";
        FILE *pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        for (int ch; (ch = fgetc(pipe)) != EOF;)
            help += (char)ch;
        pclose(pipe);
        for (const std::string &part : c.shown)
            EXPECT_NE(help.find(part), std::string::npos) << c.lines << "lacks\n" << part << help;
        for (const std::string &part : c.gone)
            EXPECT_EQ(help.find(part), std::string::npos) << c.lines << "still has " << part;
        for (size_t at = 0, end; (end = help.find('\n', at)) != std::string::npos; at = end + 1)
            EXPECT_LE(end - at, 90u) << help.substr(at, end - at);
    }
}

// The matcher itself: a word, not a part of one.
TEST(KeyDocuments, ANameIsAWordOrAKeypadList) {
    EXPECT_TRUE(names("  h j k l, arrows, keypad 2 4 6 8   step", "keypad 6"));
    EXPECT_FALSE(names("  h j k l, arrows, keypad 2 4 6 8   step", "keypad 5"));
    EXPECT_TRUE(names("  keypad 1-9  step", "keypad 7"));
    EXPECT_FALSE(names("  the end", "End"));
    EXPECT_FALSE(names("  Home/End", "Page Up"));
    EXPECT_TRUE(names("  Home/End scroll", "End"));
}

} // namespace
