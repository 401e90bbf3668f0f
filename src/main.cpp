// The program's entry: the command line, then the game.
#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>
#include <errno.h>
#include <getopt.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "game/daily.h"
#include "game/game_state.h"
#include "play/replay.h"
#include "session/player_folder.h"
#include "session/records_table.h"
#include "session/save_transfer.h"
#include "session/session.h"
#include "ui/input/keys.h"
#include "ui/platform/platform.h"
#include "ui/replay_window.h"
#include "ui/settings.h"
#include "ui/shell.h"
#include "ui/speech.h"

// This text is data as well as help. usage_rows finds rows in it by how their lines start and by
// their columns, and usage_words by the very words that name keys, so a change to a row's start,
// indentation or key words must be made in those tables too.
static const char usage_text[] =
    "Usage: ash-moors [--seed N | --daily] [--new]\n"
    "       ash-moors --replay FILE [--check]\n"
    "       ash-moors --export FILE | --import FILE\n"
    "       ash-moors --records [--daily] | --help | --version\n"
    "\n"
    "Curse of Ash Moors: walk the moors, the tunnels and the tomb, slay Baphomet and bring\n"
    "its heart to the Altar of Sol. A game that is left is saved and goes on at the next start.\n"
    "\n"
    "  --seed N    start a new game from seed N instead of the time: the same seed and the\n"
    "              same keys give the same game (refused while a game is saved; add --new)\n"
    "  --daily     start the daily game: the seed of today's UTC date, yyyymmdd (20270102 on\n"
    "              2 January 2027), the same game for every player on every build; a daily\n"
    "              game finished today already is played again as its next try\n"
    "  --new       start a new game; a saved game is first set aside as save.abandoned\n"
    "  --records   print the finished games, the best first, with their recordings and\n"
    "              stories, and exit; with --daily only the daily games of today\n"
    "  --replay FILE  play a recorded game again in the window: Space pauses, + and - change\n"
    "              the speed (1/4x to 64x), . steps one command and , back one, < and > go\n"
    "              to the previous and next level, Home to the start, End to the end\n"
    "  --check     with --replay: play it without a window, print the outcome and the final\n"
    "              record's hash; status 0 for a sound recording, 1 (and why) for another\n"
    "  --export FILE  write the saved game to FILE (to play it on another machine or build)\n"
    "  --import FILE  check FILE as a start reads a save and make it the saved game, the one\n"
    "              before set aside as save.replaced; a bad file is refused and changes nothing\n"
    "  -h, --help  print this help and exit\n"
    "  --version   print the version and exit\n"
    "  --speech[=on|off]  speech through the desktop's speech service (speech-dispatcher) on\n"
    "              or off, remembered; with --replay, for that replay alone\n"
    "\n"
    "Keys:\n"
    "  h j k l, arrow keys   step left, down, up, right; walking into a creature attacks\n"
    "  keypad 1-9            step in eight directions; keypad 5 waits\n"
    "  .                     wait a turn\n"
    "  <  >                  up and down a staircase (also Shift+, and Shift+.)\n"
    "  x                     look: the direction keys move the cursor (with Shift eight\n"
    "                        cells), Return or keypad Enter travels there, Escape or x closes\n"
    "  t< t>                 travel to the remembered staircase up or down\n"
    "  o                     explore: walk to the nearest cell not yet seen\n"
    "  ,                     pick up from the floor\n"
    "  i                     use or equip an item (1-8), i again to close\n"
    "  d                     drop an item (1-8)\n"
    "  Escape                close a box\n"
    "  q, Escape             quit (the game is saved); y to confirm, n to stay\n"
    "  ?, F1                 help: the keys, the signs on the map and the goal; Escape,\n"
    "                        Return, keypad Enter, ? or F1 closes it; it names the game's\n"
    "                        seed, and c there copies it to the clipboard\n"
    "  m, Ctrl+P             the message history: arrows, k j or keypad 8 2 scroll a row,\n"
    "                        Page Up, Page Down or keypad 9 3 a page, Home, End or keypad\n"
    "                        7 1 to either end; Escape, Return, keypad Enter, m or Ctrl+P\n"
    "                        closes it\n"
    "  a-z, Backspace        the name entry: type the name, correct it; Return begins\n"
    "  Return                close a notice; after a victory or a death, a new game\n"
    "  F3                    speech on or off (remembered); F4 says the hero's status\n"
    "  F2                    the next look: high contrast, red-green, blue-yellow, default\n"
    "                        (the colour-blind looks for deuteranopia and protanopia, and\n"
    "                        for tritanopia; remembered)\n"
    "  F11, Alt+Enter        fullscreen on and off\n"
    "  In a replay: Space pauses, + (Shift+= or keypad +) and - (keypad -) set the speed,\n"
    "  . or keypad . steps one command, , or Backspace steps back one, < or Page Up goes to\n"
    "  where the hero came to this level (again: the level before), > or Page Down to the\n"
    "  next level, Home or keypad 7 starts again, End or keypad 1 goes to the end, Escape\n"
    "  ends.\n"
    "\n"
    "The mouse, a touch screen and a gamepad play too: a click or tap on a cell goes there,\n"
    "a right click or long press looks, a click on a line or a panel key does what its key\n"
    "does; the help box shows the pad's buttons while a pad is in use.\n"
    "\n"
    "The saved game, the records and the settings are kept in $XDG_DATA_HOME/ash-moors/\n"
    "(by default ~/.local/share/ash-moors/), every game's recording in its recordings/ and\n"
    "every finished game's story in its morgue/.\n";

