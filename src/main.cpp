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

// The lines of the keys above that name keys the player may bind: how the line starts, and the
// actions whose keys it names in a mode (as keys_text reads them).
// start                    mode           actions
static const struct {
    const char *start;
    int32_t mode;
    const char *actions;
} usage_key_lines[] = {
    {"  h j k l, arrow keys ", UI_PLAY,       "step_left step_down step_up step_right"                   },
    {"  keypad 1-9 ",          UI_PLAY,       "step_up_left step_up_right step_down_left step_down_right"},
    {"  .  ",                  UI_PLAY,       "wait"                                                     },
    {"  <  > ",                UI_PLAY,       "stairs_up stairs_down"                                    },
    {"  x  ",                  UI_PLAY,       "look"                                                     },
    {"  t< t> ",               UI_PLAY,       "travel:stairs_up stairs_down"                             },
    {"  o  ",                  UI_PLAY,       "explore"                                                  },
    {"  ,  ",                  UI_PLAY,       "pick_up"                                                  },
    {"  i  ",                  UI_PLAY,       "inventory"                                                },
    {"  d  ",                  UI_PLAY,       "drop"                                                     },
    {"  Escape  ",             UI_PICKUP,     "close"                                                    },
    {"  q, Escape ",           UI_PLAY,       "quit"                                                     },
    {"  ?, F1 ",               UI_PLAY,       "help"                                                     },
    {"  m, Ctrl+P ",           UI_PLAY,       "history"                                                  },
    {"  Return  ",             UI_BOSS_SLAIN, "confirm"                                                  },
    {"  F2  ",                 UI_PLAY,       "next_look"                                                },
    {"  F11, Alt+Enter ",      UI_PLAY,       "fullscreen"                                               },
};
enum { USAGE_KEY_COLUMNS = 21, USAGE_TEXT_COLUMN = 24 };

// The usage, its keys named as the player's settings bind them.
static void print_usage(void) {
    load_settings(); // read alone: nothing is written
    const char *settings = player_path("settings");
    for (const char *line = usage_text; *line;) {
        const char *end = strchr(line, '\n');
        const size_t length = end ? (size_t)(end - line) + 1 : strlen(line);
        bool named = false;
        for (const auto &k : usage_key_lines) {
            if (strncmp(line, k.start, strlen(k.start)) != 0 || !keys_rebound(k.actions) ||
                length <= USAGE_TEXT_COLUMN)
                continue;
            char keys[256];
            keys_text(k.actions, k.mode, keys, sizeof keys);
            const char *what = line + USAGE_TEXT_COLUMN;
            const int what_length = (int)(length - USAGE_TEXT_COLUMN);
            if (strlen(keys) <= USAGE_KEY_COLUMNS)
                printf("  %-*s %.*s", USAGE_KEY_COLUMNS, keys, what_length, what);
            else
                printf("  %s\n%*s%.*s", keys, USAGE_TEXT_COLUMN, "", what_length, what);
            named = true;
        }
        if (!named) fwrite(line, 1, length, stdout);
        if (strncmp(line, "Keys:", 5) == 0 && key_binding_count() > 0 && settings)
            printf("  (as bound by %s)\n", settings);
        line += length;
    }
}

// Past every byte, so that no short option letter is taken for one of them.
enum option_code {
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
    fprintf(stderr, fmt, what);
    fputs("\nTry 'ash-moors --help'.\n", stderr);
    return 2;
}

// A seed is a whole number from 0 to 4294967295, the range of srand's argument, in decimal
// digits alone: no sign, no blank, nothing after it.
static bool parse_seed(const char *text, unsigned *seed) {
    if (text[0] < '0' || text[0] > '9') return false;
    char *end;
    errno = 0;
    const unsigned long long v = strtoull(text, &end, 10);
    if (*end || errno || v > 0xFFFFFFFFull) return false;
    *seed = (unsigned)v;
    return true;
}

int main(int argc, char **argv) {
    SDL_SetMainReady();
    start_platform();
    struct start_options options = {false, 0, false, false};
    bool records = false, check = false;
    const char *replay = nullptr, *export_to = nullptr, *import_from = nullptr;
    opterr = 0; // the messages below name the option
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
            print_usage();
            return 0;
        case OPTION_VERSION:
            printf("ash-moors %s\n", ASH_VERSION);
            return 0;
        case OPTION_SPEECH:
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
            if (optopt >= OPTION_REPLAY && optopt <= OPTION_IMPORT)
                return bad_usage("'%s' needs a file", argv[optind - 1]);
            if (optopt > OPTION_IMPORT && optopt <= OPTION_VERSION)
                return bad_usage("'%s' takes no value", argv[optind - 1]);
            char letter[3] = {'-', (char)optopt, 0};
            return bad_usage("unknown option '%s'", optopt ? letter : argv[optind - 1]);
        }
        }
    }
    if (optind < argc) return bad_usage("unexpected argument '%s'", argv[optind]);
    if (options.daily && options.seeded)
        return bad_usage("%s plays the day's seed and takes no --seed", "--daily");
    if (records && (options.seeded || options.fresh))
        return bad_usage("%s takes no other option but --daily", "--records");
    if (options.daily) {
        options.seeded = true;
        options.seed = daily_seed_at(time(nullptr));
    }
    if (check && !replay) return bad_usage("%s goes with --replay FILE", "--check");
    if (replay && (records || options.seeded || options.fresh))
        return bad_usage("%s plays a recording and takes no other option but --check and --speech",
                         "--replay");
    if ((export_to || import_from) && (replay || check || records || options.seeded ||
                                       options.fresh || (export_to && import_from)))
        return bad_usage("%s takes no other option", export_to ? "--export" : "--import");
    if (replay) exit(check ? check_replay(replay) : show_replay(replay));
    if (export_to) exit(export_save(export_to));
    if (import_from) exit(import_save(import_from));
    if (records) exit(show_records(options.daily ? options.seed : 0));
    exit(run_game(&options));
}
