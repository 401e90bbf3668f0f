// Creatures and objects: the catalogue, spawning, loot and death.
#pragma once

#include "game/game_state.h"

// What a blow of the hero does to an entity of a kind.
enum blow_effect {
    BLOW_WOUNDS,      // "You attack" and "is killed"; the struck entity becomes the target
    BLOW_BREAKS,      // "You bash" and "breaks open"; never the target
    BLOW_TAKES_HEART, // no wound: with the heart carried the quest is won, else nothing happens
};

// One kind's row of the catalogue.
struct entity_row {
    const char *name;
    uint8_t glyph;
    uint32_t color;
    int32_t hp;
    int32_t damage;
    bool acts;       // takes a turn: strikes, chases or wanders
    bool counted;    // its death counts among the creatures slain
    bool boss;       // its death shakes the screen and raises the boss notice
    int blow;        // blow_effect
    bool remembered; // shown on a seen square beyond the light, not only terrain
};

// The row of a kind; nullptr for no kind.
const struct entity_row *entity_kind_row(int kind);

// The catalogue's hp and damage of a kind, which a live entity of that kind never exceeds
// (but for a disarming blow, which sets damage 1); 0 for no kind.
int entity_kind_hp(int kind);
int entity_kind_damage(int kind);
// The most damage any creature deals in one blow.
int largest_creature_damage(void);
void spawn_entity(struct level *level, int kind, int x, int y);
void kill_entity(struct entity *entity);