// The rows of the usage that name keys the player may bind: how a row's first line starts, the
// column its text starts in there, and the column its next lines start in.
// start                 first next
static const struct usage_row {
    // Compared with the start of a line, blanks included. The two blanks that end "  .  " matter:
    // without them the line "  . or keypad . steps one command" of the replay keys would be taken
    // for the row about waiting.
    const char *start;
    // Columns count from 0. In the --replay row two blanks, "--replay FILE" and two more blanks
    // put the text at 17, while its next lines are indented by 14.
    int first, next;
} usage_rows[] = {
    {"  --replay FILE ",       17, 14},
    {"  h j k l, arrow keys ", 24, 24},
    {"  keypad 1-9 ",          24, 24},
    {"  .  ",                  24, 24},
    {"  <  > ",                24, 24},
    {"  x  ",                  24, 24},
    {"  t< t> ",               24, 24},
    {"  o  ",                  24, 24},
    {"  ,  ",                  24, 24},
    {"  i  ",                  24, 24},
    {"  d  ",                  24, 24},
    {"  Escape  ",             24, 24},
    {"  q, Escape ",           24, 24},
    {"  ?, F1 ",               24, 24},
    {"  m, Ctrl+P ",           24, 24},
    {"  a-z, Backspace ",      24, 24},
    {"  Return  ",             24, 24},
    {"  F3  ",                 24, 24},
    {"  F2  ",                 24, 24},
    {"  F11, Alt+Enter ",      24, 24},
    {"  In a replay:",         2,  2 },
};

