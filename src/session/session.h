// The game kept between runs: resuming at start, saving on the way and at the end, the
// records of finished games, and the signals that end the program with a save.
#pragma once

#include <stdint.h>

struct start_options {
    bool seeded;   // --seed N: a new game from this seed instead of the time
    unsigned seed; //
    bool fresh;    // --new: a new game; a saved one is set aside first
    bool daily;    // --daily: `seed` is the day's (seeded is set too)
};

// Before the window opens: with --seed while a game is saved, says so on standard error and
// returns 2; with --new, sets the saved game aside (1 when that fails). Catches SIGTERM,
// SIGINT and SIGHUP. Returns -1 when the program goes on.
int prepare_session(const struct start_options *options);
// Seeds rand and resumes the saved game or starts a new one; says once why games will not be
// kept when the player's folder cannot be had or written.
void start_session(const struct start_options *options);
// The game events (game_event bits) a frame's event set off: an autosave on a staircase and
// every 100 turns (only called for: session_after_frame starts it), the records line, the
// recording and the story at a victory or a death, and no save left of a dead hero or after a
// new game. Nothing waits for a save on its way: the work that touches the save, the recording
// or the records is done once it has ended, in the game's order.
void session_note_frame_events(uint32_t events);
// After the frame's swap, and while the loop rests: the end of a save on its way taken if it
// came (and the work held for it done), then the autosave called for started. Only that
// autosave waits, for a save still on its way (the victory's is started after it instead).
// True when a line was told in the log since the last call (a failure), which the next frame
// shows.
bool session_after_frame(void);
// Both at once, for a caller that runs no frames (the tests' drivers).
void session_note_events(uint32_t events);
// When the loop has ended: saves a live game. Returns 1 when the program may end; 0 when the
// save failed, with the reason in `why` (FILE_PROBLEM_SIZE bytes), and the player may still
// choose to stay. A failed save ends the program all the same with `quit_anyway` (the player
// knew it would fail) or after a signal.
int end_session(bool quit_anyway, char *why);
// Saves a live game now while the program goes on (the page hidden or closed): 1, also when
// nothing is to be kept; 0 with the reason in `why` (FILE_PROBLEM_SIZE bytes).
int keep_live_game(char *why);
// True once SIGTERM, SIGINT or SIGHUP arrived; the loop then ends as after a quit.
bool exit_signal_caught(void);

// The one place a game is written: the player's folder's "save". 1, or 0 with the reason
// (FILE_PROBLEM_SIZE bytes), also when games are not kept.
int keep_game(char *why);

// The seed the game in progress was made from: false for a game with no seed of its own (one
// begun after a victory or a death in the same run goes on from the numbers before it).
bool session_game_seed(uint32_t *seed);
// When the game in progress is a daily game (its seed names a date, daily.h): its date
// (DAILY_DATE_SIZE bytes) and which try of that date it is, 1 unless the records hold daily
// games of that date already. False for any other game.
bool session_daily_game(char *date, int32_t *try_number);

// The records file of finished games; null when no records are kept, and `problem` says why.
const char *records_path(const char **problem);
