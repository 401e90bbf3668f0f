// The recording of the game being played, kept in the player's folder as recordings/current.rec
// and written entry by entry as the game goes; at a victory or a death a copy of it is kept as
// recordings/<stem>.rec beside the story morgue/<stem>.txt, and the oldest finished ones beyond
// KEPT_RECORDINGS are removed.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <time.h>

#include "game/story.h"

struct command;

enum {
    KEPT_RECORDINGS = 100,
    RECORDING_STEM_SIZE = 48,
    HELD_ENTRY_LIMIT = 4096, // commands held while a save is on its way; the next one waits
};

// A new recording of a new game from `seed`, in `folder` (the player's, with its trailing
// slash). A recording left there of a game that was set aside (`set_aside`) is kept as
// recordings/abandoned-<time>.rec. Seeds rand with `seed` again before it returns. False, with
// the reason, when nothing will be recorded.
bool begin_recording(const char *folder, uint32_t seed, bool set_aside, char *why, size_t size);
// Goes on with the recording of the game just loaded from its save: what came after that save
// is cut off and the resume from `seed` noted. A recording that holds no such save is kept as
// recordings/unmatched-<time>.rec and this game is not recorded (false, with the reason).
// Seeds rand with `seed` again before it returns.
bool resume_recording(const char *folder, uint32_t seed, char *why, size_t size);
// The seed the game being recorded was made from: the recording's, when the game is the first
// it holds (a game begun after a victory or a death goes on from the numbers before it, and has
// no seed of its own). False when no game is recorded or it has no seed.
bool recorded_game_seed(uint32_t *seed);
// No more recording in this run (a replay, or a test that plays without a session).
void stop_recording(void);

// A command about to be applied, to `target` (command_target); the time is SDL's tick. It never
// waits for a save on its way (see hold_recording).
void record_command(int32_t target, const struct command *command);
// The game is being saved as it stands: the entry is synced before the save's new file
// replaces the last one (write_save's `before_rename`), so that no save lands unrecorded.
void record_saved(void);
// The same for the game of digest `digest`, by the save writer's thread once its save is
// written beside the last.
void record_saved_as(uint32_t digest);
// A save of the game as it stands is on its way on the save writer's thread, which may note it
// with record_saved_as: until release_recording, the commands given wait in memory, so that the
// save's entry comes where the game was saved, and so does the work given to
// after_held_entries. Both are called on the game's thread, release once the writer is done.
// Nothing of the game's waits for the writer but a command or job beyond HELD_ENTRY_LIMIT held;
// the start of a recording, record_saved and stop_recording wait (none is reached while one is
// on its way but at the program's start and end).
void hold_recording(void);
void release_recording(void);
// Runs `job` now or, while a save is on its way, once it has ended, after the commands given
// before it: work that touches the recording, the save or the records in the game's order.
void after_held_entries(void (*job)(void));
// A new game began at its name entry (noted in the game's order, after_held_entries).
void record_new_game(void);

// A game just ended (a victory or a death), as it stood then: what its finished files hold.
struct game_end {
    int won;
    time_t when;            // its files' stamp and the story's date
    uint32_t digest;        // of the game, for the recording's end
    char hero[16];          // the hero's name, maybe empty
    size_t story_size;      //
    char story[STORY_SIZE]; // its story, told as it ended
};
// The game in the record, ended now: its name, digest and story.
void describe_game_end(int won, struct game_end *out);
// Keeps the game that ended as `end` tells: its recording up to here as recordings/<stem>.rec,
// its story as morgue/<stem>.txt. `stem` gets the name they share, or "" when neither could be
// written (`why` then says why). Never while a save is on its way: given to after_held_entries,
// it runs where the game ended among the entries.
void finish_recording(const struct game_end *end, char *stem, char *why, size_t size);
// The game in the record, ended now (a victory when `won`), kept at once the same way: for a
// caller that runs no session. A save on its way is waited for first.
void finish_recording(int won, char *stem, char *why, size_t size);