// The words of those rows that name keys, in the order they stand: the row's start, whether
// they are its keys (before its text) or in its text, and the words.
enum { IN_TEXT, IN_KEYS };
// Action names are parted by blanks within one string, so one entry of the table below can stand
// for several actions.
static const char steps[] = "step_left step_down step_up step_right";
static const char diagonals[] = "step_up_left step_up_right step_down_left step_down_right";
// Used twice by the staircase row: for its keys and for the remark in its text about Shift.
static const char stairs[] = "stairs_up stairs_down";
// clang-format off
// start                       part      words                                        actions                                   mode             style
static const struct {
    // Must equal a start in usage_rows to the last blank, since row_words and row_rebound compare
    // whole strings. An entry that differs belongs to no row, and its keys would be printed as
    // they stand in the usage.
    const char *start;
    int part;
    // The words are looked for after the row's lines have been joined with single blanks, so they
    // may run over a line break of the usage: "Escape, Return, keypad Enter, ? or F1" begins at
    // the end of one line of the help row and goes on in the next. Entries of one row and part
    // follow the order of the text.
    struct key_words words;
} usage_words[] = {
    {"  --replay FILE ",       IN_TEXT, {"Space",                                     "replay_pause",                           KEYS_OF_REPLAY,  FIRST_KEYS_OR   }},
    {"  --replay FILE ",       IN_TEXT, {"+ and -",                                   "replay_faster replay_slower",            KEYS_OF_REPLAY,  FIRST_KEYS_AND  }},
    {"  --replay FILE ",       IN_TEXT, {".",                                         "replay_step",                            KEYS_OF_REPLAY,  FIRST_KEYS_OR   }},
    {"  --replay FILE ",       IN_TEXT, {",",                                         "replay_back",                            KEYS_OF_REPLAY,  FIRST_KEYS_OR   }},
    {"  --replay FILE ",       IN_TEXT, {"< and >",                                   "replay_level_before replay_level_after", KEYS_OF_REPLAY,  FIRST_KEYS_AND  }},
    {"  --replay FILE ",       IN_TEXT, {"Home",                                      "replay_restart",                         KEYS_OF_REPLAY,  FIRST_KEYS_OR   }},
    {"  --replay FILE ",       IN_TEXT, {"End",                                       "replay_last",                            KEYS_OF_REPLAY,  FIRST_KEYS_OR   }},
    {"  h j k l, arrow keys ", IN_KEYS, {"h j k l, arrow keys",                       steps,                                    UI_PLAY,         KEYS_AS_HELP    }},
    {"  keypad 1-9 ",          IN_KEYS, {"keypad 1-9",                                diagonals,                                UI_PLAY,         KEYS_AS_HELP    }},
    {"  keypad 1-9 ",          IN_TEXT, {"keypad 5",                                  "wait",                                   UI_PLAY,         KEYS_AS_HELP    }},
    {"  .  ",                  IN_KEYS, {".",                                         "wait",                                   UI_PLAY,         KEYS_AS_HELP    }},
    {"  <  > ",                IN_KEYS, {"<  >",                                      stairs,                                   UI_PLAY,         KEYS_AS_HELP    }},
    {"  <  > ",                IN_TEXT, {" (also Shift+, and Shift+.)",               stairs,                                   UI_PLAY,         WHILE_FIRST_KEPT}},
    {"  x  ",                  IN_KEYS, {"x",                                         "look",                                   UI_PLAY,         KEYS_AS_HELP    }},
    {"  x  ",                  IN_TEXT, {"Return or keypad Enter",                    "confirm",                                UI_LOOK,         KEYS_AS_HELP    }},
    {"  x  ",                  IN_TEXT, {"Escape or x",                               "close look",                             UI_LOOK,         KEYS_AS_HELP    }},
    {"  t< t> ",               IN_KEYS, {"t< t>",                                     "travel:stairs_up stairs_down",           UI_PLAY,         KEYS_AS_HELP    }},
    {"  o  ",                  IN_KEYS, {"o",                                         "explore",                                UI_PLAY,         KEYS_AS_HELP    }},
    {"  ,  ",                  IN_KEYS, {",",                                         "pick_up",                                UI_PLAY,         KEYS_AS_HELP    }},
    {"  i  ",                  IN_KEYS, {"i",                                         "inventory",                              UI_PLAY,         KEYS_AS_HELP    }},
    {"  i  ",                  IN_TEXT, {"i",                                         "inventory",                              UI_INVENTORY,    KEYS_AS_HELP    }},
    {"  d  ",                  IN_KEYS, {"d",                                         "drop",                                   UI_PLAY,         KEYS_AS_HELP    }},
    {"  Escape  ",             IN_KEYS, {"Escape",                                    "close",                                  UI_PICKUP,       KEYS_AS_HELP    }},
    {"  q, Escape ",           IN_KEYS, {"q, Escape",                                 "quit",                                   UI_PLAY,         KEYS_AS_HELP    }},
    {"  q, Escape ",           IN_TEXT, {"y",                                         "yes",                                    UI_QUIT_CONFIRM, KEYS_AS_HELP    }},
    {"  q, Escape ",           IN_TEXT, {"n",                                         "no",                                     UI_QUIT_CONFIRM, KEYS_AS_HELP    }},
    {"  ?, F1 ",               IN_KEYS, {"?, F1",                                     "help",                                   UI_PLAY,         KEYS_AS_HELP    }},
    {"  ?, F1 ",               IN_TEXT, {"Escape, Return, keypad Enter, ? or F1",     "close confirm help",                     UI_HELP,         KEYS_AS_HELP    }},
    {"  ?, F1 ",               IN_TEXT, {"c",                                         "copy_seed",                              UI_HELP,         KEYS_AS_HELP    }},
    {"  m, Ctrl+P ",           IN_KEYS, {"m, Ctrl+P",                                 "history",                                UI_PLAY,         KEYS_AS_HELP    }},
    {"  m, Ctrl+P ",           IN_TEXT, {"arrows, k j or keypad 8 2",                 "history_up history_down",                UI_HISTORY,      KEYS_AS_HELP    }},
    {"  m, Ctrl+P ",           IN_TEXT, {"Page Up, Page Down or keypad 9 3",          "history_page_up history_page_down",      UI_HISTORY,      KEYS_AS_HELP    }},
    {"  m, Ctrl+P ",           IN_TEXT, {"Home, End or keypad 7 1",                   "history_top history_bottom",             UI_HISTORY,      KEYS_AS_HELP    }},
    {"  m, Ctrl+P ",           IN_TEXT, {"Escape, Return, keypad Enter, m or Ctrl+P", "close confirm history",                  UI_HISTORY,      KEYS_AS_HELP    }},
    {"  a-z, Backspace ",      IN_KEYS, {"Backspace",                                 "erase",                                  UI_NAME_ENTRY,   KEYS_AS_HELP    }},
    {"  a-z, Backspace ",      IN_TEXT, {"Return",                                    "confirm",                                UI_NAME_ENTRY,   KEYS_AS_HELP    }},
    {"  Return  ",             IN_KEYS, {"Return",                                    "confirm",                                UI_BOSS_SLAIN,   KEYS_AS_HELP    }},
    {"  F3  ",                 IN_KEYS, {"F3",                                        "speech",                                 UI_PLAY,         KEYS_AS_HELP    }},
    {"  F3  ",                 IN_TEXT, {"F4",                                        "speech_status",                          UI_PLAY,         KEYS_AS_HELP    }},
    {"  F2  ",                 IN_KEYS, {"F2",                                        "next_look",                              UI_PLAY,         KEYS_AS_HELP    }},
    {"  F11, Alt+Enter ",      IN_KEYS, {"F11, Alt+Enter",                            "fullscreen",                             UI_PLAY,         KEYS_AS_HELP    }},
    {"  In a replay:",         IN_TEXT, {"Space",                                     "replay_pause",                           KEYS_OF_REPLAY,  KEYS_AS_HELP    }},
    {"  In a replay:",         IN_TEXT, {"+ (Shift+= or keypad +)",                   "replay_faster",                          KEYS_OF_REPLAY,  KEYS_AS_HELP    }},
    {"  In a replay:",         IN_TEXT, {"- (keypad -)",                              "replay_slower",                          KEYS_OF_REPLAY,  KEYS_AS_HELP    }},
    {"  In a replay:",         IN_TEXT, {". or keypad .",                             "replay_step",                            KEYS_OF_REPLAY,  KEYS_AS_HELP    }},
    {"  In a replay:",         IN_TEXT, {", or Backspace",                            "replay_back",                            KEYS_OF_REPLAY,  KEYS_AS_HELP    }},
    {"  In a replay:",         IN_TEXT, {"< or Page Up",                              "replay_level_before",                    KEYS_OF_REPLAY,  KEYS_AS_HELP    }},
    {"  In a replay:",         IN_TEXT, {"> or Page Down",                            "replay_level_after",                     KEYS_OF_REPLAY,  KEYS_AS_HELP    }},
    {"  In a replay:",         IN_TEXT, {"Home or keypad 7",                          "replay_restart",                         KEYS_OF_REPLAY,  KEYS_AS_HELP    }},
    {"  In a replay:",         IN_TEXT, {"End or keypad 1",                           "replay_last",                            KEYS_OF_REPLAY,  KEYS_AS_HELP    }},
    {"  In a replay:",         IN_TEXT, {"Escape",                                    "replay_end",                             KEYS_OF_REPLAY,  KEYS_AS_HELP    }},
};
// clang-format on
enum {
    // Sizes the array that row_words fills, so it would hold every entry even if all belonged to
    // one row.
    USAGE_WORDS = sizeof usage_words / sizeof usage_words[0],
    // Two blanks, these 21 columns and one more blank make 24, the column at which the text of the
    // key rows starts.
    USAGE_KEY_COLUMNS = 21, // the keys of a row before its text, after two blanks
    USAGE_COLUMNS = 88,     // the widest line of a row named anew
    USAGE_ROW_SIZE = 1024,
};

