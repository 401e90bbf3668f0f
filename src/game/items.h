// Items: the catalogue, cell stacks, and the inventory operations the screens call.
#pragma once

#include "game/game_state.h"

// What sets an item kind apart from the plain weapons and armour.
enum item_ability {
    ABILITY_NONE = 0,
    ABILITY_CRITICAL,    // wielded: a chance of striking twice
    ABILITY_DISARM,      // wielded: a chance of leaving the struck entity 1 damage for good
    ABILITY_PUNCTURE,    // wielded: a chance of halving what health the blow left
    ABILITY_STEAL_LIFE,  // wielded: while the hero is hurt, each blow moves 2 health over
    ABILITY_LUCK,        // worn: better loot
    ABILITY_HEAL,        // used up to restore its hp; never worn
    ABILITY_LIFTS_CURSE, // carried to the altar, it wins the quest
};

void make_item(int kind, struct item *out);
// The catalogue's row of a kind, for the checks of a record read back: the class it is worn
// in and the range its value is rolled in (damage for a weapon, hp for the rest). False, with
// nothing set, for no kind.
bool item_kind_bounds(int kind, int *slot_class, int *lo, int *hi);
// The catalogue's name and special text of a kind, which every item of it holds; false for no
// kind.
bool item_kind_texts(int kind, const char **name, const char **special);
// The item_ability of a kind; ABILITY_NONE for no kind.
int item_kind_ability(int kind);
// The most hp a worn body item adds to the hero's maximum.
int largest_body_item_hp(void);
// Adds a new item at the end of the cell's stack; a full stack takes nothing.
void drop_item_at(struct level *level, int kind, int x, int y);
int is_equipped(int slot);
void add_equip_bonus(const struct item *item);
void remove_equip_bonus(const struct item *item);
void describe_item(const struct item *item, char *out, int out_size); // 64 bytes suffice
void pick_up_item(int index);
void drop_item(int slot);
void use_item(int slot);
