// The files' numbers: 32 bits, least significant byte first, whatever the machine's order.
#pragma once

#include <stdint.h>

inline void put_u32(unsigned char *at, uint32_t v) {
    for (int k = 0; k < 4; k++)
        at[k] = (unsigned char)(v >> (8 * k));
}

inline uint32_t get_u32(const unsigned char *at) {
    return (uint32_t)at[0] | (uint32_t)at[1] << 8 | (uint32_t)at[2] << 16 | (uint32_t)at[3] << 24;
}
