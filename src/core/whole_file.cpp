/*
 * Opens a file, checks its measured size against the limit before allocating, then reads until
 * that many bytes have arrived. `*size` is written only on success. A failure closes what was
 * opened, frees the buffer and leaves its message in `why`.
 */
#include "core/whole_file.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/atomic_file.h"

unsigned char *read_whole_file(const char *path, size_t limit, size_t *size, char *why,
                               size_t why_size) {
    char problem[FILE_PROBLEM_SIZE];
    const int fd = open_for_reading(path, problem);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        // The message is made before close(), which may change errno.
        snprintf(why, why_size, "%.400s", fd < 0 ? problem : strerror(errno));
        if (fd >= 0) close(fd);
        return nullptr;
    }
    if (st.st_size < 0 || (unsigned long long)st.st_size > limit) {
        close(fd);
        snprintf(why, why_size, "it is larger than any such file (%lld bytes)",
                 (long long)st.st_size);
        return nullptr;
    }
    // The extra byte keeps an empty file from asking malloc for 0 bytes, which may return null and
    // look like a failure.
    unsigned char *data = (unsigned char *)malloc((size_t)st.st_size + 1);
    size_t got = 0;
    int error = data ? 0 : ENOMEM;
    while (data && got < (size_t)st.st_size) {
        const ssize_t n = read(fd, data + got, (size_t)st.st_size - got);
        if (n < 0 && errno == EINTR) continue;
        // A read of 0 means the file shrank after it was measured; this is reported as EIO.
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        got += (size_t)n;
    }
    close(fd);
    if (!data || got != (size_t)st.st_size) {
        free(data);
        snprintf(why, why_size, "it could not be read whole: %s", strerror(error));
        return nullptr;
    }
    *size = got;
    return data;
}
