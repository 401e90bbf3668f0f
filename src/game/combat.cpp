/*
 * Settles blows between the hero and entities, and decides what an entity does with its turn.
 * player_attack takes off hit points, through weapon_hit when a weapon is equipped, and then
 * checks for death itself. entity_take_turn either strikes through entity_hits_player or picks a
 * cell, and ends in move_entity. An entity's position is held twice, in its own x and y and as its
 * id in the level's cell, and move_entity changes both together.
 */
#include "game/combat.h"

#include <stdlib.h>

#include "game/entities.h"
#include "game/items.h"
#include "game/message_log.h"

enum {
    REACH_D2 = 1,        // only the four orthogonal neighbours can be struck
    CHASE_D2_LIMIT = 36, // squared distances below this chase, from here on they wander
    CHASE_CHANCE = 75,
    WANDER_CHANCE = 50,
    CRITICAL_CHANCE = 50,
    DISARM_CHANCE = 25,
    PUNCTURE_CHANCE = 25,
    LIFE_STEAL = 2,
};

// The whole inventory is searched, so the item need not be equipped.
static bool carries_heart(void) {
    const struct game *g = game_state();
    for (int slot = 0; slot < INVENTORY_SLOTS; slot++)
        if (item_kind_ability(g->inventory[slot].kind) == ABILITY_LIFTS_CURSE) return true;
    return false;
}

void player_attack(struct entity *entity) {
    struct game *g = game_state();
    const struct entity_row *row = entity_kind_row(entity->kind);
    // A kind without a row is fought as an ordinary one that takes wounds.
    int blow = row ? row->blow : BLOW_WOUNDS;
    g->target = entity->id;
    // This kind never loses hit points here: the blow either wins the game or does nothing, and
    // both ways return before any damage.
    if (blow == BLOW_TAKES_HEART) {
        if (carries_heart()) {
            start_shake();
            start_flash();
            ui_mode = UI_VICTORY;
            post_game_event(GAME_EVENT_GAME_WON);
        } else {
            log_message("Nothing happens.");
        }
        return;
    }
    bool breaks = blow == BLOW_BREAKS;
    if (breaks) {
        log_message("You bash the %s!", entity->name);
        g->target = -1;
    } else {
        log_message("You attack the %s!", entity->name);
    }
    // The slot holds an index into the inventory, or -1 when no weapon is equipped.
    int weapon = g->equipped[SLOT_WEAPON];
    if (weapon == -1)
        entity->hp -= BARE_HAND_DAMAGE;
    else
        weapon_hit(&g->inventory[weapon], entity);
    if (entity->hp <= 0) {
        log_message(breaks ? "The %s breaks open!" : "The %s is killed!", entity->name);
        g->target = -1;
        kill_entity(entity);
    }
}

// A weapon has at most one ability, and only an ability's own chance is drawn.
void weapon_hit(const struct item *weapon, struct entity *entity) {
    struct game *g = game_state();
    entity->hp -= weapon->damage;
    switch (item_kind_ability(weapon->kind)) {
    case ABILITY_CRITICAL:
        if (chance(CRITICAL_CHANCE)) {
            log_message("Critical hit!");
            // A weapon of damage 5 takes 12 hit points to 7, then to 2.
            entity->hp -= weapon->damage;
        }
        break;
    case ABILITY_DISARM:
        if (chance(DISARM_CHANCE)) {
            log_message("Target disarmed!");
            // The change stays on the entity, so its later hits cost the hero one point each.
            entity->damage = 1;
        }
        break;
    case ABILITY_PUNCTURE:
        if (chance(PUNCTURE_CHANCE)) {
            log_message("Fatal Puncture!");
            // Halves what the blow left, rounding down: 9 hit points less 4 are 5, then 2. A
            // creature left with 1 drops to 0 and dies.
            entity->hp /= 2;
        }
        break;
    case ABILITY_STEAL_LIFE:
        // A hero at full health steals nothing and the creature takes no extra loss. At 19 of 20
        // the creature loses 2 and the hero gains 1.
        if (g->hp < g->max_hp) {
            entity->hp -= LIFE_STEAL;
            g->hp += LIFE_STEAL;
            if (g->hp > g->max_hp) g->hp = g->max_hp;
        }
        break;
    default:
        break;
    }
}

void entity_hits_player(const struct entity *attacker) {
    struct game *g = game_state();
    g->hp -= attacker->damage;
    log_message("%s hits you for %d points of damage.", attacker->name, attacker->damage);
    if (g->hp <= 0) {
        log_message("You were killed.");
        ui_mode = UI_GAME_OVER;
        post_game_event(GAME_EVENT_HERO_DIED);
    }
}

// Next to the hero a creature strikes, nearer than six squares it chases, within sight it
// wanders, and beyond that it rests.
void entity_take_turn(struct level *level, struct entity *entity) {
    const struct entity_row *row = entity_kind_row(entity->kind);
    if (row && !row->acts) return;
    const struct game *g = game_state();
    int ex = entity->x, ey = entity->y;
    int dx = g->player_x - ex, dy = g->player_y - ey;
    int d2 = dx * dx + dy * dy;
    int nx = ex, ny = ey;
    // Six squares straight away is 36 and no longer chases; 5 across and 3 down is 34 and does.
    if (d2 >= CHASE_D2_LIMIT) {
        if (d2 > g->sight_radius * g->sight_radius) return;
        if (chance(WANDER_CHANCE))
            nx += rand() % 3 - 1;
        else if (chance(WANDER_CHANCE))
            ny += rand() % 3 - 1;
    } else if (d2 <= REACH_D2) {
        // nx and ny still name the entity's own cell, so the move below leaves it in place.
        entity_hits_player(entity);
    } else if (chance(CHASE_CHANCE)) {
        // One axis a turn, the longer first, with ties going to the vertical. A blocked vertical
        // step becomes a horizontal one, which move_entity tests.
        if (abs(dx) > abs(dy))
            nx += sign_of(dx);
        else if (can_step(level, ex, ey + sign_of(dy)))
            ny += sign_of(dy);
        else
            nx += sign_of(dx);
    }
    move_entity(level, entity, nx, ny);
}

void move_entity(struct level *level, struct entity *entity, int x, int y) {
    if (!can_step(level, x, y)) return;
    // Clear first, then set: when the target is the entity's own cell, the other order would wipe
    // it off the map.
    cell_at(level, entity->x, entity->y)->entity = -1;
    entity->x = x;
    entity->y = y;
    cell_at(level, x, y)->entity = entity->id;
}
