// Files that are always whole: written beside the old one, synced, then renamed over it.
#pragma once

#include <stddef.h>

enum { FILE_PROBLEM_SIZE = 4400 }; // room for a path of PATH_MAX and the reason

// Replaces `path` with `size` bytes so that at every instant the file on disk is the old one or
// the new one, never a mix. Returns 1 on success; on failure the old file is left as it was, the
// temporary file is removed, and `why` (FILE_PROBLEM_SIZE bytes) says what went wrong.
int write_file_atomically(const char *path, const void *data, size_t size, char *why);
// Appends one line (no newline needed) with a single write, then syncs; a crash leaves earlier
// lines whole. Returns 1 on success, else 0 with the reason in `why`.
int append_line(const char *path, const char *line, char *why);
// Reads at most `capacity` bytes of the whole file into `data`; returns the size, or -1 with
// the reason in `why` (missing, unreadable, or larger than `capacity`).
long read_whole_file(const char *path, void *data, size_t capacity, char *why);
// Renames `path` to `path` + "." + `suffix` or, when that name is taken, to the first free one
// of `path.suffix.2` to `path.suffix.99`: an earlier file of that name is never replaced. Puts
// the new path in `kept_as` (FILE_PROBLEM_SIZE bytes) and returns 1, or 0 with the reason.
int move_aside(const char *path, const char *suffix, char *kept_as, char *why);
