// Key presses in play become the hero's actions; spent turns let the creatures act.
#pragma once

#include <SDL2/SDL_events.h>

void handle_play_input(const SDL_Event *event);
void advance_turn(void);
