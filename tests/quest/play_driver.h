// A test-only player: key events through the frame loop's own entry points, and a planner
// that walks the hero to the stairs, to Baphomet, to the Heart and back to the altar.
// Shared by the quest test and the soak (which mixes its keys with random ones).
#pragma once

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_keyboard.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "device_fixtures.h"
#include "fixtures.h"
#include "game/game_state.h"
#include "game/invariants.h"
#include "game/items.h"
#include "game/message_log.h"
#include "play/dispatch.h"
#include "play/walks.h"
#include "ui/input/keys.h"
#include "ui/shell.h"
#include "world/level_gen.h"

// The driver's own choices (which of the equal keys to press) come from this generator, so
// that the game's rand() sequence is the game's alone.
struct driver_random {
    uint32_t state;
};

inline uint32_t driver_next(struct driver_random *r) {
    r->state ^= r->state << 13;
    r->state ^= r->state >> 17;
    r->state ^= r->state << 5;
    return r->state;
}

// One frame's key as the loop hands it on: the boxes first, play when no box is up after them
// (the key of a frame in which a box closes read again as play reads it). Look, travel and
// explore are driver_walk's, the window's look the shell's. The key is pressed with Shift or
// without, and no other modifier.
inline void frame_with_event(const SDL_Event *event, bool shift) {
    SDL_Event pressed = *event;
    if (pressed.type == SDL_KEYDOWN) pressed.key.keysym.mod = shift ? KMOD_LSHIFT : KMOD_NONE;
    const int32_t mode = ui_mode;
    struct play_input in = read_key(&pressed, mode);
    if (handle_modal_input(&in, message_time())) return;
    if (mode != UI_PLAY) in = read_key(&pressed, UI_PLAY);
    handle_play_input(&in, message_time());
}

inline void press(SDL_Keycode sym, bool shift = false) {
    SDL_Event event = key_press(sym);
    frame_with_event(&event, shift);
}

// The step keys of each direction, by (dx + 1) + 3 * (dy + 1); diagonals only on the keypad.
struct step_keys {
    SDL_Keycode keys[4];
    int count;
};

static const struct step_keys step_key_table[9] = {
    {{SDLK_KP_7},                     1},
    {{SDLK_k, SDLK_UP, SDLK_KP_8},    3},
    {{SDLK_KP_9},                     1},
    {{SDLK_h, SDLK_LEFT, SDLK_KP_4},  3},
    {{SDLK_PERIOD, SDLK_KP_5},        2}, // no step: wait
    {{SDLK_l, SDLK_RIGHT, SDLK_KP_6}, 3},
    {{SDLK_KP_1},                     1},
    {{SDLK_j, SDLK_DOWN, SDLK_KP_2},  3},
    {{SDLK_KP_3},                     1},
};

inline SDL_Keycode step_key(int dx, int dy, struct driver_random *r) {
    const struct step_keys *keys = &step_key_table[(dx + 1) + 3 * (dy + 1)];
    return keys->keys[driver_next(r) % keys->count];
}

inline bool is_creature(const struct entity *e) {
    return e->kind >= ENTITY_WILD_BOAR && e->kind <= ENTITY_BAPHOMET;
}

// Breadth-first search over the eight neighbours from the hero to (gx, gy). Walls stop it,
// the altar stops it unless it is the goal, and creatures and chests stop it unless
// `through_entities` (walking into them attacks). Gives the first step, or false.
inline bool plan_first_step(const struct level *level, int gx, int gy, bool through_entities,
                            int *step_dx, int *step_dy) {
    static int16_t parent[MAP_WIDTH * MAP_HEIGHT];
    static int16_t queue[MAP_WIDTH * MAP_HEIGHT];
    const struct game *g = game_state();
    int start = g->player_x + g->player_y * MAP_WIDTH;
    int goal = gx + gy * MAP_WIDTH;
    if (start == goal) return false;
    for (int i = 0; i < MAP_WIDTH * MAP_HEIGHT; i++)
        parent[i] = -1;
    int head = 0, tail = 0;
    queue[tail++] = (int16_t)start;
    parent[start] = (int16_t)start;
    while (head < tail) {
        int at = queue[head++];
        if (at == goal) break;
        int ax = at % MAP_WIDTH, ay = at / MAP_WIDTH;
        for (int d = 0; d < 9; d++) {
            int nx = ax + d % 3 - 1, ny = ay + d / 3 - 1;
            if (!on_map(level, nx, ny)) continue;
            int n = nx + ny * MAP_WIDTH;
            if (parent[n] != -1) continue;
            const struct cell *c = cell_at(level, nx, ny);
            if (!(c->flags & CELL_WALKABLE)) continue;
            if (n != goal && c->entity != -1) {
                const struct entity *e = &level->entities[c->entity];
                if (!through_entities || e->kind == ENTITY_ALTAR) continue;
            }
            parent[n] = (int16_t)at;
            queue[tail++] = (int16_t)n;
        }
    }
    if (parent[goal] == -1) return false;
    int at = goal;
    while (parent[at] != start)
        at = parent[at];
    *step_dx = at % MAP_WIDTH - g->player_x;
    *step_dy = at / MAP_WIDTH - g->player_y;
    return true;
}