// The words of the row that starts so, in `part`: their count, into `out`.
static int row_words(const char *start, int part, struct key_words *out) {
    // Entries are copied in table order, which is the order their words stand in the row. The
    // caller gives room for USAGE_WORDS of them, as the count is not checked here.
    int n = 0;
    for (const auto &w : usage_words)
        if (strcmp(w.start, start) == 0 && w.part == part) out[n++] = w.words;
    return n;
}

// `text` wrapped at blanks from column `column` (where the line stands already) to
// USAGE_COLUMNS, the next lines indented to `indent`.
static void print_wrapped(const char *text, int column, int indent) {
    int at = column;
    bool first = true;
    for (const char *word = text; *word;) {
        while (*word == ' ')
            word++;
        const int length = (int)strcspn(word, " ");
        if (!length) break;
        // The 1 is the blank before the word. At column 80 a word of 7 ends at 88 and still fits;
        // one of 8 goes to the next line. The first word of a line is never moved, so a word wider
        // than the line is printed as it is and the loop still gets on.
        if (!first && at + 1 + length > USAGE_COLUMNS) {
            // An empty string padded to the width of indent prints just that many blanks.
            printf("\n%*s", indent, "");
            at = indent;
            first = true;
        }
        printf("%s%.*s", first ? "" : " ", length, word);
        at += length + (first ? 0 : 1);
        first = false;
        word += length;
    }
    putchar('\n');
}

