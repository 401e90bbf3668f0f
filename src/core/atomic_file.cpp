#include "core/atomic_file.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

// Keeps errno for the caller, who may tell a missing file from a broken one.
static int fail(char *why, const char *what, const char *path) {
    const int saved = errno;
    snprintf(why, FILE_PROBLEM_SIZE, "%s %s: %s", what, path, strerror(saved));
    errno = saved;
    return 0;
}

static int write_all(int fd, const void *data, size_t size) {
    const char *p = (const char *)data;
    while (size > 0) {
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
    if (!slash)
        snprintf(folder, sizeof folder, ".");
    else if (slash == folder)
        slash[1] = '\0';
    else
        *slash = '\0';
    int fd = open(folder, O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

int write_file_atomically(const char *path, const void *data, size_t size, char *why) {
    char temporary[PATH_MAX];
    if (snprintf(temporary, sizeof temporary, "%s.new", path) >= (int)sizeof temporary) {
        errno = ENAMETOOLONG;
        return fail(why, "Could not write", path);
    }
    int fd = open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(why, "Could not create", temporary);
    if (!write_all(fd, data, size) || fsync(fd) != 0) {
        const int saved = errno;
        close(fd);
        unlink(temporary);
        errno = saved;
        return fail(why, "Could not write", temporary);
    }
    if (close(fd) != 0) {
        const int saved = errno;
        unlink(temporary);
        errno = saved;
        return fail(why, "Could not write", temporary);
    }
    if (rename(temporary, path) != 0) {
        const int saved = errno;
        unlink(temporary);
        errno = saved;
        return fail(why, "Could not replace", path);
    }
    sync_folder_of(path);
    return 1;
}

int append_line(const char *path, const char *line, char *why) {
    char text[1024];
    const int n = snprintf(text, sizeof text, "%s\n", line);
    if (n < 0 || n >= (int)sizeof text) {
        errno = EMSGSIZE;
        return fail(why, "Could not append to", path);
    }
    int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return fail(why, "Could not open", path);
    // One write of the whole line: O_APPEND puts it after every earlier line.
    const ssize_t written = write(fd, text, (size_t)n);
    if (written != n || fsync(fd) != 0) {
        const int saved = written >= 0 && written != n ? ENOSPC : errno;
        if (written > 0 && written != n) {
            // A part of a line would spoil the next one; cut it off again.
            off_t end = lseek(fd, 0, SEEK_END);
            if (end >= written && ftruncate(fd, end - written) != 0) {}
        }
        close(fd);
        errno = saved;
        return fail(why, "Could not append to", path);
    }
    close(fd);
    return 1;
}

long read_whole_file(const char *path, void *data, size_t capacity, char *why) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(why, "Could not open", path), -1;
    size_t size = 0;
    char *p = (char *)data;
    for (;;) {
        if (size == capacity) {
            char extra;
            ssize_t n = read(fd, &extra, 1);
            close(fd);
            if (n == 0) return (long)size;
            errno = EFBIG;
            return fail(why, "Could not read", path), -1;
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
    close(fd);
    return (long)size;
}

// RENAME_NOREPLACE where the file system has it, else a test for the name just before.
static int rename_no_replace(const char *from, const char *to) {
#ifndef __EMSCRIPTEN__ // the web's C library has no renameat2
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
    struct stat st;
    if (lstat(to, &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return rename(from, to);
}

int move_aside(const char *path, const char *suffix, char *kept_as, char *why) {
    for (int n = 1; n <= 99; n++) {
        int len = n == 1 ? snprintf(kept_as, FILE_PROBLEM_SIZE, "%s.%s", path, suffix)
                         : snprintf(kept_as, FILE_PROBLEM_SIZE, "%s.%s.%d", path, suffix, n);
        if (len < 0 || len >= PATH_MAX) {
            errno = ENAMETOOLONG;
            return fail(why, "Could not set aside", path);
        }
        if (rename_no_replace(path, kept_as) == 0) {
            sync_folder_of(path);
            return 1;
        }
        if (errno != EEXIST) return fail(why, "Could not set aside", path);
    }
    errno = EEXIST;
    return fail(why, "Could not set aside", path);
}
