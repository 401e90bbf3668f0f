// Autosaves written beside the game: the game packed as it stands (save.h's pack_save), then
// checked, compressed, written and synced on one worker thread for the whole run (on the web,
// which has none, at once). While a write is on its way the commands given, and the work of a
// game's end or a new game, wait in memory for the recording (recorder.h's hold_recording), so
// that no frame waits for it; the session starts no save before the one on its way has ended,
// and the program's exit waits for it.
#pragma once

// Starts saving the game as it stands over `path` (FILE_PROBLEM_SIZE bytes at most) and, once
// it is written, noting it in the recording; a write still on its way is waited for first, and
// its result kept for finished_save_write.
void start_save_write(const char *path);
// The result of the write started last, once: -1 when there is none to tell (none started, or,
// without `wait`, it is still on its way); else 1, or 0 with the reason in `why`
// (FILE_PROBLEM_SIZE bytes). With `wait` a write on its way is waited for. The program's exit
// waits for it too.
int finished_save_write(bool wait, char *why);
// Waits for a write on its way; its result is still told by finished_save_write.
void wait_for_save_write(void);
// Whether a write is still on its way; one that has ended has its end taken now (the commands
// and work held for it go to the recording), never waiting. Its result is still told by
// finished_save_write.
bool save_write_on_its_way(void);
// Work waits for the write on its way (a game's end): it goes on in the normal class, no longer
// below every other thread. Never waits.
void hurry_save_write(void);
