// The player's settings file: the look chosen with F2, speech (F3) and the player's keys, kept
// between runs.
#pragma once

enum { SETTINGS_CAPACITY = 64 * 1024 }; // a larger settings file is not ours and is not used

// Reads player_path("settings") into current_look; a missing file, or no player folder, leaves
// the default look, and so does a file that cannot be used (too large, a FIFO or a device:
// said on stderr). Returns 1 when the folder has no settings file yet (a first start), else 0.
int load_settings(void);
// The same from the settings file at `path`.
int load_settings_from(const char *path);
// The first start's hint to the keys a new player needs first, named as bound.
extern const char *first_start_hint;
// Writes the look into the settings as a whole new file, its other lines kept as they were, in
// their order. Returns 1 when written; 0 when there is no player folder (nothing is written
// anywhere) or the file could not be read or written (the reason on stderr, the old file left
// whole).
int save_settings(void);
// The same into the settings file at `path`.
int save_settings_to(const char *path);
// F2: the next look (default, high contrast, red-green, blue-yellow, default again), saved at
// once.
void next_look(void);

// The lines of the file that were refused (a key line that names no action or key, or a key
// another action has), each said on stderr as it was read: their count and each as a sentence
// for the game's log, the last of them counting the rest when there were more.
enum { SETTINGS_PROBLEM_LIMIT = 5, SETTINGS_PROBLEM_SIZE = 128 };
int settings_problem_count(void);
const char *settings_problem(int k);
// The help box's rows and the other texts that name keys (the panel's, the history's, the
// look's, the boxes', the first start's hint), renamed from the keys as bound now.
void name_bound_keys(void);
