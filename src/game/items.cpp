/*
 * Makes items from a catalogue indexed by kind, and carries out what the hero does with them. An
 * item moves by copying its record between the pile in a cell and an inventory slot, and a slot is
 * free when its kind is ITEM_NONE. Wearing an item stores its slot number in equipped, while
 * max_hp carries the bonus of the worn body item. The two must therefore change together, or the
 * record no longer passes check_hero.
 */
#include "game/items.h"

#include <stdio.h>
#include <string.h>

#include "game/message_log.h"

// Rows are found by using the kind as an index, so they must stand in the order of item_kind. The
// static_assert proves their number, not their order.
struct item_row {
    const char *name;
    uint8_t glyph;
    uint32_t color;
    int32_t slot_class;
    bool rolled; // false: the value is fixed at lo and takes no draw
    int lo, hi;  // damage for weapons, hp for everything else
    const char *special;
    int ability; // item_ability
};

// name                              glyph colour   slot class   rolled lo  hi  special ability
// clang-format off
static const struct item_row item_catalogue[] = {
    {"",                               0,   0x000000, SLOT_BODY,   false, 0,  0,  "",                   ABILITY_NONE},
    {"Dagger",                         47,  0x5F5F5F, SLOT_WEAPON, true,  2,  4,  "",                   ABILITY_NONE},
    {"Mace",                           47,  0x5F5F5F, SLOT_WEAPON, true,  3,  5,  "",                   ABILITY_NONE},
    {"Ragged Clothes",                 207, 0x723D26, SLOT_BODY,   false, 0,  0,  "",                   ABILITY_NONE},
    {"Spear",                          47,  0x5F5F5F, SLOT_WEAPON, true,  4,  8,  "",                   ABILITY_NONE},
    {"Cutlass",                        47,  0x5F5F5F, SLOT_WEAPON, true,  8,  10, "",                   ABILITY_NONE},
    {"Hammer",                         47,  0x5F5F5F, SLOT_WEAPON, true,  10, 14, "",                   ABILITY_NONE},
    {"Padded Jack",                    207, 0x723D26, SLOT_BODY,   true,  2,  5,  "",                   ABILITY_NONE},
    {"Leather Armor",                  207, 0x723D26, SLOT_BODY,   true,  10, 15, "",                   ABILITY_NONE},
    {"Cuirass",                        207, 0x723D26, SLOT_BODY,   true,  15, 20, "",                   ABILITY_NONE},
    {"Steel Armor",                    207, 0x723D26, SLOT_BODY,   true,  20, 25, "",                   ABILITY_NONE},
    {"Black Blade",                    47,  0x5F5F5F, SLOT_WEAPON, true,  10, 14, "",                   ABILITY_NONE},
    {"Healing Orb",                    10,  0xB82B2B, SLOT_BODY,   false, 15, 15, "",                   ABILITY_HEAL},
    {"Heart Of Baphomet",              3,   0x4C357C, SLOT_BODY,   false, 0,  0,  "",                   ABILITY_LIFTS_CURSE},
    {"Fortune (Padded Jack) \x0f",     207, 0x66069A, SLOT_BODY,   true,  3,  8,  "Better Loot",        ABILITY_LUCK},
    {"Crimson (Dagger) \x0f",          47,  0x66069A, SLOT_WEAPON, true,  4,  5,  "50% Critical Hit",   ABILITY_CRITICAL},
    {"Neutralizer (Mace) \x0f",        47,  0x66069A, SLOT_WEAPON, true,  8,  10, "25% Disarm Target",  ABILITY_DISARM},
    {"Impaler (Spear) \x0f",           47,  0x66069A, SLOT_WEAPON, true,  10, 10, "25% Fatal Puncture", ABILITY_PUNCTURE},
    {"Scarab's Shell (Cuirass) \x0f",  207, 0x66069A, SLOT_BODY,   true,  30, 35, "",                   ABILITY_NONE},
    {"Onyx (Black Blade) \x0f",        47,  0x66069A, SLOT_WEAPON, true,  10, 14, "Steals Life",        ABILITY_STEAL_LIFE},
};
// clang-format on
static_assert(sizeof item_catalogue / sizeof item_catalogue[0] == ITEM_KIND_COUNT,
              "one catalogue row per item kind");

