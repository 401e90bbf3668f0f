// The right-hand strip: place or target, the hero's numbers, keys and a portrait.
#pragma once

#include <SDL2/SDL_opengl.h>

#include "game/game_state.h"

// Loaded on the first draw; 0 where the file could not be read.
extern GLuint level_portraits[LEVEL_COUNT];
extern GLuint creature_portraits[ENTITY_TREASURY_CHEST]; // creature kinds 0 to 7

void draw_side_panel(void);
