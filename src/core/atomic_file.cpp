/*
 * Replaces whole files through a synced temporary and a rename, appends single lines, reads files
 * up to a given size and moves a file to a free name. Reads and appends open through open_regular,
 * which tests the descriptor it has just opened and not the path, so the file tested is the file
 * used. Functions that take `why` put the reason there and leave the cause in errno. Cleanup calls
 * such as close and unlink may change errno, so it is saved before them and put back for fail to
 * read.
 */
#include "core/atomic_file.h"

#include <ctype.h>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/system.h"

// Keeps errno for the caller, who may tell a missing file from a broken one.
static int fail(char *why, const char *what, const char *path) {
    // snprintf and strerror may change errno themselves, hence the copy. The result 0 lets a
    // caller write `return fail(...)`; one whose failure value is -1 writes `fail(...), -1`.
    const int saved = errno;
    snprintf(why, FILE_PROBLEM_SIZE, "%s %s: %s", what, path, strerror(saved));
    errno = saved;
    return 0;
}

int write_all(int fd, const void *data, size_t size) {
    const char *p = (const char *)data;
    while (size > 0) {
        // A write may take fewer bytes than asked: of 10 bytes with 4 taken, p moves on by 4 and
        // the next round writes the other 6.
        ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return 0;
        }
        p += n;
        size -= (size_t)n;
    }
    return 1;
}

