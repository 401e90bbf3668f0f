#include "session/session.h"

#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/player_lock.h"
#include "game/daily.h"
#include "game/game_state.h"
#include "game/message_log.h"
#include "game/records.h"
#include "game/save.h"
#include "play/modes.h"
#include "session/player_folder.h"
#include "session/recorder.h"
#include "session/save_writer.h"
#include "world/level_gen.h"

enum {
    AUTOSAVE_PERIOD = 100, // turns between saves on the way
    PENDING_END_LIMIT = 4, // games ended while a save is on its way; the next one waits for it
};

static volatile sig_atomic_t exit_signal = 0;
static bool keeping = false;                      // the player's folder takes files
static char save_file[PATH_MAX];                  // the saved game's path, once keeping
static char records_file[PATH_MAX];               // the records' path, once keeping
static char pending_note[FILE_PROBLEM_SIZE + 64]; // said in the log once the game has begun
static char lock_problem[FILE_PROBLEM_SIZE];      // why the player's lock could not be had

static uint32_t turn_seen;   // the game's turn when the session last heard of it
static bool set_aside;       // a saved game was set aside (by --new, or as unreadable) at start
static bool game_seed_known; // the game in progress was made from `game_seed`
static uint32_t game_seed;   //
static int32_t daily_try;    // its try, when the seed is a daily one
static bool save_due;        // an autosave the frame called for, started after its swap
static bool won_save_due;    // the victory's, started once no save is on its way
static bool told_in_log;     // a line was told since session_after_frame asked

// The games that ended, as they stood, until their files are kept: at once, or while a save is
// on its way once it has ended, in the game's order (after_held_entries).
struct pending_end {
    struct finished_game line; // the records' line, its files named once kept
    struct game_end end;
};
static struct pending_end pending_ends[PENDING_END_LIMIT];
static int pending_first, pending_count;

static void on_exit_signal(int) {
    exit_signal = 1;
}

bool exit_signal_caught(void) {
    return exit_signal != 0;
}

// No SA_RESTART: a wait for events returns at once, and the loop's next check sees the flag.
static void catch_exit_signals(void) {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = on_exit_signal;
    sigemptyset(&action.sa_mask);
    const int signals[] = {SIGTERM, SIGINT, SIGHUP};
    for (int s : signals)
        sigaction(s, &action, nullptr);
    signal(SIGXFSZ, SIG_IGN); // a file-size limit fails the write (EFBIG) instead of the program
}

static bool copy_path(char *to, const char *name) {
    const char *path = player_path(name);
    if (!path) return false;
    snprintf(to, PATH_MAX, "%s", path);
    return true;
}

// Why games will not be kept, or null when the folder takes files.
static const char *folder_problem(void) {
    static char problem[FILE_PROBLEM_SIZE];
    const char *folder = player_folder();
    if (!folder) {
        snprintf(problem, sizeof problem, "the player's folder cannot be had: %s",
                 player_folder_problem());
        return problem;
    }
    if (access(folder, W_OK | X_OK) != 0) {
        snprintf(problem, sizeof problem, "the folder %s cannot be written: %s", folder,
                 strerror(errno));
        return problem;
    }
    if (!copy_path(save_file, "save") || !copy_path(records_file, "records")) {
        snprintf(problem, sizeof problem, "the path of the folder %s is too long", folder);
        return problem;
    }
    if (lock_problem[0]) return lock_problem;
    return nullptr;
}

static void tell(const char *text) {
    fprintf(stderr, "%s\n", text);
    log_message("%s", text);
    told_in_log = true;
}

static void tell_failed_save(const char *why) {
    char text[FILE_PROBLEM_SIZE + 64];
    snprintf(text, sizeof text, "The game could not be saved: %s", why);
    tell(text);
}

// Tells when the autosave last started failed; with `wait`, waits for it to end first.
static void settle_autosave(bool wait) {
    char why[FILE_PROBLEM_SIZE];
    if (finished_save_write(wait, why) == 0) tell_failed_save(why);
}

