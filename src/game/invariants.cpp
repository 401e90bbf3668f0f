/*
 * Tests a whole game record against the rules of play and describes the first one it breaks.
 * check_record sets the order: the current level's index, then each level, then the staircase
 * arrivals between levels, then the hero. Later steps index arrays and look up catalogue rows with
 * values that earlier steps have proved, so moving a check forward can make it read out of bounds.
 * Every description is built in one shared buffer.
 */
#include "game/invariants.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "game/entities.h"
#include "game/game_state.h"
#include "game/items.h"

enum {
    // Creatures that can strike the hero in one turn: the four orthogonal neighbours and one
    // sharing the staircase the hero arrived on.
    STRIKERS_AT_ONCE = 5,
};

static char broken[192];

static const char *report(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// Returns the shared buffer, so a check can report and leave in one statement. Text beyond the
// buffer's size is cut off. No argument may point into that buffer, because it is being
// overwritten while the arguments are read.
static const char *report(const char *fmt, ...) {
    va_list args;
    va_start(args, fmt);
    vsnprintf(broken, sizeof broken, fmt, args);
    va_end(args);
    return broken;
}

static bool within(int32_t v, int32_t lo, int32_t hi) {
    return v >= lo && v <= hi;
}

static bool terminated(const char *text, size_t size) {
    // The search stops at the field's size, so a text without an end is found without reading past
    // it. This has to come before any strcmp, strlen or %s on the same field.
    return memchr(text, '\0', size) != nullptr;
}

// A live item: a known kind in its kind's class, texts that end, and the value its kind rolls
// in the field its class uses, 0 in the other. Returns what is wrong with it, or null.
static const char *item_fault(const struct item *it) {
    int slot_class, lo, hi;
    // ITEM_NONE fails here as well, so an empty record among a cell's live items is a fault.
    // Callers that allow free slots must skip them first.
    if (!item_kind_bounds(it->kind, &slot_class, &lo, &hi)) return report("has kind %d", it->kind);
    if (it->slot_class != slot_class)
        return report("of kind %d has slot_class %d, not %d", it->kind, it->slot_class, slot_class);
    if (!terminated(it->name, sizeof it->name) || !terminated(it->special, sizeof it->special))
        return report("has an unterminated text");
    // Its texts are its kind's: a line of the log that names it is one the log can keep.
    const char *name, *special;
    item_kind_texts(it->kind, &name, &special); // a known kind: checked above
    if (strcmp(it->name, name) != 0 || strcmp(it->special, special) != 0)
        return report("of kind %d is not named as its kind", it->kind);
    // A Mace, for example, must have damage 3 to 5 and hp 0, while a Healing Orb, which is of the
    // body class, must have hp 15 and damage 0.
    const int32_t value = slot_class == SLOT_WEAPON ? it->damage : it->hp;
    const int32_t unused = slot_class == SLOT_WEAPON ? it->hp : it->damage;
    if (!within(value, lo, hi) || unused != 0)
        return report("of kind %d has damage %d and hp %d, its kind rolls %d to %d", it->kind,
                      it->damage, it->hp, lo, hi);
    return nullptr;
}

static bool on_level(const struct level *level, int x, int y) {
    return x >= 0 && x < level->width && y >= 0 && y < level->height;
}

// Also gathers the flags of all its cells into *flags.
static const char *check_level(const struct level *level, int index, uint32_t *flags) {
    *flags = 0;
    // The cell walk below strides by MAP_WIDTH while cell_at strides by level->width. Both reach
    // the same cells only when the two are equal.
    if (level->width != MAP_WIDTH || level->height != MAP_HEIGHT)
        return report("level %d: size %d x %d", index, level->width, level->height);
    // Proved before it bounds any loop over the entity table, here and in check_hero.
    if (level->entity_count < 0 || level->entity_count > ENTITY_LIVE_LIMIT)
        return report("level %d: entity_count %d outside 0..%d", index, level->entity_count,
                      ENTITY_LIVE_LIMIT);
    // Entities and cells name each other, and both directions are checked: this loop goes from
    // entity to cell, the cell walk further down goes from cell to entity. Together they leave no
    // entity without its square and no square with a stale index.
    for (int i = 0; i < level->entity_count; i++) {
        const struct entity *e = &level->entities[i];
        if (e->id != i) return report("level %d: entity %d has id %d", index, i, e->id);
        // entity_kind_row gives nullptr for an unknown kind, so the name comparison below, and the
        // count of the living in check_hero, depend on this test.
        if (e->kind < 0 || e->kind >= ENTITY_KIND_COUNT)
            return report("level %d: entity %d has kind %d", index, i, e->kind);
        if (e->hp <= 0) return report("level %d: entity %d is live with hp %d", index, i, e->hp);
        // Blows only take hp away; a disarming one sets damage 1, on a chest too.
        const int most_damage = entity_kind_damage(e->kind) > 1 ? entity_kind_damage(e->kind) : 1;
        if (e->hp > entity_kind_hp(e->kind) || !within(e->damage, 0, most_damage))
            return report("level %d: entity %d of kind %d has hp %d and damage %d, above %d and %d",
                          index, i, e->kind, e->hp, e->damage, entity_kind_hp(e->kind),
                          most_damage);
        if (!terminated(e->name, sizeof e->name))
            return report("level %d: entity %d has an unterminated name", index, i);
        if (strcmp(e->name, entity_kind_row(e->kind)->name) != 0)
            return report("level %d: entity %d of kind %d is not named as its kind", index, i,
                          e->kind);
        // A position off the map needs no test of its own: cell_at returns outside_cell, which is
        // not walkable.
        const struct cell *c = cell_at(level, e->x, e->y);
        if (!(c->flags & CELL_WALKABLE))
            return report("level %d: entity %d stands on unwalkable (%d, %d)", index, i, e->x,
                          e->y);
        // Also catches two entities on one square, since the cell holds a single index and the
        // other entity then fails to match.
        if (c->entity != i)
            return report("level %d: cell (%d, %d) of entity %d holds entity %d", index, e->x, e->y,
                          i, c->entity);
    }
    for (int y = 0; y < MAP_HEIGHT; y++) {
        for (int x = 0; x < MAP_WIDTH; x++) {
            const struct cell *c = &level->cells[x + y * MAP_WIDTH];
            *flags |= c->flags;
            if (c->entity != -1) {
                if (c->entity < 0 || c->entity >= level->entity_count)
                    return report("level %d: cell (%d, %d) holds stale entity %d", index, x, y,
                                  c->entity);
                const struct entity *e = &level->entities[c->entity];
                if (e->x != x || e->y != y)
                    return report("level %d: cell (%d, %d) holds entity %d standing at (%d, %d)",
                                  index, x, y, c->entity, e->x, e->y);
            }
            // Must precede the item loop, which trusts the count as its bound.
            if (c->item_count < 0 || c->item_count > CELL_ITEM_CAPACITY)
                return report("level %d: cell (%d, %d) has item_count %d", index, x, y,
                              c->item_count);
            for (int k = 0; k < c->item_count; k++)
                if (const char *fault = item_fault(&c->items[k])) {
                    // fault points into the shared buffer that report is about to write, so its
                    // text is copied out first. Formatting a buffer into itself is undefined.
                    char what[sizeof broken];
                    snprintf(what, sizeof what, "%s", fault);
                    return report("level %d: item %d of cell (%d, %d) %s", index, k, x, y, what);
                }
        }
    }
    // Both pairs are tested on every level, even where a level has no such staircase, so unused
    // coordinates must still lie on the map; (0, 0) passes.
    if (!on_level(level, level->up_x, level->up_y) ||
        !on_level(level, level->down_x, level->down_y))
        return report("level %d: staircase at (%d, %d) or (%d, %d) off the map", index, level->up_x,
                      level->up_y, level->down_x, level->down_y);
    return nullptr;
}

// Taking a staircase puts the hero on the arrival square of the next level without a test.
static const char *check_arrivals(const struct game *g, const uint32_t *flags) {
    // Takes neighbouring levels in pairs: with three levels, 0 with 1 and then 1 with 2. A pair is
    // tested in a direction only if some cell of the departing level carries that staircase flag.
    for (int i = 0; i + 1 < LEVEL_COUNT; i++) {
        const struct level *upper = &g->levels[i], *lower = &g->levels[i + 1];
        if ((flags[i] & CELL_STAIRS_DOWN) &&
            !(cell_at(lower, lower->up_x, lower->up_y)->flags & CELL_WALKABLE))
            return report("level %d has a way down, but level %d arrives on unwalkable (%d, %d)", i,
                          i + 1, lower->up_x, lower->up_y);
        if ((flags[i + 1] & CELL_STAIRS_UP) &&
            !(cell_at(upper, upper->down_x, upper->down_y)->flags & CELL_WALKABLE))
            return report("level %d has a way up, but level %d arrives on unwalkable (%d, %d)",
                          i + 1, i, upper->down_x, upper->down_y);
    }
    return nullptr;
}

// Expects check_level to have passed for every level and current_level to be in range, because it
// indexes levels, entities and catalogue rows without testing them again.
static const char *check_hero(const struct game *g) {
    for (int slot = 0; slot < INVENTORY_SLOTS; slot++) {
        // Nothing else in a free slot is looked at: drop_item and use_item clear just the kind and
        // leave the old name and numbers behind.
        if (g->inventory[slot].kind == ITEM_NONE) continue;
        if (const char *fault = item_fault(&g->inventory[slot])) {
            char what[sizeof broken];
            snprintf(what, sizeof what, "%s", fault);
            return report("inventory slot %d %s", slot, what);
        }
    }
    for (int c = SLOT_BODY; c <= SLOT_WEAPON; c++) {
        int slot = g->equipped[c];
        if (slot == -1) continue;
        if (slot < 0 || slot >= INVENTORY_SLOTS)
            return report("equipped[%d] is %d, no inventory slot", c, slot);
        const struct item *it = &g->inventory[slot];
        if (it->kind == ITEM_NONE) return report("equipped[%d] names free slot %d", c, slot);
        int kind_class, lo, hi;
        item_kind_bounds(it->kind, &kind_class, &lo, &hi); // a known kind: checked above
        // The class alone would let a worn Healing Orb through, since its row is of the body
        // class, so healing items are refused by ability.
        if (it->slot_class != c || kind_class != c || item_kind_ability(it->kind) == ABILITY_HEAL)
            return report("equipped[%d] names slot %d, a %s of class %d", c, slot, it->name,
                          kind_class);
    }
    int body = g->equipped[SLOT_BODY];
    // With a Leather Armor of hp 12 worn, max_hp must be 40 + 12 = 52; with nothing on the body it
    // must be 40.
    int expected = BASE_MAX_HP + (body == -1 ? 0 : g->inventory[body].hp);
    if (g->max_hp != expected)
        return report("max_hp is %d, the worn body item makes it %d", g->max_hp, expected);

    // Taking armour off lowers max_hp and leaves hp; the last turn's blows may fall on 1 hp.
    const int most_hp = BASE_MAX_HP + largest_body_item_hp();
    // Health may be below zero because a turn's remaining blows still count after the fatal one:
    // the worst case is five of the largest, all landing on a hero with 1 hp.
    const int least_hp = 1 - STRIKERS_AT_ONCE * largest_creature_damage();
    // The upper end comes to 40 + 35 = 75, the 35 being the best roll of the Scarab's Shell.
    if (!within(g->hp, least_hp, most_hp))
        return report("hp is %d, outside %d..%d", g->hp, least_hp, most_hp);
    if (!within(g->sight_radius, 1, MAP_WIDTH))
        return report("sight_radius is %d", g->sight_radius);
    // The order matters: strlen runs only once the text is known to end. The array has room for 15
    // letters, so the limit of 12 needs its own test.
    if (!terminated(g->player_name, sizeof g->player_name) ||
        strlen(g->player_name) > PLAYER_NAME_LENGTH)
        return report("the name is longer than %d letters", PLAYER_NAME_LENGTH);
    if (!within(g->deepest_level, 0, LEVEL_COUNT - 1))
        return report("deepest_level is %d", g->deepest_level);
    // Nothing spawns during play: no game has more creatures than its levels began with, the
    // slain and the living together; so no kill to come takes the count past its limit.
    if (!within(g->creatures_slain, 0, LEVEL_COUNT * ENTITY_CAPACITY))
        return report("creatures_slain is %d", g->creatures_slain);
    int32_t living = 0;
    for (const struct level &level : g->levels)
        for (int i = 0; i < level.entity_count; i++)
            living += entity_kind_row(level.entities[i].kind)->counted ? 1 : 0;
    // The limit is 3 * 70 = 210, so 200 slain with 11 still living is refused. creatures_slain was
    // bounded just above, which keeps this sum from overflowing.
    if (g->creatures_slain + living > LEVEL_COUNT * ENTITY_CAPACITY)
        return report("%d creatures slain and %d living, more than the levels hold",
                      g->creatures_slain, living);
    if (g->turn > TURN_LIMIT) return report("the turn %u is at the counter's end", g->turn);
    if (g->recorded != 0 && g->recorded != 1) return report("recorded is %d", g->recorded);
    // Adds up the kills by kind. The sum may fall short of creatures_slain, as kills from a save
    // without the table have no kind, but it may not exceed it.
    int32_t told_apart = 0;
    for (int32_t n : g->slain_by_kind) {
        if (!within(n, 0, g->creatures_slain))
            return report("a kind's kills are %d of %d", n, g->creatures_slain);
        told_apart += n;
    }
    if (told_apart > g->creatures_slain)
        return report("%d kills by kind, more than the %d slain", told_apart, g->creatures_slain);

    const struct level *level = &g->levels[g->current_level];
    if (g->target != -1 && (g->target < 0 || g->target >= level->entity_count))
        return report("target %d is no live entity of level %d", g->target, g->current_level);
    // As with entities, a hero off the map gets outside_cell and fails the walkable test.
    const struct cell *here = cell_at(level, g->player_x, g->player_y);
    if (!(here->flags & CELL_WALKABLE))
        return report("hero stands on unwalkable (%d, %d)", g->player_x, g->player_y);
    // Arriving by the stairs puts the hero on the staircase even when a creature stands there.
    if (here->entity != -1 && !(here->flags & (CELL_STAIRS_UP | CELL_STAIRS_DOWN)))
        return report("hero shares (%d, %d) with entity %d", g->player_x, g->player_y,
                      here->entity);
    return nullptr;
}

// Stops at the first fault, so check_arrivals sees the flags of every level fully gathered, and
// check_hero sees only levels that passed.
const char *check_record(const struct game *g) {
    if (g->current_level < 0 || g->current_level >= LEVEL_COUNT)
        return report("current_level is %d", g->current_level);
    uint32_t flags[LEVEL_COUNT];
    for (int i = 0; i < LEVEL_COUNT; i++) {
        const char *fault = check_level(&g->levels[i], i, &flags[i]);
        if (fault) return fault;
    }
    if (const char *fault = check_arrivals(g, flags)) return fault;
    return check_hero(g);
}

const char *check_invariants(void) {
    return check_record(game_state());
}