inline int find_inventory_kind(int kind) {
    const struct game *g = game_state();
    for (int i = 0; i < INVENTORY_SLOTS; i++)
        if (g->inventory[i].kind == kind) return i;
    return -1;
}

inline int free_inventory_slots(void) {
    int free_slots = 0;
    for (int i = 0; i < INVENTORY_SLOTS; i++)
        free_slots += game_state()->inventory[i].kind == 0;
    return free_slots;
}

// Where the Heart lies on the current level, if it lies anywhere.
inline bool find_heart_on_floor(int *x, int *y) {
    const struct level *level = current_level();
    for (int cy = 0; cy < MAP_HEIGHT; cy++)
        for (int cx = 0; cx < MAP_WIDTH; cx++) {
            const struct cell *c = cell_at(level, cx, cy);
            for (int i = 0; i < c->item_count; i++)
                if (c->items[i].kind == ITEM_HEART_OF_BAPHOMET) {
                    *x = cx;
                    *y = cy;
                    return true;
                }
        }
    return false;
}

inline const struct entity *find_entity_kind(int kind) {
    const struct level *level = current_level();
    for (int i = 0; i < level->entity_count; i++)
        if (level->entities[i].kind == kind) return &level->entities[i];
    return nullptr;
}

enum driver_result { DRIVER_PLAYING, DRIVER_WON, DRIVER_DIED, DRIVER_STUCK, DRIVER_STALLED };

struct quest_driver {
    struct driver_random random;
    bool aided;         // raises the hero's health when it runs low
    bool less_than_key; // takes the stairs with SDLK_LESS; otherwise Shift+comma / Shift+period
    int health_raises;  // how often the aid was given
    long keys;          // key events sent
    bool recovering;    // low on health: fleeing and resting until nearly whole again
    bool boss_notice_seen;
    bool victory_notice_seen;
    char reason[320];         // why the driver gave up
    char broken[320];         // the first broken invariant, empty while all hold
    struct save_watch *saves; // when set, every state after a key is also saved and read back
    bool finding;    // searches with explore (o) and travel (t< t>) instead of a map it knows
    long walk_steps; // steps the walks took, not counted among the keys
    uint32_t clock;  // the ticks the walks are paced by
    // Progress: a cell the hero never stood on, another level, or a creature fewer. A game
    // that makes none for long has lost its way; `doing` and the last key say where.
    char doing[120];      // the last decision, in words
    SDL_Keycode last_key; // the last key sent, and with Shift or not
    bool last_shift;
    long last_progress; // the key event count at the last progress
    int level_seen;     // the level the hero was last seen on, -1 before the first key
    int creatures_left; // on all levels
    bool stood_on[LEVEL_COUNT][MAP_WIDTH * MAP_HEIGHT];
};

inline void driver_init(struct quest_driver *d, uint32_t seed, bool aided) {
    memset(d, 0, sizeof *d);
    d->random.state = seed * 2654435761u + 1;
    d->aided = aided;
    d->less_than_key = seed % 2 == 0;
    d->level_seen = -1;
}

inline void driver_doing(struct quest_driver *d, const char *fmt, ...)
    __attribute__((format(printf, 2, 3)));
inline void driver_doing(struct quest_driver *d, const char *fmt, ...) {
    va_list args;
    va_start(args, fmt);
    vsnprintf(d->doing, sizeof d->doing, fmt, args);
    va_end(args);
}

inline int creatures_on_all_levels(void) {
    int n = 0;
    for (const struct level &level : game_state()->levels)
        for (int i = 0; i < level.entity_count; i++)
            n += is_creature(&level.entities[i]);
    return n;
}

