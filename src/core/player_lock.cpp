/*
 * Takes an exclusive flock on a file in the player's folder, so that a second running copy is
 * turned away at once instead of waiting. The file's content is neither read nor written: the lock
 * on the open descriptor is what counts, and a file left from an earlier run blocks nobody. The
 * file is opened, checked to be a regular one and then locked; only after that does held_fd take
 * the descriptor, while each failure after the opening closes it.
 */
#include "core/player_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

static const char lock_name[] = "lock";

static int held_fd = -1; // open for the whole run; closing it would release the lock

enum lock_result lock_player_folder(const char *folder, char *why, int why_size) {
    // flock ties a lock to one opening of the file, so a second opening here would clash with the
    // lock this process already holds.
    if (held_fd >= 0) return LOCK_HELD;
    char path[PATH_MAX];
    if (snprintf(path, sizeof path, "%s%s", folder, lock_name) >= (int)sizeof path) {
        snprintf(why, why_size, "the path of the lock file in %s is too long", folder);
        return LOCK_FAILED;
    }
    // Never through a link, never blocking on a FIFO planted under its name; read-only, so that
    // the lock never keeps the folder from turning read-only.
    int fd = open(path, O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0 && errno == ELOOP) {
        snprintf(why, why_size,
                 "the lock file %s could not be opened: %s: it is a symbolic link, "
                 "not a regular file",
                 path, path);
        return LOCK_FAILED;
    }
    if (fd < 0) {
        snprintf(why, why_size, "the lock file %s could not be opened: %s", path, strerror(errno));
        return LOCK_FAILED;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        snprintf(why, why_size, "the lock file %s is not a regular file", path);
        return LOCK_FAILED;
    }
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        // close may change errno, which both the choice below and the message need.
        const int saved = errno;
        close(fd);
        if (saved == EWOULDBLOCK) {
            snprintf(why, why_size, "the game is already running for this player (folder %s)",
                     folder);
            return LOCK_TAKEN_BY_ANOTHER;
        }
        snprintf(why, why_size, "the lock file %s could not be locked: %s", path, strerror(saved));
        return LOCK_FAILED;
    }
    held_fd = fd;
    return LOCK_HELD;
}
