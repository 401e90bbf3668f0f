// glibc's rand(), written out, for the builds whose C library draws other numbers: the same
// seed then makes the same game on every build. On glibc the program keeps the library's own.
#pragma once

#include <stdint.h>

enum {
    GLIBC_RANDOM_DEGREE = 31, // words of state: each draw adds the words 31 and 3 draws back
    GLIBC_RANDOM_SEPARATION = 3,
    GLIBC_RANDOM_DISCARDED = 310, // draws thrown away after seeding
};
// The largest number a draw gives (glibc's RAND_MAX).
const int32_t GLIBC_RAND_MAX = 2147483647;

struct glibc_random {
    uint32_t word[GLIBC_RANDOM_DEGREE]; // the last 31 words, oldest at `oldest`
    int oldest;
};

// As glibc's srand(seed) and rand(), on a stream of the caller's.
void glibc_random_seed(struct glibc_random *stream, unsigned seed);
int glibc_random_next(struct glibc_random *stream);

// The same over one stream for the whole program (seeded with 1 until seeded), as the C
// library's rand() and srand(): what the platform files define them as where they differ.
void builtin_srand(unsigned seed);
int builtin_rand(void);
// That stream's state, whole, and the stream set back to one taken before.
void builtin_random_state(struct glibc_random *out);
void set_builtin_random_state(const struct glibc_random *state);