// An unknown kind leaves a cleared, empty record.
void make_item(int kind, struct item *out) {
    // Clearing everything first also leaves the value field that the item's class does not use at
    // 0, which item_fault insists on.
    memset(out, 0, sizeof *out);
    if (kind <= ITEM_NONE || kind >= ITEM_KIND_COUNT) return;
    const struct item_row *row = &item_catalogue[kind];
    out->kind = kind;
    out->glyph = row->glyph;
    out->color = row->color;
    out->slot_class = row->slot_class;
    snprintf(out->name, sizeof out->name, "%s", row->name);
    snprintf(out->special, sizeof out->special, "%s", row->special);
    // A rolled row takes a draw even when lo equals hi, as for the Impaler, so switching a row
    // between rolled and fixed shifts every later random number.
    int value = row->rolled ? rand_range(row->lo, row->hi) : row->lo;
    if (row->slot_class == SLOT_WEAPON)
        out->damage = value;
    else
        out->hp = value;
}

bool item_kind_bounds(int kind, int *slot_class, int *lo, int *hi) {
    // On false the outputs are left unset, so the caller must test the result before reading them.
    if (kind <= ITEM_NONE || kind >= ITEM_KIND_COUNT) return false;
    const struct item_row *row = &item_catalogue[kind];
    *slot_class = row->slot_class;
    *lo = row->lo;
    *hi = row->hi;
    return true;
}

// The pointers handed out lead into the static catalogue: they stay valid for the whole run and
// are not the caller's to free.
bool item_kind_texts(int kind, const char **name, const char **special) {
    if (kind <= ITEM_NONE || kind >= ITEM_KIND_COUNT) return false;
    *name = item_catalogue[kind].name;
    *special = item_catalogue[kind].special;
    return true;
}

int item_kind_ability(int kind) {
    return kind > ITEM_NONE && kind < ITEM_KIND_COUNT ? item_catalogue[kind].ability : ABILITY_NONE;
}

// The orb's hp is health restored, and it is never worn.
int largest_body_item_hp(void) {
    int most = 0;
    for (int kind = ITEM_NONE + 1; kind < ITEM_KIND_COUNT; kind++) {
        const struct item_row *row = &item_catalogue[kind];
        if (row->ability != ABILITY_HEAL && row->slot_class == SLOT_BODY && row->hi > most)
            most = row->hi;
    }
    return most;
}

void drop_item_at(struct level *level, int kind, int x, int y) {
    // Must come before any write, since cell_at answers an off-map position with the read-only
    // outside_cell.
    if (!on_map(level, x, y)) return;
    struct cell *c = cell_at(level, x, y);
    // With six items already lying here the new one is dropped silently, and no random draw is
    // taken for it.
    if (c->item_count >= CELL_ITEM_CAPACITY) return;
    // kind must be a real one: for any other, make_item leaves an empty record, yet the count
    // still grows.
    make_item(kind, &c->items[c->item_count]);
    c->item_count++;
}

int is_equipped(int slot) {
    const struct game *g = game_state();
    // Pass a real slot number: -1 would match an entry with nothing worn.
    return g->equipped[SLOT_BODY] == slot || g->equipped[SLOT_WEAPON] == slot;
}

// Changes max_hp and leaves hp alone, so putting armour on does not heal. Weapons change nothing
// here.
void add_equip_bonus(const struct item *item) {
    if (item->slot_class == SLOT_BODY) game_state()->max_hp += item->hp;
}

void remove_equip_bonus(const struct item *item) {
    if (item->slot_class == SLOT_BODY) game_state()->max_hp -= item->hp;
}

void describe_item(const struct item *item, char *out, int out_size) {
    int n;
    if (item->slot_class == SLOT_WEAPON)
        n = snprintf(out, out_size, "%s DAM +%d", item->name, item->damage);
    else
        n = snprintf(out, out_size, "%s HP +%d", item->name, item->hp);
    // snprintf returns the length the whole text would need, so n < out_size means the first part
    // fitted and there is room to append at n. A Crimson with damage 4 ends in "DAM +4, 50%
    // Critical Hit".
    if (item->special[0] && n >= 0 && n < out_size)
        snprintf(out + n, out_size - n, ", %s", item->special);
}

