// Creatures and objects: the catalogue, spawning, loot and death.
#pragma once

#include "game/game_state.h"

void spawn_entity(struct level *level, int kind, int x, int y);
void kill_entity(struct entity *entity);
