#include "core/system.h"

#include "core/glibc_random.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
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

// glibc's rand() draws from random()'s table, which setstate() switches but cannot copy: the
// table is moved once into `live`, a copy the program owns (its first word the position, which
// setstate() writes there as it leaves a table), and `spare` is the table switched to while
// `live` is written over.
static int32_t live[RANDOM_STATE_WORDS], spare[RANDOM_STATE_WORDS];
static bool live_taken = false;
static_assert(sizeof live == 128, "glibc's table of degree 31, its position word first");

static void take_over_table(void) {
    if (live_taken) return;
    char *old = initstate(1, (char *)spare, sizeof spare); // notes the old table's position
    memcpy(live, old, sizeof live);
    setstate((char *)live);
    live_taken = true;
}

void take_random_state(struct random_state *out) {
    take_over_table();
    setstate((char *)live); // writes the position into live[0] and reads it back
    memcpy(out->word, live, sizeof out->word);
}

void set_random_state(const struct random_state *state) {
    take_over_table();
    setstate((char *)spare);
    memcpy(live, state->word, sizeof live);
    setstate((char *)live);
}
#endif
