// Creatures and objects: the catalogue, spawning, loot and death.
#pragma once

#include "game/game_state.h"

// The catalogue's hp and damage of a kind, which a live entity of that kind never exceeds
// (but for a disarming blow, which sets damage 1); 0 for no kind.
int entity_kind_hp(int kind);
int entity_kind_damage(int kind);
// The most damage any creature deals in one blow.
int largest_creature_damage(void);
void spawn_entity(struct level *level, int kind, int x, int y);
void kill_entity(struct entity *entity);
