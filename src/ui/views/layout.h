// The screen's geometry: a 1280 x 720 picture on a grid of 16-pixel cells.
#pragma once

#include "play/view_size.h"
#include "ui/platform/picture.h"

enum {
    CELL_SIZE = 16, // map cells and every text on screen
    MAP_VIEW_X = 0,
    MAP_VIEW_Y = 0,
    PANEL_X = MAP_VIEW_X + CELL_SIZE * MAP_VIEW_COLUMNS, // 1024
    PORTRAIT_X = 1056,
    PORTRAIT_Y = 32,
    PORTRAIT_WIDTH = 192,
    PORTRAIT_HEIGHT = 240,
};
static_assert(PANEL_X == 1024, "the panel starts where the map view ends");
