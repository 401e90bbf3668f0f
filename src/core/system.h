// What the desktop's and the web's C libraries do differently; the build compiles one of
// system_desktop.cpp and system_web.cpp. Where the C library is not glibc, the file also defines
// rand() and srand() as glibc's (core/glibc_random.h), so that a seed draws the same numbers on
// every build.
#pragma once

#include <stdint.h>

// Renames `from` to `to` only when no file is named `to`, in one step of the file system:
// 0, or -1 with errno (EEXIST when the name is taken; EINVAL or ENOSYS when the system cannot
// promise it, and the caller must test for the name itself).
int rename_without_replacing(const char *from, const char *to);

// The folder the program was started from, with a trailing slash, into `folder` (`size`
// bytes): its length, or -1 with errno (ENAMETOOLONG when the path does not fit).
int find_program_folder(char *folder, int size);

// The name of the generator behind rand() here, at most 15 characters: "GNU libc" where it is
// glibc's own, "glibc built in" where the program brings it.
const char *random_stream_name(void);

// The whole state of rand(), for a replay that goes back: set back, rand() draws again the
// numbers it drew after the state was taken. Its words are the generator's own (glibc's table
// with its position, or the built-in stream's), meaningful only to the build that took them.
enum { RANDOM_STATE_WORDS = 32 };
struct random_state {
    uint32_t word[RANDOM_STATE_WORDS];
};
void take_random_state(struct random_state *out);
void set_random_state(const struct random_state *state);
