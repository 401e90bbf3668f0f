// The look cursor over the map: its keys, the line that names what lies under it, and its
// drawing. No turn passes while it is up.
#pragma once

#include <SDL2/SDL_events.h>
#include <stddef.h>

enum { LOOK_LINE_SIZE = 256, LOOK_JUMP = 8 }; // Shift moves the cursor eight cells

// What the hero knows of cell (x, y) of the current level, in words: the creature with its
// health as the side panel shows it, the items lying there, the terrain; a cell remembered but
// out of sight says so, a cell never seen says "You have not seen this place.".
void look_line(int x, int y, char *out, size_t size);
// The terrain's name from the catalogue: by the cell's flags and glyph, and the level.
const char *terrain_name(int level_index, const struct cell *c);

// UI_LOOK with the cursor on the hero.
void open_look(void);
// Back to play; nothing else changes.
void close_look(void);
// A key while the look is up: the direction keys move the cursor (Shift: eight cells), Return
// travels to it, Escape or `x` closes.
void look_key(const SDL_Event *event);
// Where the cursor stands on the level.
void look_cursor(int *x, int *y);
// The cursor and its line over the map view, when the look is up.
void draw_look(void);
// The same frame and line for cell (x, y) of the level (the pointer's hover).
void draw_look_at(int x, int y);
