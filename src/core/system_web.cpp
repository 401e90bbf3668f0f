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

// The web's C library draws other numbers from the same seed: glibc's generator stands in.
extern "C" void srand(unsigned seed) {
    builtin_srand(seed);
}
extern "C" int rand(void) {
    return builtin_rand();
}
const char *random_stream_name(void) {
    return "glibc built in";
}

// The built-in stream's words, its position last.
static_assert(GLIBC_RANDOM_DEGREE + 1 <= RANDOM_STATE_WORDS, "the stream fits a random_state");
void take_random_state(struct random_state *out) {
    struct glibc_random stream;
    builtin_random_state(&stream);
    memset(out, 0, sizeof *out);
    memcpy(out->word, stream.word, sizeof stream.word);
    out->word[GLIBC_RANDOM_DEGREE] = (uint32_t)stream.oldest;
}
void set_random_state(const struct random_state *state) {
    struct glibc_random stream;
    memcpy(stream.word, state->word, sizeof stream.word);
    stream.oldest = (int)(state->word[GLIBC_RANDOM_DEGREE] % GLIBC_RANDOM_DEGREE);
    set_builtin_random_state(&stream);
}