int keep_game(char *why) {
    if (!keeping) {
        snprintf(why, FILE_PROBLEM_SIZE, "games are not kept in this run");
        return 0;
    }
    settle_autosave(true);
    save_due = won_save_due = false;                 // this save is the one due
    return write_save(save_file, why, record_saved); // the recording's entry before the rename
}

// Saves on the way off the frame's path: after the frame's swap the game is packed, and
// checked, compressed, written and synced by the save writer; a failure is told once the write
// has ended (at once where it is written at once). An autosave waits for the write before it
// (the one wait of a game in play, so that every save lands); the victory's does not, and
// starts once that write has ended.
static void start_due_save(void) {
    if (won_save_due && !save_write_on_its_way()) save_due = true;
    if (!save_due) return;
    save_due = won_save_due = false;
    if (!mode_is_kept(ui_mode)) return; // the game ended before the write before did
    start_save_write(save_file);        // noted in the recording once written
    settle_autosave(false);
}

// `job` after the write on its way, if one is, which then goes on without delay.
static void after_save_write(void (*job)(void)) {
    if (save_write_on_its_way()) hurry_save_write();
    after_held_entries(job);
}

// After the write on its way, if one is: it would bring the file back.
static void remove_finished_save(void) {
    if (unlink(save_file) == 0 || errno == ENOENT) return;
    char text[FILE_PROBLEM_SIZE + 64];
    snprintf(text, sizeof text, "The finished game's save could not be removed: %s: %s", save_file,
             strerror(errno));
    tell(text);
}

static void remove_save(void) {
    save_due = won_save_due = false;
    after_save_write(remove_finished_save);
}

// The oldest game ended and not yet kept: its recording, story and records line.
static void keep_finished_game(void) {
    struct pending_end *p = &pending_ends[pending_first];
    char why[FILE_PROBLEM_SIZE];
    finish_recording(&p->end, p->line.files, why, sizeof why);
    if (!p->line.files[0]) {
        char text[FILE_PROBLEM_SIZE + 64];
        snprintf(text, sizeof text, "The game's recording and story could not be kept: %s", why);
        tell(text);
    }
    if (!append_record(records_file, &p->line, why)) {
        char text[FILE_PROBLEM_SIZE + 64];
        snprintf(text, sizeof text, "The game could not be added to the records: %s", why);
        tell(text);
    }
    pending_first = (pending_first + 1) % PENDING_END_LIMIT;
    pending_count--;
}

// The game as it ended now, its files kept where it ended among the recording's entries.
static void record_finished_game(int won) {
    struct game *g = game_state();
    if (g->recorded) return;
    g->recorded = 1;
    if (pending_count == PENDING_END_LIMIT) wait_for_save_write(); // as for the held commands
    struct pending_end *p = &pending_ends[(pending_first + pending_count) % PENDING_END_LIMIT];
    pending_count++;
    describe_finished_game(g, won, time(nullptr), &p->line);
    session_daily_game(p->line.daily, &p->line.daily_try);
    describe_game_end(won, &p->end);
    after_save_write(keep_finished_game);
}

