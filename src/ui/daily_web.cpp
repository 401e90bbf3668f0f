// The daily seed of any date as this build works it out, for the page and its tests: the same
// function of the date as on the desktop (game/daily.h).
#include <emscripten.h>
#include <stdint.h>

#include "game/daily.h"

extern "C" EMSCRIPTEN_KEEPALIVE uint32_t ash_daily_seed(int year, int month, int day) {
    return daily_seed(year, month, day);
}