inline void note_progress(struct quest_driver *d) {
    const struct game *g = game_state();
    int level = g->current_level;
    int creatures = creatures_on_all_levels();
    bool *stood = &d->stood_on[level][g->player_x + g->player_y * MAP_WIDTH];
    if (level != d->level_seen || creatures < d->creatures_left || !*stood)
        d->last_progress = d->keys;
    *stood = true;
    d->level_seen = level;
    d->creatures_left = creatures;
}

// Every key is followed by the invariant check; the first broken one is kept.
inline void driver_press(struct quest_driver *d, SDL_Keycode sym, bool shift = false) {
    press(sym, shift);
    d->keys++;
    d->last_key = sym;
    d->last_shift = shift;
    note_progress(d);
    const char *broken = check_invariants();
    if (broken && !d->broken[0])
        snprintf(d->broken, sizeof d->broken, "after key %d%s (key event %ld): %s", (int)sym,
                 shift ? " with Shift" : "", d->keys, broken);
    if (!d->saves || d->broken[0]) return;
    testing::AssertionResult saved = watch_save(d->saves);
    if (!saved)
        snprintf(d->broken, sizeof d->broken, "after key %d%s (key event %ld): %s", (int)sym,
                 shift ? " with Shift" : "", d->keys, saved.message());
}

inline void take_stairs(struct quest_driver *d, bool down) {
    if (d->less_than_key)
        driver_press(d, SDLK_LESS, down);
    else
        driver_press(d, down ? SDLK_PERIOD : SDLK_COMMA, true);
}

// Opens the use box, uses one slot (equip, unequip, or drink an orb) and closes it with i.
inline void use_slot(struct quest_driver *d, int slot) {
    driver_press(d, SDLK_i);
    driver_press(d, SDLK_1 + slot);
    driver_press(d, SDLK_i);
}

inline int equipped_value(int slot_class) {
    const struct game *g = game_state();
    int slot = g->equipped[slot_class];
    if (slot < 0) return slot_class == SLOT_WEAPON ? 1 : 0;
    const struct item *it = &g->inventory[slot];
    return slot_class == SLOT_WEAPON ? it->damage : it->hp;
}

inline bool better_gear(const struct item *it) {
    if (it->kind == ITEM_HEALING_ORB || it->kind == ITEM_HEART_OF_BAPHOMET) return false;
    if (it->slot_class == SLOT_WEAPON) return it->damage > equipped_value(SLOT_WEAPON);
    return it->hp > equipped_value(SLOT_BODY);
}

// Worth carrying: the Heart, orbs while room is left for the Heart, and better gear.
inline bool wanted_item(const struct item *it) {
    if (it->kind == ITEM_HEART_OF_BAPHOMET) return free_inventory_slots() >= 1;
    if (free_inventory_slots() < 2) return false;
    return it->kind == ITEM_HEALING_ORB || better_gear(it);
}

// Picks up what is worth it through the pickup box, then wears the best gear.
inline void collect_items(struct quest_driver *d) {
    const struct game *g = game_state();
    const struct cell *c = cell_at(current_level(), g->player_x, g->player_y);
    int wanted = -1;
    for (int i = 0; i < c->item_count && wanted < 0; i++)
        if (wanted_item(&c->items[i])) wanted = i;
    if (wanted < 0) return;
    driver_press(d, SDLK_COMMA);
    while (ui_mode == UI_PICKUP && wanted >= 0) {
        int slot = -1;
        for (int i = 0; i < INVENTORY_SLOTS && slot < 0; i++)
            if (g->inventory[i].kind == 0) slot = i;
        driver_press(d, SDLK_1 + wanted);
        if (slot < 0 || g->inventory[slot].kind == 0) break; // refused: leave the box
        if (better_gear(&g->inventory[slot])) {
            driver_press(d, SDLK_ESCAPE);
            use_slot(d, slot);
            if (ui_mode == UI_PLAY) driver_press(d, SDLK_COMMA);
        }
        wanted = -1;
        if (ui_mode == UI_PICKUP)
            for (int i = 0; i < c->item_count && wanted < 0; i++)
                if (wanted_item(&c->items[i])) wanted = i;
    }
    if (ui_mode == UI_PICKUP) driver_press(d, SDLK_ESCAPE);
}

