#include "core/system.h"

#include "core/glibc_random.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int rename_without_replacing(const char *from, const char *to) {
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

// The kernel names the program's file in /proc/self/exe, as SDL_GetBasePath reads it too.
int find_program_folder(char *folder, int size) {
    const ssize_t n = readlink("/proc/self/exe", folder, (size_t)size);
    if (n < 0) return -1;
    if (n >= size) { // no room left for the terminating zero
        errno = ENAMETOOLONG;
        return -1;
    }
    folder[n] = '\0';
    char *slash = strrchr(folder, '/');
    if (!slash) {
        errno = ENOENT;
        return -1;
    }
    slash[1] = '\0';
    return (int)(slash + 1 - folder);
}

#ifdef __GLIBC__
const char *random_stream_name(void) {
    return "GNU libc";
}
#else
// Another C library's rand() draws other numbers from the same seed.
extern "C" void srand(unsigned seed) {
    builtin_srand(seed);
}
extern "C" int rand(void) {
    return builtin_rand();
}
const char *random_stream_name(void) {
    return "glibc built in";
}
#endif
