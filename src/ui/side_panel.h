// The right-hand strip: place or target, the hero's numbers, keys and a portrait.
#pragma once

#include <SDL2/SDL_opengl.h>

#include "game/game_state.h"

// Loaded on the first draw; 0 where the file could not be read.
extern GLuint level_portraits[LEVEL_COUNT];
extern GLuint creature_portraits[ENTITY_KIND_COUNT]; // 0 for a kind without a portrait

void draw_side_panel(void);

// A line of at most 14 letters shown in the panel's blank rows below the numbers, as a replay
// says it is one; empty for none.
extern char panel_banner[16];
