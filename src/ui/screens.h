// The mode machine: the boxes over the map and the keys they take.
#pragma once

#include <SDL2/SDL_events.h>

// Returns 1 while a box is up after handling the event, else 0.
int handle_modal_input(const SDL_Event *event);