// The folder's entry for the renamed file is made durable by syncing the folder itself.
static void sync_folder_of(const char *path) {
    char folder[PATH_MAX];
    snprintf(folder, sizeof folder, "%s", path);
    char *slash = strrchr(folder, '/');
    // "a/b" gives "a", "b" gives "." and "/b" keeps its slash, since cutting there would leave an
    // empty name.
    if (!slash)
        snprintf(folder, sizeof folder, ".");
    else if (slash == folder)
        slash[1] = '\0';
    else
        *slash = '\0';
    int fd = open(folder, O_RDONLY | O_DIRECTORY);
    // The rename has already happened when this runs, so a folder that cannot be opened or synced
    // is not reported as a failure.
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// The temporary file's name: the file's own name and this suffix, the Xs made unique.
static const char temporary_suffix[] = ".new.XXXXXX";
// Fixed temporary names of earlier versions, which a killed run may have left.
static const char *const old_temporaries[] = {"save.new", "settings.new"};

// The name of a file that is not one to read or append to, as errno EINVAL.
static int not_regular(char *why, const char *path) {
    snprintf(why, FILE_PROBLEM_SIZE, "%s is not a regular file", path);
    errno = EINVAL;
    return 0;
}

int write_file_atomically(const char *path, const void *data, size_t size, char *why,
                          void (*before_rename)(void)) {
    char temporary[PATH_MAX];
    // The suffix goes on the full path, so the temporary is in the same folder and the rename
    // stays within one file system.
    if (snprintf(temporary, sizeof temporary, "%s%s", path, temporary_suffix) >=
        (int)sizeof temporary) {
        errno = ENAMETOOLONG;
        return fail(why, "Could not write", path);
    }
    // A new name, made here and now: nothing planted at it can be written through.
    int fd = mkostemp(temporary, O_CLOEXEC);
    if (fd < 0) return fail(why, "Could not create", temporary);
    // mkostemp makes the file readable by its owner alone; fchmod sets 0644 whatever the umask.
    // The sync must come before the rename, or a power cut could leave the new name on a file
    // whose bytes never reached the disk.
    if (fchmod(fd, 0644) != 0 || !write_all(fd, data, size) || fsync(fd) != 0) {
        const int saved = errno;
        close(fd);
        unlink(temporary);
        errno = saved;
        return fail(why, "Could not write", temporary);
    }
    // close can still report a write error. The descriptor is not closed again after that; only
    // the temporary's name is left to remove.
    if (close(fd) != 0) {
        const int saved = errno;
        unlink(temporary);
        errno = saved;
        return fail(why, "Could not write", temporary);
    }
    if (before_rename) before_rename();
    if (rename(temporary, path) != 0) {
        const int saved = errno;
        unlink(temporary);
        errno = saved;
        return fail(why, "Could not replace", path);
    }
    sync_folder_of(path);
    return 1;
}

static bool is_temporary_name(const char *name) {
    for (const char *old : old_temporaries)
        if (strcmp(name, old) == 0) return true;
    // The suffix is 11 characters, 5 fixed and 6 unique. For "save.new.a1B2c3", 15 long, the fixed
    // part is compared at index 4 and the letters and digits are tested from index 9. A name that
    // is nothing but the suffix does not count.
    const size_t n = strlen(name), suffix = sizeof temporary_suffix - 1, unique = 6;
    if (n <= suffix || memcmp(name + n - suffix, temporary_suffix, suffix - unique) != 0)
        return false;
    for (size_t i = n - unique; i < n; i++)
        if (!isalnum((unsigned char)name[i])) return false;
    return true;
}

int remove_leftover_temporaries(const char *folder) {
    DIR *dir = opendir(folder);
    if (!dir) return -1;
    // Entries are examined and removed relative to this descriptor, so no paths need joining. It
    // belongs to `dir`, and closedir closes it.
    const int fd = dirfd(dir);
    int removed = 0;
    while (const struct dirent *entry = readdir(dir)) {
        if (!is_temporary_name(entry->d_name)) continue;
        struct stat st;
        if (fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) continue;
        if (unlinkat(fd, entry->d_name, 0) == 0) removed++;
    }
    closedir(dir);
    return removed;
}

int open_regular(const char *path, int flags, const char *what, char *why, struct stat *st,
                 bool follow) {
    if (!follow) flags |= O_NOFOLLOW;
    // Without O_NONBLOCK, opening a FIFO for reading would wait for a writer. The mode matters
    // only when `flags` has O_CREAT.
    int fd = open(path, flags | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        if (errno == ENXIO) return not_regular(why, path), -1; // a FIFO that nobody reads
        // When links are followed, ELOOP means too many links in a row, and the system's own text
        // below fits that.
        if (errno == ELOOP && !follow) {
            snprintf(why, FILE_PROBLEM_SIZE, "%s %s: it is a symbolic link, not a regular file",
                     what, path);
            errno = ELOOP;
            return -1;
        }
        return fail(why, what, path), -1;
    }
    if (fstat(fd, st) != 0) {
        const int saved = errno;
        close(fd);
        errno = saved;
        return fail(why, what, path), -1;
    }
    if (!S_ISREG(st->st_mode)) {
        close(fd);
        return not_regular(why, path), -1;
    }
    return fd;
}

int append_line(const char *path, const char *line, char *why) {
    struct stat st;
    // Opened for reading as well, because the last byte is looked at before the line is added.
    int fd = open_regular(path, O_RDWR | O_CREAT | O_APPEND, "Could not append to", why, &st);
    if (fd < 0) return 0;
    // A file that does not end with a newline (edited by hand) gets one first: the line stays
    // a line of its own.
    char last = '\n';
    // An empty file keeps the '\n' set above, so it gets no blank first line; a byte that cannot
    // be read counts as a newline too.
    if (st.st_size > 0 && pread(fd, &last, 1, st.st_size - 1) != 1) last = '\n';
    char text[1024];
    const int n = snprintf(text, sizeof text, "%s%s\n", last == '\n' ? "" : "\n", line);
    // The line may have up to 1022 characters, or 1021 when a newline goes first. A longer one is
    // refused before a byte is written, not cut.
    if (n < 0 || n >= (int)sizeof text) {
        close(fd);
        errno = EMSGSIZE;
        return fail(why, "Could not append to", path);
    }
    // O_APPEND puts the line after every earlier one.
    if (!write_all(fd, text, (size_t)n) || fsync(fd) != 0) {
        const int saved = errno;
        // A part of a line would spoil the next one: back to the size before.
        if (ftruncate(fd, st.st_size) != 0) {}
        close(fd);
        errno = saved;
        return fail(why, "Could not append to", path);
    }
    close(fd);
    return 1;
}

int open_for_reading(const char *path, char *why) {
    struct stat st;
    return open_regular(path, O_RDONLY, "Could not open", why, &st, true);
}

int open_own_file(const char *path, char *why) {
    struct stat st;
    return open_regular(path, O_RDONLY, "Could not open", why, &st);
}

long read_whole_file(const char *path, void *data, size_t capacity, char *why) {
    int fd = open_own_file(path, why);
    if (fd < 0) return -1;
    size_t size = 0;
    char *p = (char *)data;
    for (;;) {
        // Tested before the next read, since a read of 0 bytes would look like the end of the
        // file. One extra byte settles it: with a capacity of 8, a file of 8 bytes returns 8 and
        // one of 9 gives EFBIG.
        if (size == capacity) {
            char extra;
            ssize_t n = read(fd, &extra, 1);
            close(fd);
            if (n == 0) return (long)size;
            snprintf(why, FILE_PROBLEM_SIZE, "Could not read %s: it is larger than %zu bytes", path,
                     capacity);
            errno = EFBIG;
            return -1;
        }
        ssize_t n = read(fd, p + size, capacity - size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int saved = errno;
            close(fd);
            errno = saved;
            return fail(why, "Could not read", path), -1;
        }
        if (n == 0) break;
        size += (size_t)n;
    }
    // No terminating zero is added; the caller goes by the returned size.
    close(fd);
    return (long)size;
}

int move_to_free_name(const char *from, const char *to) {
    if (rename_without_replacing(from, to) == 0) return 0;
    // These two mean that the system or file system lacks the call or its flag, so the fallback is
    // tried; any other error, EEXIST included, is the answer.
    if (errno != EINVAL && errno != ENOSYS) return -1;
    struct stat st;
    // lstat, so that a link pointing nowhere also counts as a taken name; a plain rename would
    // replace it without a word.
    if (lstat(to, &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return rename(from, to);
}

int move_aside(const char *path, const char *suffix, char *kept_as, char *why) {
    for (int n = 1; n <= 99; n++) {
        // The first name has no number: "scores" with suffix "bad" tries "scores.bad", then
        // "scores.bad.2" and so on to "scores.bad.99".
        int len = n == 1 ? snprintf(kept_as, FILE_PROBLEM_SIZE, "%s.%s", path, suffix)
                         : snprintf(kept_as, FILE_PROBLEM_SIZE, "%s.%s.%d", path, suffix, n);
        if (len < 0 || len >= PATH_MAX) {
            errno = ENAMETOOLONG;
            return fail(why, "Could not set aside", path);
        }
        if (move_to_free_name(path, kept_as) == 0) {
            sync_folder_of(path);
            return 1;
        }
        // Only a taken name is a reason to try the next number; another error ends the search at
        // once.
        if (errno != EEXIST) return fail(why, "Could not set aside", path);
    }
    errno = EEXIST;
    return fail(why, "Could not set aside", path);
}
