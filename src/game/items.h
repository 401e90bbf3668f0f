// Items: the catalogue, cell stacks, and the inventory operations the screens call.
#pragma once

#include "game/game_state.h"

void make_item(int kind, struct item *out);
// The catalogue's row of a kind, for the checks of a record read back: the class it is worn
// in and the range its value is rolled in (damage for a weapon, hp for the rest). False, with
// nothing set, for no kind.
bool item_kind_bounds(int kind, int *slot_class, int *lo, int *hi);
// The most hp a worn body item adds to the hero's maximum.
int largest_body_item_hp(void);
// Adds a new item at the end of the cell's stack; a full stack takes nothing.
void drop_item_at(struct level *level, int kind, int x, int y);
int is_equipped(int slot);
void add_equip_bonus(const struct item *item);
void remove_equip_bonus(const struct item *item);
void describe_item(const struct item *item, char *out, int out_size); // 64 bytes suffice
// Appends one 57-column row per occupied slot; text must hold 8 * 58 more bytes.
void list_inventory(char *text, int text_size);
void pick_up_item(int index);
void drop_item(int slot);
void use_item(int slot);