// A creature beside the hero on one of the four sides it can strike from, if any.
inline bool striking_neighbour(int *dx, int *dy) {
    static const int sides[4][2] = {
        {0,  -1},
        {-1, 0 },
        {1,  0 },
        {0,  1 }
    };
    const struct game *g = game_state();
    const struct level *level = current_level();
    for (const auto &s : sides) {
        const struct cell *c = cell_at(level, g->player_x + s[0], g->player_y + s[1]);
        if (c->entity != -1 && is_creature(&level->entities[c->entity])) {
            *dx = s[0];
            *dy = s[1];
            return true;
        }
    }
    return false;
}

inline bool creature_within_sight(void) {
    const struct game *g = game_state();
    const struct level *level = current_level();
    for (int i = 0; i < level->entity_count; i++) {
        const struct entity *e = &level->entities[i];
        int dx = e->x - g->player_x, dy = e->y - g->player_y;
        if (is_creature(e) && dx * dx + dy * dy <= g->sight_radius * g->sight_radius) return true;
    }
    return false;
}

// Squared distance from (x, y) to the nearest creature of the current level.
inline int nearest_creature_d2(int x, int y) {
    const struct level *level = current_level();
    int best = 1 << 30;
    for (int i = 0; i < level->entity_count; i++) {
        const struct entity *e = &level->entities[i];
        int dx = e->x - x, dy = e->y - y;
        if (is_creature(e) && dx * dx + dy * dy < best) best = dx * dx + dy * dy;
    }
    return best;
}

// The free neighbouring square farthest from every creature, if it is no closer than here.
inline bool flee_step(int *dx, int *dy) {
    const struct game *g = game_state();
    int best = nearest_creature_d2(g->player_x, g->player_y);
    bool found = false;
    for (int d = 0; d < 9; d++) {
        int sx = d % 3 - 1, sy = d / 3 - 1;
        int x = g->player_x + sx, y = g->player_y + sy;
        if ((sx == 0 && sy == 0) || is_blocked(current_level(), x, y)) continue;
        int d2 = nearest_creature_d2(x, y);
        if (d2 > best || (d2 == best && !found)) {
            best = d2;
            *dx = sx;
            *dy = sy;
            found = true;
        }
    }
    return found;
}

// The nearest square within four steps holding something worth carrying, not the hero's own.
inline bool item_nearby(int *x, int *y) {
    const struct game *g = game_state();
    const struct level *level = current_level();
    int best = 5;
    for (int cy = g->player_y - 4; cy <= g->player_y + 4; cy++)
        for (int cx = g->player_x - 4; cx <= g->player_x + 4; cx++) {
            const struct cell *c = cell_at(level, cx, cy);
            int dist = abs(cx - g->player_x) > abs(cy - g->player_y) ? abs(cx - g->player_x)
                                                                     : abs(cy - g->player_y);
            if (dist == 0 || dist >= best || c->entity != -1) continue;
            for (int i = 0; i < c->item_count; i++)
                if (wanted_item(&c->items[i])) {
                    best = dist;
                    *x = cx;
                    *y = cy;
                    break;
                }
        }
    return best < 5;
}

// Walks one step toward (gx, gy): around creatures when it can, through them when it must.
inline bool step_toward(struct quest_driver *d, int gx, int gy) {
    int dx, dy;
    if (!plan_first_step(current_level(), gx, gy, false, &dx, &dy) &&
        !plan_first_step(current_level(), gx, gy, true, &dx, &dy)) {
        snprintf(d->reason, sizeof d->reason, "no way from (%d, %d) to (%d, %d) on level %d",
                 game_state()->player_x, game_state()->player_y, gx, gy,
                 game_state()->current_level);
        return false;
    }
    driver_press(d, step_key(dx, dy, &d->random));
    return true;
}