// A row whose keys the player rebound, its keys and its text named as bound; the row is `lines`
// (its first line and the next ones, `length` bytes with their newlines).
static void print_bound_row(const struct usage_row *r, const char *lines, size_t length) {
    char head[USAGE_ROW_SIZE], text[USAGE_ROW_SIZE] = "";
    // The head is the part of the first line before its text: the keys and the blanks that pad
    // them, or the option for --replay.
    snprintf(head, sizeof head, "%.*s", r->first, lines);
    for (const char *line = lines; line < lines + length;) {
        const size_t n = strcspn(line, "\n");
        // Each line loses its own indentation, the first up to column first and the others up to
        // next. What remains is joined into one running text, which print_wrapped later breaks
        // anew, because keys with longer or shorter names move the line ends.
        const int from = line == lines ? r->first : r->next;
        if ((int)n > from) {
            // snprintf ends the text within its array each time, so used stays below the size and
            // the room left cannot wrap round.
            const size_t used = strlen(text);
            snprintf(text + used, sizeof text - used, "%s%.*s", used ? " " : "", (int)n - from,
                     line + from);
        }
        line += n + 1;
    }
    struct key_words words[USAGE_WORDS];
    char named[USAGE_ROW_SIZE];
    // The text is named first and the keys after it, with the same array filled afresh each time;
    // the first result is already kept in named.
    int count = row_words(r->start, IN_TEXT, words);
    name_keys_in(text, words, count, named, sizeof named);
    count = row_words(r->start, IN_KEYS, words);
    // So it is for the two replay rows, whose entries are all IN_TEXT. For "  In a replay:" the
    // head is just its two blanks, since its text starts at column 2.
    if (count == 0) { // no keys before the text: its head stands
        printf("%s", head);
    } else {
        char keys[USAGE_ROW_SIZE], written[USAGE_ROW_SIZE];
        snprintf(written, sizeof written, "%s", head + 2); // the keys after their two blanks
        // The padding of the old keys is cut off, because the new ones are padded to their own
        // width below.
        for (size_t end = strlen(written); end > 0 && written[end - 1] == ' '; end--)
            written[end - 1] = '\0';
        name_keys_in(written, words, count, keys, sizeof keys);
        // Keys of up to 21 characters share the line with the text. Longer ones get a line to
        // themselves, and the text starts below at its usual column; either way print_wrapped is
        // right to count from first.
        if (strlen(keys) <= USAGE_KEY_COLUMNS)
            printf("  %-*s ", USAGE_KEY_COLUMNS, keys);
        else
            printf("  %s\n%*s", keys, r->first, "");
    }
    print_wrapped(named, r->first, r->next);
}