static struct cell *hero_cell(void) {
    const struct game *g = game_state();
    return cell_at(current_level(), g->player_x, g->player_y);
}

// Removal moves the last item into the hole, so the stack's order is not kept.
void pick_up_item(int index) {
    struct game *g = game_state();
    struct cell *c = hero_cell();
    if (index < 0 || index >= c->item_count) return;
    int slot = 0;
    while (slot < INVENTORY_SLOTS && g->inventory[slot].kind != ITEM_NONE)
        slot++;
    // The search ran off the end, so no slot is free. Leaving now keeps the item in the pile.
    if (slot == INVENTORY_SLOTS) {
        log_message("Unable to pickup, inventory is full.");
        return;
    }
    // The name is logged before the hole is filled, because that copy overwrites the record it is
    // read from.
    log_message("You pick up the %s.", c->items[index].name);
    g->inventory[slot] = c->items[index];
    // Taking item 0 of three moves item 2 into place 0 and leaves two. Taking the last one copies
    // it onto itself, and the smaller count removes it.
    c->items[index] = c->items[c->item_count - 1];
    c->item_count--;
}

void drop_item(int slot) {
    struct game *g = game_state();
    if (slot < 0 || slot >= INVENTORY_SLOTS) return;
    struct item *it = &g->inventory[slot];
    if (it->kind == ITEM_NONE) return;
    struct cell *c = hero_cell();
    // Refuses at five items, one below the capacity, so the hero cannot fill the sixth place;
    // drop_item_at still can.
    if (c->item_count >= CELL_ITEM_CAPACITY - 1) {
        log_message("Unable to drop, too much stuff on this tile already!");
        return;
    }
    // Has to happen while the item is still in the slot: otherwise equipped would name a free slot
    // and max_hp would keep the bonus.
    if (is_equipped(slot)) {
        remove_equip_bonus(it);
        g->equipped[it->slot_class] = -1;
    }
    log_message("You drop the %s.", it->name);
    c->items[c->item_count] = *it;
    c->item_count++;
    it->kind = ITEM_NONE;
}

void use_item(int slot) {
    struct game *g = game_state();
    if (slot < 0 || slot >= INVENTORY_SLOTS) return;
    struct item *it = &g->inventory[slot];
    if (it->kind == ITEM_NONE) return;
    if (item_kind_ability(it->kind) == ABILITY_HEAL) {
        // Not a test for equality, because taking armour off can leave hp above max_hp. The orb is
        // not spent in either case.
        if (g->hp >= g->max_hp) {
            log_message("You are already at full health.");
            return;
        }
        // An orb is never worn, but an entry left naming its slot would wear a free slot.
        for (int c = SLOT_BODY; c <= SLOT_WEAPON; c++)
            if (g->equipped[c] == slot) {
                if (c == SLOT_BODY) g->max_hp -= it->hp;
                g->equipped[c] = -1;
            }
        g->hp += it->hp;
        // At 30 of 40 hp, an orb of 15 gives 45, which is cut to 40.
        if (g->hp > g->max_hp) g->hp = g->max_hp;
        it->kind = ITEM_NONE;
        // The name is still readable, since freeing the slot changed only its kind.
        log_message("You use the %s.", it->name);
        return;
    }
    // Using an item that is already worn takes it off.
    if (is_equipped(slot)) {
        remove_equip_bonus(it);
        g->equipped[it->slot_class] = -1;
        log_message("You unequip the %s.", it->name);
        return;
    }
    int worn = g->equipped[it->slot_class];
    // The old item's bonus goes before the new one's comes: changing a Leather Armor of 12 for a
    // Cuirass of 18 takes max_hp from 52 to 40 and then to 58.
    if (worn >= 0 && worn != slot) remove_equip_bonus(&g->inventory[worn]);
    g->equipped[it->slot_class] = slot;
    add_equip_bonus(it);
    log_message("You equip the %s.", it->name);
}