// A key through the whole frame's handling (where look, travel and explore live), then the walk
// it began, step after step as the frame loop would take them. True when the hero moved.
inline bool driver_walk(struct quest_driver *d, SDL_Keycode first, SDL_Keycode second = 0,
                        bool shift = false) {
    const struct game *g = game_state();
    const int x = g->player_x, y = g->player_y, level = g->current_level;
    for (SDL_Keycode sym : {first, second}) {
        if (!sym) continue;
        SDL_Event event = key_press(sym);
        event.key.keysym.mod = sym == second && shift ? KMOD_LSHIFT : KMOD_NONE;
        d->clock += 1000;
        set_message_time(d->clock);
        handle_frame_event(&event, d->clock);
        take_frame_events(d->clock);
        d->keys++;
        d->last_key = sym;
    }
    const long walk_start = d->walk_steps;
    while (walk_active() && !d->broken[0]) {
        if (d->walk_steps - walk_start > MAP_WIDTH * MAP_HEIGHT) {
            snprintf(d->broken, sizeof d->broken, "a walk from (%d, %d) on level %d does not end",
                     x, y, level);
            stop_walk();
            break;
        }
        d->clock += WALK_STEP_MS;
        set_message_time(d->clock);
        take_walk_step(d->clock);
        take_frame_events(d->clock);
        d->walk_steps++;
        note_progress(d);
        if (const char *broken = check_invariants())
            snprintf(d->broken, sizeof d->broken, "after walk step %ld: %s", d->walk_steps, broken);
    }
    return g->player_x != x || g->player_y != y || g->current_level != level;
}

inline bool seen_at(int x, int y) {
    return (cell_at(current_level(), x, y)->flags & CELL_SEEN) != 0;
}

// Travels to the staircase once it is seen, else explores; false when neither moved the hero.
inline bool find_stairs(struct quest_driver *d, bool down) {
    const struct level *level = current_level();
    if (seen_at(down ? level->down_x : level->up_x, down ? level->down_y : level->up_y)) {
        if (d->less_than_key) return driver_walk(d, SDLK_t, SDLK_LESS, down);
        return driver_walk(d, SDLK_t, down ? SDLK_PERIOD : SDLK_COMMA, true);
    }
    return driver_walk(d, SDLK_o);
}