int prepare_session(const struct start_options *options) {
    catch_exit_signals();
    if (folder_problem()) return -1; // start_session says so, in the log too
    // Two copies on one folder would each overwrite the other's game: the second one stops
    // before it reads or writes anything.
    char why[SAVE_PROBLEM_SIZE];
    switch (lock_player_folder(player_folder(), why, sizeof why)) {
    case LOCK_HELD:
        break;
    case LOCK_TAKEN_BY_ANOTHER:
        fatal_error("Curse of Ash Moors is already running for this player: %s is in use by "
                    "another copy of the game. Go on playing there, or close it first.",
                    player_folder());
    case LOCK_FAILED:
        snprintf(lock_problem, sizeof lock_problem, "%s", why); // start_session says so
        return -1;
    }
    // Only the copy holding the lock may clear what a killed run left half written.
    remove_leftover_temporaries(player_folder());
    char name[sizeof game_state()->player_name];
    const char *seed_option = options->daily ? "--daily" : "--seed";
    char start_with[32] = "--daily";
    if (!options->daily) snprintf(start_with, sizeof start_with, "--seed %u", options->seed);
    if (options->seeded && !options->fresh && saved_hero_name(save_file, name, sizeof name, why)) {
        fprintf(stderr,
                "ash-moors: the game of %s is saved in %s, and %s would start another.\n"
                "Start with --new %s to set the saved game aside (as save.abandoned) and "
                "begin anew, or without %s to go on with %s.\n",
                name[0] ? name : "a nameless hero", save_file, seed_option, start_with, seed_option,
                name[0] ? name : "that game");
        return 2;
    }
    if (options->fresh && access(save_file, F_OK) == 0) {
        char kept_as[FILE_PROBLEM_SIZE];
        if (!move_aside(save_file, "abandoned", kept_as, why)) {
            fprintf(stderr, "ash-moors: --new: the saved game stays where it is: %s\n", why);
            return 1;
        }
        set_aside = true;
        snprintf(pending_note, sizeof pending_note, "The saved game was set aside as %s.",
                 strrchr(kept_as, '/') ? strrchr(kept_as, '/') + 1 : kept_as);
        fprintf(stderr, "%s (%s)\n", pending_note, kept_as);
    }
    return -1;
}

// A save that fails its checks is moved aside for a bug report; a new game begins.
static bool resume_saved_game(void) {
    char why[SAVE_PROBLEM_SIZE];
    enum load_result result = load_save(save_file, why);
    if (result == SAVE_LOADED) {
        log_welcome_back();
        return true;
    }
    if (result == SAVE_MISSING) return false;
    if (result == SAVE_UNREADABLE) {
        // Its bytes may be sound: it stays, and nothing this run writes may replace it.
        keeping = false;
        char text[SAVE_PROBLEM_SIZE + 128];
        snprintf(text, sizeof text,
                 "The saved game cannot be read (%s); it stays as it is, and this game will not "
                 "be kept.",
                 why);
        tell(text);
        return false;
    }
    fprintf(stderr, "ash-moors: the saved game %s could not be read: %s\n", save_file, why);
    char kept_as[FILE_PROBLEM_SIZE], problem[FILE_PROBLEM_SIZE];
    if (move_aside(save_file, "bad", kept_as, problem)) {
        set_aside = true;
        const char *slash = strrchr(kept_as, '/');
        log_message("The saved game could not be read, so a new game begins; the old file was "
                    "kept as %s.",
                    slash ? slash + 1 : kept_as);
        fprintf(stderr,
                "The saved game could not be read, so a new game begins; the old file "
                "was kept as %s.\n",
                kept_as);
    } else {
        // Left where it is, it would be replaced by the next save: keep nothing in this run.
        keeping = false;
        char text[2 * FILE_PROBLEM_SIZE];
        snprintf(text, sizeof text,
                 "The saved game could not be read and stays as it is (%s); games will not be "
                 "kept.",
                 problem);
        tell(text);
    }
    return false;
}

// The finished daily games of `date` in the records.
static int32_t daily_games_of(const char *date) {
    if (!keeping) return 0;
    static struct finished_game rows[RECORDS_CAPACITY];
    int skipped, dropped;
    char why[FILE_PROBLEM_SIZE];
    const int count = read_records(records_file, rows, RECORDS_CAPACITY, &skipped, &dropped, why);
    int32_t found = 0;
    for (int k = 0; k < count; k++)
        if (strcmp(rows[k].daily, date) == 0) found++;
    return found;
}

