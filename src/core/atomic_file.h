// Files that are always whole (written beside the old one, synced, then renamed over it) and
// files of lines; only regular files are read or appended to, never a FIFO or a device.
#pragma once

#include <stddef.h>

struct stat;

enum { FILE_PROBLEM_SIZE = 4400 }; // room for a path of PATH_MAX and the reason

// Replaces `path` with `size` bytes so that at every instant the file on disk is the old one or
// the new one, never a mix. The bytes go first into a new file of a unique name beside it,
// `path` + ".new." and six letters or digits. Returns 1 on success; on failure the old file is
// left as it was, the temporary file is removed, and `why` (FILE_PROBLEM_SIZE bytes) says what
// went wrong. The order is durable: the bytes written and synced, `before_rename` called (when
// given: whatever must be on disk before the new file is), the rename, the folder synced.
int write_file_atomically(const char *path, const void *data, size_t size, char *why,
                          void (*before_rename)(void) = nullptr);
// Removes temporary files a killed run left in `folder`; returns how many were removed.
// Those are the temporaries of write_file_atomically and "save.new" and "settings.new" of
// earlier versions, and only when they are regular files or links (a link is removed, not
// followed). -1 when the folder cannot be read.
int remove_leftover_temporaries(const char *folder);
// Appends one line (no newline needed; one is put first when the file does not end with one),
// then syncs. `path` must be a regular file or missing
// (then made); a link is refused. Any failure takes the file back to its size before, so a
// part of a line never spoils the next. Returns 1 on success, else 0 with the reason in `why`.
int append_line(const char *path, const char *line, char *why);
// Reads at most `capacity` bytes of the whole file into `data`; returns the size, or -1 with
// the reason in `why` and errno: ENOENT missing, EFBIG larger than `capacity`, EINVAL not a
// regular file (a FIFO, a device, a folder), else the system's own.
long read_whole_file(const char *path, void *data, size_t capacity, char *why);
// Opens a regular file for reading without waiting on a FIFO; the descriptor, or -1 with errno
// and `why` as for read_whole_file. open_for_reading follows a link (a file the user names);
// open_own_file, for the files of the player's folder, refuses one (ELOOP), as read_whole_file
// does.
int open_for_reading(const char *path, char *why);
int open_own_file(const char *path, char *why);
// Opens `path` with `flags` (O_CLOEXEC and O_NONBLOCK added, and O_NOFOLLOW unless `follow`),
// mode 0644 when made; the descriptor of a regular file, its status in *st, or -1 with errno and
// the reason in `why` (FILE_PROBLEM_SIZE bytes), led by `what` ("Could not open").
int open_regular(const char *path, int flags, const char *what, char *why, struct stat *st,
                 bool follow = false);
// Writes all `size` bytes, again after an interruption; 0 with errno (ENOSPC for a write of
// nothing) when it cannot.
int write_all(int fd, const void *data, size_t size);
// Renames `path` to `path` + "." + `suffix` or, when that name is taken, to the first free one
// of `path.suffix.2` to `path.suffix.99`: an earlier file of that name is never replaced. Puts
// the new path in `kept_as` (FILE_PROBLEM_SIZE bytes) and returns 1, or 0 with the reason.
int move_aside(const char *path, const char *suffix, char *kept_as, char *why);
// Renames `from` to `to` only while no file has that name (RENAME_NOREPLACE where the file
// system has it, else a test for the name just before): 0, or -1 with errno (EEXIST when taken).
int move_to_free_name(const char *from, const char *to);
