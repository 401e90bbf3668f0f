#include "game/invariants.h"

#include <stdarg.h>
#include <stdio.h>

#include "game/game_state.h"

enum { BASE_MAX_HP = 40 };

static char broken[192];

static const char *report(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
static const char *report(const char *fmt, ...) {
    va_list args;
    va_start(args, fmt);
    vsnprintf(broken, sizeof broken, fmt, args);
    va_end(args);
    return broken;
}

static bool valid_item_kind(int kind) {
    return kind >= ITEM_DAGGER && kind < ITEM_KIND_COUNT;
}

static const char *check_level(const struct level *level, int index) {
    if (level->width != MAP_WIDTH || level->height != MAP_HEIGHT)
        return report("level %d: size %d x %d", index, level->width, level->height);
    if (level->entity_count < 0 || level->entity_count > ENTITY_LIVE_LIMIT)
        return report("level %d: entity_count %d outside 0..%d", index, level->entity_count,
                      ENTITY_LIVE_LIMIT);
    for (int i = 0; i < level->entity_count; i++) {
        const struct entity *e = &level->entities[i];
        if (e->id != i) return report("level %d: entity %d has id %d", index, i, e->id);
        if (e->kind < 0 || e->kind >= ENTITY_KIND_COUNT)
            return report("level %d: entity %d has kind %d", index, i, e->kind);
        if (e->hp <= 0) return report("level %d: entity %d is live with hp %d", index, i, e->hp);
        const struct cell *c = cell_at(level, e->x, e->y);
        if (!(c->flags & CELL_WALKABLE))
            return report("level %d: entity %d stands on unwalkable (%d, %d)", index, i, e->x,
                          e->y);
        if (c->entity != i)
            return report("level %d: cell (%d, %d) of entity %d holds entity %d", index, e->x, e->y,
                          i, c->entity);
    }
    for (int y = 0; y < MAP_HEIGHT; y++) {
        for (int x = 0; x < MAP_WIDTH; x++) {
            const struct cell *c = &level->cells[x + y * MAP_WIDTH];
            if (c->entity != -1) {
                if (c->entity < 0 || c->entity >= level->entity_count)
                    return report("level %d: cell (%d, %d) holds stale entity %d", index, x, y,
                                  c->entity);
                const struct entity *e = &level->entities[c->entity];
                if (e->x != x || e->y != y)
                    return report("level %d: cell (%d, %d) holds entity %d standing at (%d, %d)",
                                  index, x, y, c->entity, e->x, e->y);
            }
            if (c->item_count < 0 || c->item_count > CELL_ITEM_CAPACITY)
                return report("level %d: cell (%d, %d) has item_count %d", index, x, y,
                              c->item_count);
            for (int k = 0; k < c->item_count; k++)
                if (!valid_item_kind(c->items[k].kind))
                    return report("level %d: item %d of cell (%d, %d) has kind %d", index, k, x, y,
                                  c->items[k].kind);
        }
    }
    return nullptr;
}

static const char *check_hero(const struct game *g) {
    for (int slot = 0; slot < INVENTORY_SLOTS; slot++) {
        int kind = g->inventory[slot].kind;
        if (kind != ITEM_NONE && !valid_item_kind(kind))
            return report("inventory slot %d has kind %d", slot, kind);
    }
    for (int c = SLOT_BODY; c <= SLOT_WEAPON; c++) {
        int slot = g->equipped[c];
        if (slot == -1) continue;
        if (slot < 0 || slot >= INVENTORY_SLOTS)
            return report("equipped[%d] is %d, no inventory slot", c, slot);
        const struct item *it = &g->inventory[slot];
        if (it->kind == ITEM_NONE) return report("equipped[%d] names free slot %d", c, slot);
        if (it->slot_class != c)
            return report("equipped[%d] names slot %d of class %d", c, slot, it->slot_class);
    }
    int body = g->equipped[SLOT_BODY];
    int expected = BASE_MAX_HP + (body == -1 ? 0 : g->inventory[body].hp);
    if (g->max_hp != expected)
        return report("max_hp is %d, the worn body item makes it %d", g->max_hp, expected);

    const struct level *level = &g->levels[g->current_level];
    if (g->target != -1 && (g->target < 0 || g->target >= level->entity_count))
        return report("target %d is no live entity of level %d", g->target, g->current_level);
    const struct cell *here = cell_at(level, g->player_x, g->player_y);
    if (!(here->flags & CELL_WALKABLE))
        return report("hero stands on unwalkable (%d, %d)", g->player_x, g->player_y);
    // Arriving by the stairs puts the hero on the staircase even when a creature stands there.
    if (here->entity != -1 && !(here->flags & (CELL_STAIRS_UP | CELL_STAIRS_DOWN)))
        return report("hero shares (%d, %d) with entity %d", g->player_x, g->player_y,
                      here->entity);
    return nullptr;
}

const char *check_invariants(void) {
    const struct game *g = game_state();
    if (g->current_level < 0 || g->current_level >= LEVEL_COUNT)
        return report("current_level is %d", g->current_level);
    for (int i = 0; i < LEVEL_COUNT; i++) {
        const char *fault = check_level(&g->levels[i], i);
        if (fault) return fault;
    }
    return check_hero(g);
}