// The row a line starts, or null.
static const struct usage_row *row_of(const char *line) {
    // The loop variable is a reference on purpose: the address returned is that of the table's own
    // row, where a copy would be gone once the loop ends.
    for (const auto &r : usage_rows)
        if (strncmp(line, r.start, strlen(r.start)) == 0) return &r;
    return nullptr;
}

// The row's words name keys the player rebound.
static bool row_rebound(const struct usage_row *r) {
    // Both parts count, the keys in front and those within the text, so a single rebound action
    // has the whole row written anew.
    for (const auto &w : usage_words)
        if (strcmp(w.start, r->start) == 0 && keys_rebound(w.words.actions)) return true;
    return false;
}

// The usage, its keys named as the player's settings bind them.
static void print_usage(void) {
    // The bindings must be in place before keys_rebound is asked about any row below, or each
    // would be printed with the keys of the usage text.
    load_settings(); // read alone: nothing is written
    const char *settings = player_path("settings");
    // Goes through the usage a piece at a time: a row with all its lines, or a single line that
    // starts no row. Each piece ends with its newline, so line lands on the start of the next one.
    for (const char *line = usage_text; *line;) {
        const char *end = strchr(line, '\n');
        size_t length = end ? (size_t)(end - line) + 1 : strlen(line);
        const struct usage_row *r = row_of(line);
        if (r) { // the row's next lines: those indented to its text
            // A next line belongs to the row when it has at least the row's indentation and
            // something after it. An empty line has no blanks and ends the row. For the replay
            // keys next is 2, which any indented line would meet, so a line that starts a row of
            // its own is kept out by row_of.
            while (line[length] && strspn(line + length, " ") >= (size_t)r->next &&
                   line[length + r->next] != '\n' && !row_of(line + length)) {
                const char *next = strchr(line + length, '\n');
                length = next ? (size_t)(next - line) + 1 : strlen(line);
            }
        }
        // A row with no rebound key is written byte for byte, so without bindings of the player's
        // the help reads exactly as usage_text has it.
        if (r && row_rebound(r))
            print_bound_row(r, line, length);
        else
            fwrite(line, 1, length, stdout);
        // Comes after the heading has been printed, and only when there are bindings and the
        // settings have a path to name.
        if (strncmp(line, "Keys:", 5) == 0 && key_binding_count() > 0 && settings)
            printf("  (as bound by %s)\n", settings);
        line += length;
    }
}

