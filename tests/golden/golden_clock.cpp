// The golden runs' clock: SDL's tick counter, replaced in these test programs by one that stands
// still, so that every log line, shake and flash gets the same time on every run. The game's
// code calls SDL_GetTicks through its exported name, which a definition in the program itself
// takes over; SDL's own timing inside the library is untouched.
#include <SDL2/SDL_timer.h>

#include "golden_run.h"

Uint32 SDL_GetTicks(void) {
    return GOLDEN_TICKS;
}

Uint64 SDL_GetTicks64(void) {
    return GOLDEN_TICKS;
}