// The game in progress made from `seed`: a daily one is told which try of its date it is.
static void know_game_seed(uint32_t seed, bool told) {
    game_seed_known = true;
    game_seed = seed;
    char date[DAILY_DATE_SIZE];
    if (!daily_date(seed, date)) return;
    daily_try = daily_games_of(date) + 1;
    if (!told) return;
    if (daily_try > 1)
        log_message("The daily game of %s, again: you finished it before, so this is try %d.", date,
                    daily_try);
    else
        log_message("The daily game of %s: the same dungeon for every player today.", date);
}

bool session_game_seed(uint32_t *seed) {
    if (game_seed_known) *seed = game_seed;
    return game_seed_known;
}

bool session_daily_game(char *date, int32_t *try_number) {
    date[0] = '\0';
    *try_number = 0;
    if (!game_seed_known || !daily_date(game_seed, date)) return false;
    *try_number = daily_try;
    return true;
}

// Says once, on standard error, why this game is not recorded.
static void tell_unrecorded(const char *why) {
    fprintf(stderr, "ash-moors: this game is not recorded: %s\n", why);
}

void start_session(const struct start_options *options) {
    const unsigned seed = options->seeded ? options->seed : (unsigned)time(nullptr);
    srand(seed);
    const char *problem = folder_problem();
    keeping = problem == nullptr;
    bool resumed = false;
    char why[FILE_PROBLEM_SIZE];
    // With --seed a sound save was refused before, so only a broken one is found (and set aside).
    if (keeping && !options->fresh) resumed = resume_saved_game();
    if (resumed && keeping && !resume_recording(player_folder(), seed, why, sizeof why))
        tell_unrecorded(why);
    game_seed_known = false;
    uint32_t recorded_seed;
    if (resumed && recorded_game_seed(&recorded_seed)) know_game_seed(recorded_seed, false);
    if (!resumed) {
        if (keeping && !begin_recording(player_folder(), seed, set_aside, why, sizeof why))
            tell_unrecorded(why);
        new_game();
        know_game_seed(seed, true);
    }
    if (problem) {
        char text[FILE_PROBLEM_SIZE + 64];
        snprintf(text, sizeof text, "Games will not be kept: %s.", problem);
        tell(text);
    }
    if (pending_note[0]) log_message("%s", pending_note);
    take_game_events(); // the game just begun or resumed: nothing to keep yet
    turn_seen = game_state()->turn;
}

void session_note_frame_events(uint32_t events) {
    struct game *g = game_state();
    if (events & GAME_EVENT_NEW_GAME) game_seed_known = false; // made from the numbers before
    if (keeping) {
        if (events & GAME_EVENT_HERO_DIED) {
            record_finished_game(0);
            remove_save();
        } else if ((events & GAME_EVENT_GAME_WON) && !g->recorded) {
            record_finished_game(1);
            won_save_due = true;
        } else if (events & GAME_EVENT_NEW_GAME) {
            record_new_game();
            remove_save(); // a new game after a victory or a death
        } else if (mode_is_kept(ui_mode) &&
                   ((events & GAME_EVENT_LEVEL_CHANGED) ||
                    g->turn / AUTOSAVE_PERIOD != turn_seen / AUTOSAVE_PERIOD)) {
            save_due = true;
        }
    }
    turn_seen = g->turn;
}

bool session_after_frame(void) {
    if (keeping) {
        // A write ended: the work held for it is done now, off the key's path.
        settle_autosave(false);
        start_due_save();
    }
    const bool told = told_in_log;
    told_in_log = false;
    return told;
}

void session_note_events(uint32_t events) {
    session_note_frame_events(events);
    session_after_frame();
}

int keep_live_game(char *why) {
    if (!keeping || !mode_is_kept(ui_mode)) return 1;
    return keep_game(why);
}

int end_session(bool quit_anyway, char *why) {
    if (keeping) settle_autosave(true); // the exit waits for the writer and the work held for it
    if (keep_live_game(why)) return 1;
    tell_failed_save(why);
    return quit_anyway || exit_signal ? 1 : 0; // a signal cannot wait for an answer
}

const char *records_path(const char **problem) {
    *problem = folder_problem();
    return *problem ? nullptr : records_file;
}