// Past every byte, so that no short option letter is taken for one of them.
enum option_code {
    // The order of the codes counts, because main's answer to a bad option goes by ranges:
    // OPTION_REPLAY to OPTION_IMPORT need a file, and those after them up to OPTION_VERSION take
    // no value. OPTION_SPEECH, whose value may be left out, stays outside both. A new option must
    // be put in the range that fits it.
    OPTION_SEED = 256,
    OPTION_REPLAY,
    OPTION_EXPORT,
    OPTION_IMPORT,
    OPTION_NEW,
    OPTION_RECORDS,
    OPTION_CHECK,
    OPTION_DAILY,
    OPTION_HELP,
    OPTION_VERSION,
    OPTION_SPEECH
};

// With a null flag getopt_long returns the code in the last column. The row of zeros marks the end
// of the table. An optional value has to be joined with "=": after "--speech off" the word off is
// a stray argument, which main refuses.
static const struct option long_options[] = {
    {"seed",    required_argument, nullptr, OPTION_SEED   },
    {"replay",  required_argument, nullptr, OPTION_REPLAY },
    {"export",  required_argument, nullptr, OPTION_EXPORT },
    {"import",  required_argument, nullptr, OPTION_IMPORT },
    {"check",   no_argument,       nullptr, OPTION_CHECK  },
    {"new",     no_argument,       nullptr, OPTION_NEW    },
    {"daily",   no_argument,       nullptr, OPTION_DAILY  },
    {"records", no_argument,       nullptr, OPTION_RECORDS},
    {"help",    no_argument,       nullptr, OPTION_HELP   },
    {"version", no_argument,       nullptr, OPTION_VERSION},
    {"speech",  optional_argument, nullptr, OPTION_SPEECH },
    {nullptr,   0,                 nullptr, 0             },
};

// The reason on its own line and where the usage is, as GNU programs answer a bad command line.
static int bad_usage(const char *fmt, const char *what) {
    fputs("ash-moors: ", stderr);
    // The format must hold exactly one %s. What the user typed is passed as its argument and never
    // as the format, so a percent sign in it is printed as it is.
    fprintf(stderr, fmt, what);
    fputs("\nTry 'ash-moors --help'.\n", stderr);
    // main returns this as the exit status, which keeps a bad command line apart from the 1 that
    // --check gives for an unsound recording.
    return 2;
}

// A seed is a whole number from 0 to 4294967295, the range of srand's argument, in decimal
// digits alone: no sign, no blank, nothing after it.
static bool parse_seed(const char *text, unsigned *seed) {
    // strtoull would skip leading blanks and take a sign, turning "-1" into a huge number, so the
    // first character must be a digit. This turns away an empty text too.
    if (text[0] < '0' || text[0] > '9') return false;
    char *end;
    // strtoull sets errno when a number is too large but does not clear it on success, so an old
    // value would look like a failure.
    errno = 0;
    const unsigned long long v = strtoull(text, &end, 10);
    // Refuses "12x" for what follows the digits and "4294967296" for being one past the range. On
    // any refusal *seed keeps its value.
    if (*end || errno || v > 0xFFFFFFFFull) return false;
    *seed = (unsigned)v;
    return true;
}

