// Melee between the hero and the entities, and what creatures do on their turn.
#pragma once

#include "game/game_state.h"

enum { BARE_HAND_DAMAGE = 1 }; // a blow with no weapon wielded

void player_attack(struct entity *entity);
void weapon_hit(const struct item *weapon, struct entity *entity);
void entity_hits_player(const struct entity *attacker);
void entity_take_turn(struct level *level, struct entity *entity);
void move_entity(struct level *level, struct entity *entity, int x, int y);