// One decision of the player: a few key presses at most. Returns where the game stands.
inline enum driver_result driver_act(struct quest_driver *d) {
    struct game *g = game_state();
    switch (ui_mode) {
    case UI_NAME_ENTRY:
        driver_doing(d, "typing the hero's name");
        driver_press(d, SDLK_a + (SDL_Keycode)(driver_next(&d->random) % 26));
        if (g->player_name[2]) driver_press(d, SDLK_RETURN);
        return DRIVER_PLAYING;
    case UI_BOSS_SLAIN:
        driver_doing(d, "closing the notice of Baphomet's death");
        d->boss_notice_seen = true;
        driver_press(d, SDLK_RETURN);
        return DRIVER_PLAYING;
    case UI_VICTORY:
        d->victory_notice_seen = true;
        return DRIVER_WON;
    case UI_GAME_OVER:
        return DRIVER_DIED;
    case UI_PLAY:
        break;
    default: // a box left open: Escape closes every one of them
        driver_doing(d, "closing a box left open (mode %d)", (int)ui_mode);
        driver_press(d, SDLK_ESCAPE);
        return DRIVER_PLAYING;
    }

    if (d->aided && g->hp < g->max_hp / 2) {
        g->hp = g->max_hp; // the aid: the hero is kept alive, nothing else is touched
        d->health_raises++;
    }
    driver_doing(d, "picking up at (%d, %d)", g->player_x, g->player_y);
    collect_items(d);
    if (ui_mode != UI_PLAY) return DRIVER_PLAYING;

    int orb = find_inventory_kind(ITEM_HEALING_ORB);
    if (orb >= 0 && g->hp < g->max_hp / 2) {
        driver_doing(d, "drinking the Healing Orb in slot %d at %d of %d health", orb + 1, g->hp,
                     g->max_hp);
        use_slot(d, orb);
        return DRIVER_PLAYING;
    }
    // Low on health: get out of the creatures' chase range, then wait. A creature only strikes
    // a hero who stays beside it, and a turn in twenty gives back a point.
    if (g->hp < g->max_hp * 35 / 100) d->recovering = true;
    if (g->hp >= g->max_hp * 9 / 10) d->recovering = false;
    int dx, dy;
    if (d->recovering) {
        if (nearest_creature_d2(g->player_x, g->player_y) > 35) {
            driver_doing(d, "resting at %d of %d health", g->hp, g->max_hp);
            driver_press(d, step_key(0, 0, &d->random));
            return DRIVER_PLAYING;
        }
        if (flee_step(&dx, &dy)) {
            driver_doing(d, "fleeing by (%d, %d) at %d of %d health", dx, dy, g->hp, g->max_hp);
            driver_press(d, step_key(dx, dy, &d->random));
            return DRIVER_PLAYING;
        }
    }
    if (striking_neighbour(&dx, &dy)) {
        driver_doing(d, "attacking the creature at (%d, %d)", g->player_x + dx, g->player_y + dy);
        driver_press(d, step_key(dx, dy, &d->random));
        return DRIVER_PLAYING;
    }
    if (g->hp < g->max_hp * 6 / 10 && !creature_within_sight()) {
        driver_doing(d, "waiting out of sight at %d of %d health", g->hp, g->max_hp);
        driver_press(d, step_key(0, 0, &d->random));
        return DRIVER_PLAYING;
    }
    int ix, iy;
    if (item_nearby(&ix, &iy) && (plan_first_step(current_level(), ix, iy, false, &dx, &dy) ||
                                  plan_first_step(current_level(), ix, iy, true, &dx, &dy))) {
        driver_doing(d, "walking to an item at (%d, %d)", ix, iy);
        driver_press(d, step_key(dx, dy, &d->random));
        return DRIVER_PLAYING;
    }

    const struct level *level = current_level();
    const struct cell *here = cell_at(level, g->player_x, g->player_y);
    bool has_heart = find_inventory_kind(ITEM_HEART_OF_BAPHOMET) >= 0;
    if (!has_heart && g->current_level < LEVEL_COUNT - 1) {
        driver_doing(d, "going down the stairs at (%d, %d)", level->down_x, level->down_y);
        if (here->flags & CELL_STAIRS_DOWN)
            take_stairs(d, true);
        else if (d->finding && find_stairs(d, true))
            return DRIVER_PLAYING;
        else if (!step_toward(d, level->down_x, level->down_y))
            return DRIVER_STUCK;
        return DRIVER_PLAYING;
    }
    if (!has_heart) {
        int hx, hy;
        const struct entity *boss = find_entity_kind(ENTITY_BAPHOMET);
        if (boss) {
            driver_doing(d, "going for Baphomet at (%d, %d)", boss->x, boss->y);
            const int bx = boss->x - g->player_x, by = boss->y - g->player_y;
            const bool boss_seen = bx * bx + by * by <= g->sight_radius * g->sight_radius;
            if (d->finding && !boss_seen && driver_walk(d, SDLK_o)) return DRIVER_PLAYING;
            if (!step_toward(d, boss->x, boss->y)) return DRIVER_STUCK;
        } else if (find_heart_on_floor(&hx, &hy)) {
            if (hx == g->player_x && hy == g->player_y) {
                snprintf(d->reason, sizeof d->reason, "the Heart lies here but was not taken");
                return DRIVER_STUCK;
            }
            driver_doing(d, "going for the Heart at (%d, %d)", hx, hy);
            if (!step_toward(d, hx, hy)) return DRIVER_STUCK;
        } else {
            snprintf(d->reason, sizeof d->reason, "Baphomet is dead and no Heart lies anywhere");
            return DRIVER_STUCK;
        }
        return DRIVER_PLAYING;
    }
    if (g->current_level > 0) {
        driver_doing(d, "carrying the Heart up the stairs at (%d, %d)", level->up_x, level->up_y);
        if (here->flags & CELL_STAIRS_UP)
            take_stairs(d, false);
        else if (d->finding && find_stairs(d, false))
            return DRIVER_PLAYING;
        else if (!step_toward(d, level->up_x, level->up_y))
            return DRIVER_STUCK;
        return DRIVER_PLAYING;
    }
    const struct entity *altar = find_entity_kind(ENTITY_ALTAR);
    if (!altar) {
        snprintf(d->reason, sizeof d->reason, "no altar on the first level");
        return DRIVER_STUCK;
    }
    driver_doing(d, "carrying the Heart to the altar at (%d, %d)", altar->x, altar->y);
    if (d->finding && !seen_at(altar->x, altar->y) && driver_walk(d, SDLK_o)) return DRIVER_PLAYING;
    if (!step_toward(d, altar->x, altar->y)) return DRIVER_STUCK;
    return DRIVER_PLAYING;
}

// A new game of seed `seed` played unaided until it ends, the driver finds a fault or it has
// pressed `key_limit` keys: how it ended.
inline enum driver_result play_unaided(struct quest_driver *d, uint32_t seed, long key_limit) {
    new_game();
    take_game_events();
    quit_requested = 0;
    driver_init(d, seed, false);
    enum driver_result result = DRIVER_PLAYING;
    while (result == DRIVER_PLAYING && d->keys < key_limit && !d->broken[0])
        result = driver_act(d);
    return result;
}