int main(int argc, char **argv) {
    // SDL_MAIN_HANDLED leaves main to the program instead of SDL's own entry, and SDL then has to
    // be told so before it is initialised.
    SDL_SetMainReady();
    start_platform();
    struct start_options options = {false, 0, false, false};
    bool records = false, check = false;
    const char *replay = nullptr, *export_to = nullptr, *import_from = nullptr;
    opterr = 0; // the messages below name the option
    // The loop mostly gathers: which options go together is checked after it, whatever order they
    // came in. Only the help, the version and a bad option end the program from within, so options
    // after them are not looked at.
    for (;;) {
        const int code = getopt_long(argc, argv, "h", long_options, nullptr);
        if (code == -1) break;
        switch (code) {
        case OPTION_SEED:
            if (!parse_seed(optarg, &options.seed))
                return bad_usage("--seed needs a whole number from 0 to 4294967295, not '%s'",
                                 optarg);
            options.seeded = true;
            break;
        case OPTION_NEW:
            options.fresh = true;
            break;
        case OPTION_DAILY:
            options.daily = true;
            break;
        case OPTION_REPLAY:
            replay = optarg;
            break;
        case OPTION_EXPORT:
            export_to = optarg;
            break;
        case OPTION_IMPORT:
            import_from = optarg;
            break;
        case OPTION_CHECK:
            check = true;
            break;
        case OPTION_RECORDS:
            records = true;
            break;
        case 'h':
        case OPTION_HELP:
            // Printed at once, even beside options that would be refused together further down.
            print_usage();
            return 0;
        case OPTION_VERSION:
            printf("ash-moors %s\n", ASH_VERSION);
            return 0;
        case OPTION_SPEECH:
            // The bare option means on, and optarg is then null, so that is tested before the text
            // is compared.
            if (!optarg || strcmp(optarg, "on") == 0)
                speech_asked = 1;
            else if (strcmp(optarg, "off") == 0)
                speech_asked = 0;
            else
                return bad_usage("--speech takes on or off, not '%s'", optarg);
            break;
        default: {
            // optopt holds the long option's code, a short option's letter, or 0 for an
            // unknown long option (then the last word read is the one).
            if (optopt == OPTION_SEED)
                return bad_usage("'%s' needs a whole number from 0 to 4294967295",
                                 argv[optind - 1]);
            // Relies on the order of enum option_code. The option itself is the last word read, so
            // argv[optind - 1] shows it as it was typed.
            if (optopt >= OPTION_REPLAY && optopt <= OPTION_IMPORT)
                return bad_usage("'%s' needs a file", argv[optind - 1]);
            if (optopt > OPTION_IMPORT && optopt <= OPTION_VERSION)
                return bad_usage("'%s' takes no value", argv[optind - 1]);
            // For "-z" optopt is 'z' and the message names "-z"; for an unknown "--foo" it is 0
            // and the word itself is shown. The letter is built apart because several short
            // options may share one word.
            char letter[3] = {'-', (char)optopt, 0};
            return bad_usage("unknown option '%s'", optopt ? letter : argv[optind - 1]);
        }
        }
    }
    if (optind < argc) return bad_usage("unexpected argument '%s'", argv[optind]);
    // Must come before the block below that sets seeded for a daily game, or every --daily would
    // be refused as if it had a --seed.
    if (options.daily && options.seeded)
        return bad_usage("%s plays the day's seed and takes no --seed", "--daily");
    // At this point seeded still means a --seed on the command line, which is why --records
    // --daily passes.
    if (records && (options.seeded || options.fresh))
        return bad_usage("%s takes no other option but --daily", "--records");
    if (options.daily) {
        options.seeded = true;
        // From here on a daily game counts as a seeded one, with the date as its number: 2 January
        // 2027 gives 20270102. The test of --replay further down thereby refuses --daily without
        // naming it.
        options.seed = daily_seed_at(time(nullptr));
    }
    if (check && !replay) return bad_usage("%s goes with --replay FILE", "--check");
    if (replay && (records || options.seeded || options.fresh))
        return bad_usage("%s plays a recording and takes no other option but --check and --speech",
                         "--replay");
    // Also refuses the two given together, and then the message names --export.
    if ((export_to || import_from) && (replay || check || records || options.seeded ||
                                       options.fresh || (export_to && import_from)))
        return bad_usage("%s takes no other option", export_to ? "--export" : "--import");
    // At most one of these four branches can apply, since the tests above have refused their
    // combinations. Each ends the program with the status its function returns, so run_game is
    // reached only when a game is to be played.
    if (replay) exit(check ? check_replay(replay) : show_replay(replay));
    if (export_to) exit(export_save(export_to));
    if (import_from) exit(import_save(import_from));
    // With --daily the seed is today's date and picks out that day's games; without it 0 is
    // passed, which is no date.
    if (records) exit(show_records(options.daily ? options.seed : 0));
    exit(run_game(&options));
}
