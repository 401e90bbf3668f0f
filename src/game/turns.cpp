#include "game/turns.h"

#include <SDL2/SDL_keyboard.h>

#include "game/combat.h"
#include "game/game_state.h"
#include "game/message_log.h"

enum { REGENERATION_PERIOD = 20 };

struct step_key {
    SDL_Keycode key;
    int dx, dy;
};

// key          dx  dy
static const struct step_key step_keys[] = {
    {SDLK_h,     -1, 0 },
    {SDLK_j,     0,  1 },
    {SDLK_k,     0,  -1},
    {SDLK_l,     1,  0 },
    {SDLK_LEFT,  -1, 0 },
    {SDLK_RIGHT, 1,  0 },
    {SDLK_UP,    0,  -1},
    {SDLK_DOWN,  0,  1 },
    {SDLK_KP_1,  -1, 1 },
    {SDLK_KP_2,  0,  1 },
    {SDLK_KP_3,  1,  1 },
    {SDLK_KP_4,  -1, 0 },
    {SDLK_KP_6,  1,  0 },
    {SDLK_KP_7,  -1, -1},
    {SDLK_KP_8,  0,  -1},
    {SDLK_KP_9,  1,  -1},
};

void advance_turn(void) {
    struct game *g = game_state();
    g->turn++;
    if (g->turn % REGENERATION_PERIOD == 0 && g->hp < g->max_hp) {
        log_message("You regain 1 health point.");
        g->hp++;
    }
}

static void step_or_attack(int tx, int ty) {
    struct game *g = game_state();
    struct level *level = current_level();
    if (is_blocked(level, tx, ty)) {
        int occupant = cell_at(level, tx, ty)->entity;
        if (occupant == -1) return; // a wall costs nothing
        advance_turn();
        player_attack(&level->entities[occupant]);
        return;
    }
    advance_turn();
    g->player_x = tx;
    g->player_y = ty;
    reveal_around_player();
}

// The hero arrives on the staircase whether or not a creature stands there.
static void take_stairs(bool down) {
    struct game *g = game_state();
    const struct cell *here = cell_at(current_level(), g->player_x, g->player_y);
    if (down) {
        if (!(here->flags & CELL_STAIRS_DOWN) || g->current_level >= LEVEL_COUNT - 1) {
            log_message("Can't go down here!");
            return;
        }
    } else if (!(here->flags & CELL_STAIRS_UP) || g->current_level <= 0) {
        log_message("Can't go up here!");
        return;
    }
    advance_turn();
    g->current_level += down ? 1 : -1;
    if (g->current_level > g->deepest_level) g->deepest_level = g->current_level;
    const struct level *arrival = current_level();
    g->player_x = down ? arrival->up_x : arrival->down_x;
    g->player_y = down ? arrival->up_y : arrival->down_y;
    g->target = -1;
    reveal_around_player();
}

void handle_play_input(const SDL_Event *event) {
    struct game *g = game_state();
    uint32_t turn_before = g->turn;
    bool key_down = event->type == SDL_KEYDOWN;
    SDL_Keycode key = key_down ? event->key.keysym.sym : SDLK_UNKNOWN;
    bool shift = (SDL_GetModState() & KMOD_SHIFT) != 0;

    int tx = g->player_x, ty = g->player_y;
    for (const struct step_key &step : step_keys) {
        if (key_down && step.key == key) {
            tx += step.dx;
            ty += step.dy;
        }
    }
    if (tx != g->player_x || ty != g->player_y) step_or_attack(tx, ty);

    // '<' is its own key on some layouts and Shift+comma on others; '>' may be Shift+period.
    if (key == SDLK_LESS)
        take_stairs(shift);
    else if (key == SDLK_COMMA && shift)
        take_stairs(false);
    else if (key == SDLK_PERIOD && shift)
        take_stairs(true);
    else if (key == SDLK_PERIOD || key == SDLK_KP_5) {
        log_message("You wait.");
        advance_turn();
    }

    if (g->turn != turn_before) {
        struct level *level = current_level();
        for (int i = 0; i < level->entity_count; i++)
            entity_take_turn(level, &level->entities[i]);
    }
}
