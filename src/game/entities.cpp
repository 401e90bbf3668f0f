/*
 * Holds the fixed tables of entity kinds and their loot, and puts entities on a level or takes
 * them off. An entity's `id`, its index in the level's `entities` and the `entity` value of its
 * map cell are one number: spawn_entity sets all three, and kill_entity restores them after
 * filling a gap. Both tables are indexed by kind, so their rows must stay in the same order. Loot
 * is drawn from rand(), so changing the number or order of the rolls changes what a seed gives
 * afterwards.
 */
#include "game/entities.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "game/items.h"

// name              glyph colour    hp    damage acts   counted boss   blow              remembered
// clang-format off
static const struct entity_row entity_catalogue[] = {
    {"Wild Boar",      98,  0x53331E, 25,   1,     true,  true,   false, BLOW_WOUNDS,      false},
    {"Deer",           100, 0xC06528, 15,   1,     true,  true,   false, BLOW_WOUNDS,      false},
    {"Corpse",         99,  0xD9A5A2, 20,   2,     true,  true,   false, BLOW_WOUNDS,      false},
    {"Burnt Corpse",   99,  0x705E5E, 20,   1,     true,  true,   false, BLOW_WOUNDS,      false},
    {"Sandworm",       119, 0xD0D0D0, 30,   1,     true,  true,   false, BLOW_WOUNDS,      false},
    {"Scarab Warrior", 115, 0xFF4F6F, 40,   2,     true,  true,   false, BLOW_WOUNDS,      false},
    {"Black Knight",   107, 0x3F3F3F, 60,   2,     true,  true,   false, BLOW_WOUNDS,      false},
    {"Baphomet",       66,  0xFF3F3F, 120,  2,     true,  true,   true,  BLOW_WOUNDS,      false},
    {"Treasury Chest", 189, 0xFFC500, 2,    0,     false, false,  false, BLOW_BREAKS,      false},
    {"Altar Of Sol",   15,  0xFCF34A, 1000, 0,     false, true,   false, BLOW_TAKES_HEART, true },
};
// clang-format on
static_assert(sizeof entity_catalogue / sizeof entity_catalogue[0] == ENTITY_KIND_COUNT,
              "one catalogue row per entity kind");

// The treasury chest's row uses all nine rolls; a tenth will not compile until LOOT_ROLLS_MAX is
// raised.
enum { LOOT_ROLLS_MAX = 9, LUCK_BONUS = 30, ORB_CHANCE = 40 };

struct loot_roll {
    int kind; // item kind
    int pct;  // succeeds while the draw minus the luck bonus is at most this
};

// `count` must match the rolls listed: those beyond it are ignored, and a larger count would roll
// zeroed entries of item kind 0.
struct loot_row {
    int count;
    struct loot_roll rolls[LOOT_ROLLS_MAX];
};

// Rolls after the healing orb, by dying kind, in the order they are made.
// clang-format off
static const struct loot_row loot_tables[] = {
    /* Wild Boar      */ {0, {}},
    /* Deer           */ {0, {}},
    /* Corpse         */ {5, {{ITEM_DAGGER, 30}, {ITEM_MACE, 30}, {ITEM_RAGGED_CLOTHES, 75},
                              {ITEM_PADDED_JACK, 30}, {ITEM_FORTUNE, 10}}},
    /* Burnt Corpse   */ {5, {{ITEM_DAGGER, 30}, {ITEM_MACE, 30}, {ITEM_RAGGED_CLOTHES, 75},
                              {ITEM_PADDED_JACK, 30}, {ITEM_FORTUNE, 10}}},
    /* Sandworm       */ {4, {{ITEM_CUTLASS, 30}, {ITEM_LEATHER_ARMOR, 30}, {ITEM_FORTUNE, 5},
                              {ITEM_CRIMSON, 5}}},
    /* Scarab Warrior */ {5, {{ITEM_CUIRASS, 30}, {ITEM_CUTLASS, 25}, {ITEM_HAMMER, 25},
                              {ITEM_SCARABS_SHELL, 5}, {ITEM_IMPALER, 5}}},
    /* Black Knight   */ {5, {{ITEM_STEEL_ARMOR, 20}, {ITEM_BLACK_BLADE, 20}, {ITEM_CUIRASS, 10},
                              {ITEM_IMPALER, 5}, {ITEM_SCARABS_SHELL, 5}}},
    /* Baphomet       */ {3, {{ITEM_HEART_OF_BAPHOMET, 100}, {ITEM_SCARABS_SHELL, 15},
                              {ITEM_ONYX, 100}}},
    /* Treasury Chest */ {9, {{ITEM_DAGGER, 50}, {ITEM_LEATHER_ARMOR, 50}, {ITEM_CUIRASS, 15},
                              {ITEM_HAMMER, 15}, {ITEM_SPEAR, 15}, {ITEM_CRIMSON, 10},
                              {ITEM_NEUTRALIZER, 10}, {ITEM_IMPALER, 5}, {ITEM_SCARABS_SHELL, 5}}},
    /* Altar Of Sol   */ {0, {}},
};
// clang-format on
static_assert(sizeof loot_tables / sizeof loot_tables[0] == ENTITY_KIND_COUNT,
              "one loot row per entity kind");

