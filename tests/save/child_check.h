// Checks made in a forked child, which a test's assertions would not reach from there: each one
// that fails is printed and counted, and the child ends with the count as its status.
#pragma once

#include <stdio.h>

inline int failures;
#define CHECK(cond)                                                                                \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            printf("line %d: %s\n", __LINE__, #cond);                                              \
            failures++;                                                                            \
        }                                                                                          \
    } while (0)
