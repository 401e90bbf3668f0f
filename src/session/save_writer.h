// Autosaves written beside the game: the save prepared by prepare_save compressed, written and
// synced on a worker thread (on the web, which has none, at once), and waited for at every end.
#pragma once

// Starts writing the save prepared last over `path` (FILE_PROBLEM_SIZE bytes at most); a write
// still on its way is waited for first, and its result kept for finished_save_write.
void start_save_write(const char *path);
// The result of the write started last, once: -1 when there is none to tell (none started, or,
// without `wait`, it is still on its way); else 1, or 0 with the reason in `why`
// (FILE_PROBLEM_SIZE bytes). With `wait` a write on its way is waited for. The program's exit
// waits for it too.
int finished_save_write(bool wait, char *why);
// Waits for a write on its way; its result is still told by finished_save_write.
void wait_for_save_write(void);
