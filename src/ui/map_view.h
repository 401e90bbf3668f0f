// The current level around the hero, with light, memory, shake and flash.
#pragma once

#include <stdint.h>

// Drawn as it looks at SDL tick `now`.
void draw_map_at(int x0, int y0, int cell_size, int columns, int rows, uint32_t now);
