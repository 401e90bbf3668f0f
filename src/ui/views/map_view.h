// The current level around the hero, with light, memory, shake and flash.
#pragma once

#include <stdint.h>

// Drawn as it looks at SDL tick `now`.
void draw_map_at(int x0, int y0, int cell_size, int columns, int rows, uint32_t now);

// The level's cell (x, y) drawn at the picture's point (px, py), when it is on the map view and
// the level.
bool map_cell_at(int px, int py, int *x, int *y);