const struct entity_row *entity_kind_row(int kind) {
    return kind >= 0 && kind < ENTITY_KIND_COUNT ? &entity_catalogue[kind] : nullptr;
}

int entity_kind_hp(int kind) {
    return kind >= 0 && kind < ENTITY_KIND_COUNT ? entity_catalogue[kind].hp : 0;
}

int entity_kind_damage(int kind) {
    return kind >= 0 && kind < ENTITY_KIND_COUNT ? entity_catalogue[kind].damage : 0;
}

// Searches the whole table, so a stronger row added later is picked up; with the present rows the
// result is 2.
int largest_creature_damage(void) {
    int most = 0;
    for (const struct entity_row &row : entity_catalogue)
        if (row.damage > most) most = row.damage;
    return most;
}

// Spawning refuses, silently, a full table, a square off the map and an occupied square.
void spawn_entity(struct level *level, int kind, int x, int y) {
    if (level->entity_count >= ENTITY_LIVE_LIMIT) return;
    if (kind < 0 || kind >= ENTITY_KIND_COUNT) return;
    if (!on_map(level, x, y)) return;
    struct cell *c = cell_at(level, x, y);
    // -1 marks an empty square; writing over another index would leave that entity with no cell
    // pointing to it.
    if (c->entity != -1) return;
    int i = level->entity_count;
    struct entity *e = &level->entities[i];
    const struct entity_row *row = &entity_catalogue[kind];
    e->x = x;
    e->y = y;
    e->kind = kind;
    e->glyph = row->glyph;
    e->color = row->color;
    snprintf(e->name, sizeof e->name, "%s", row->name);
    e->hp = row->hp;
    e->damage = row->damage;
    e->id = i;
    c->entity = i;
    level->entity_count++;
}

static int luck_bonus(void) {
    const struct game *g = game_state();
    int worn = g->equipped[SLOT_BODY];
    // An index outside the inventory counts as nothing worn and gives no bonus.
    if (worn < 0 || worn >= INVENTORY_SLOTS) return 0;
    return item_kind_ability(g->inventory[worn].kind) == ABILITY_LUCK ? LUCK_BONUS : 0;
}

static bool loot_roll_succeeds(int pct, int bonus) {
    // The draw is 0 to 100, so a pct of 30 succeeds on 31 of 101 draws, and on 61 with the luck
    // bonus of 30. A pct of 75 with luck cannot fail, yet still takes its draw.
    return rand() % 101 - bonus <= pct;
}

// Removal moves the last record into the hole, so every other entity keeps its index.
void kill_entity(struct entity *entity) {
    struct level *level = current_level();
    int x = entity->x, y = entity->y, kind = entity->kind;
    const struct entity_row *row = entity_kind_row(kind);
    int bonus = luck_bonus();
    if (loot_roll_succeeds(ORB_CHANCE, bonus)) drop_item_at(level, ITEM_HEALING_ORB, x, y);
    if (row && row->boss) {
        start_shake();
        ui_mode = UI_BOSS_SLAIN;
        post_game_event(GAME_EVENT_BOSS_SLAIN);
    }
    if (row) {
        // A row that is not null proves `kind` in range for this table too. The rolls are
        // independent, so one death can leave several items or none.
        const struct loot_row *loot = &loot_tables[kind];
        for (int k = 0; k < loot->count; k++)
            if (loot_roll_succeeds(loot->rolls[k].pct, bonus))
                drop_item_at(level, loot->rolls[k].kind, x, y);
    }

    // An unknown kind adds to the total but has no place in slain_by_kind. Of the catalogue's rows
    // only the treasury chest is not counted.
    if (!row || row->counted) {
        game_state()->creatures_slain++;
        if (row) game_state()->slain_by_kind[kind]++;
    }
    cell_at(level, x, y)->entity = -1;
    int i = entity->id, n = level->entity_count;
    // With 5 entities and index 1 killed, record 4 is copied to 1, its id and cell become 1, and
    // the count drops to 4. `entity` then points to another creature, so callers must not go on
    // using it, and a loop going upward must look at the same index again.
    if (i < n - 1) {
        level->entities[i] = level->entities[n - 1];
        struct entity *moved = &level->entities[i];
        moved->id = i;
        cell_at(level, moved->x, moved->y)->entity = i;
    }
    level->entity_count--;
}
