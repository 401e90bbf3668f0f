// The current level around the hero, with light, memory, shake and flash.
#pragma once

#include <stdint.h>

void draw_map(int x0, int y0, int cell_size, int columns, int rows);
// The same, as it looks at tick `now`; draw_map passes SDL_GetTicks().
void draw_map_at(int x0, int y0, int cell_size, int columns, int rows, uint32_t now);
