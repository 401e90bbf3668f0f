// The map view's size in cells, around the hero at its centre: the look keeps its cursor inside.
#pragma once

enum {
    MAP_VIEW_COLUMNS = 64,
    MAP_VIEW_ROWS = 45,
};
