#include "core/system.h"

#include "core/glibc_random.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

// The web's C library has no renameat2.
int rename_without_replacing(const char *, const char *) {
    errno = ENOSYS;
    return -1;
}

// The page's files are packed at the root of its file system, as SDL_GetBasePath has it there.
int find_program_folder(char *folder, int size) {
    const int n = snprintf(folder, (size_t)size, "/");
    if (n < 0 || n >= size) {
        errno = ENAMETOOLONG;
        return -1;
    }
    return n;
}
