// The look cursor over the map: where it stands, how it moves, and the line that names what
// lies under it. No turn passes while it is up; the views draw it.
#pragma once

#include <stddef.h>

struct cell;

enum { LOOK_LINE_SIZE = 256, LOOK_JUMP = 8 }; // Shift moves the cursor eight cells

// What the hero knows of cell (x, y) of the current level, in words: the creature with its
// health as the side panel shows it, the items lying there, the terrain; a cell remembered but
// out of sight says so, a cell never seen says "You have not seen this place.".
void look_line(int x, int y, char *out, size_t size);
// The terrain's name from the catalogue: by the cell's flags and glyph, and the level.
const char *terrain_name(int level_index, const struct cell *c);

// UI_LOOK with the cursor on the hero.
void open_look(void);
// The look with the cursor on cell (x, y) instead (a right click), kept inside the map view.
void open_look_at(int x, int y);
// Back to play; nothing else changes.
void close_look(void);
// The cursor `cells` cells by (dx, dy), kept on the level and inside the map view the hero
// centres.
void move_look_cursor(int dx, int dy, int cells);
// Where the cursor stands on the level.
void look_cursor(int *x, int *y);
