// Plays a real game on the brink of the hero's death into the player's folder (XDG_DATA_HOME),
// for the web build's test of finished games: a new game of seed N, recorded as the game
// records it, the hero named Ash, walked through the game's own commands to the nearest
// creature and waiting beside it until one more wait kills: creatures beside the hero strike
// every turn for their whole damage, whatever the random numbers. The save and
// recordings/current.rec are left as a quit leaves them, the recording holding the save.
//
//   brink_game [SEED]   prints the hero's health, the blows' damage and the turn; exits 1 when
//                       no such game was reached (with the seed and why)
#include <SDL2/SDL_timer.h>
#include <stdio.h>
#include <stdlib.h>

#include "core/atomic_file.h"
#include "game/command.h"
#include "game/game_state.h"
#include "game/message_log.h"
#include "game/turns.h"
#include "play/dispatch.h"
#include "session/session.h"

enum { COMMAND_LIMIT = 20000, DEFAULT_SEED = 7 };

static const char hero_name[] = "ash";

static const int sides[4][2] = {
    {1,  0 },
    {-1, 0 },
    {0,  1 },
    {0,  -1}
};

static bool strikes(const struct entity *e) {
    return e->kind != ENTITY_TREASURY_CHEST && e->kind != ENTITY_ALTAR && e->damage > 0;
}

// The damage the creatures beside the hero deal in the next spent turn.
static int blows_beside(int x, int y) {
    const struct level *level = current_level();
    int damage = 0;
    for (const auto &s : sides) {
        const int e = cell_at(level, x + s[0], y + s[1])->entity;
        if (e >= 0 && strikes(&level->entities[e])) damage += level->entities[e].damage;
    }
    return damage;
}

// The first step of the shortest walk over free cells to a cell beside a striking creature.
static bool step_to_creature(int *dx, int *dy) {
    static int16_t parent[MAP_WIDTH * MAP_HEIGHT];
    static int16_t queue[MAP_WIDTH * MAP_HEIGHT];
    const struct game *g = game_state();
    const struct level *level = current_level();
    const int start = g->player_x + g->player_y * MAP_WIDTH;
    for (int i = 0; i < MAP_WIDTH * MAP_HEIGHT; i++)
        parent[i] = -1;
    int head = 0, tail = 0, goal = -1;
    queue[tail++] = (int16_t)start;
    parent[start] = (int16_t)start;
    while (head < tail && goal < 0) {
        const int at = queue[head++], ax = at % MAP_WIDTH, ay = at / MAP_WIDTH;
        if (at != start && blows_beside(ax, ay) > 0) {
            goal = at;
            break;
        }
        for (int d = 0; d < 9; d++) {
            const int nx = ax + d % 3 - 1, ny = ay + d / 3 - 1, n = nx + ny * MAP_WIDTH;
            if (!on_map(level, nx, ny) || parent[n] != -1 || !can_step(level, nx, ny)) continue;
            parent[n] = (int16_t)at;
            queue[tail++] = (int16_t)n;
        }
    }
    if (goal < 0) return false;
    int at = goal;
    while (parent[at] != start)
        at = parent[at];
    *dx = at % MAP_WIDTH - g->player_x;
    *dy = at / MAP_WIDTH - g->player_y;
    return true;
}

// A command as a frame gives it: the frame's update, the command, what it set off kept.
static void give(int32_t kind, int dx = 0, int dy = 0, char letter = 0) {
    struct command c = {};
    c.kind = kind;
    c.dx = dx;
    c.dy = dy;
    c.letter = letter;
    const uint32_t now = SDL_GetTicks();
    update_play(now);
    set_message_time(now);
    give_command(&c, now);
    session_note_events(take_game_events());
}

int main(int argc, char **argv) {
    unsigned seed = DEFAULT_SEED;
    if (argc > 1) {
        char *end = nullptr;
        const unsigned long asked = strtoul(argv[1], &end, 10);
        if (argc > 2 || !argv[1][0] || *end || asked > 0xffffffffUL) {
            fprintf(stderr, "usage: brink_game [SEED]   (SEED a whole number below 2^32)\n");
            return 2;
        }
        seed = (unsigned)asked;
    }
    struct start_options options = {};
    options.seeded = true;
    options.seed = seed;
    options.fresh = true;
    if (prepare_session(&options) >= 0) {
        fprintf(stderr, "brink_game: seed %u: the session could not be prepared\n", seed);
        return 1;
    }
    start_session(&options);
    for (const char *p = hero_name; *p; p++)
        give(COMMAND_NAME_LETTER, 0, 0, *p);
    give(COMMAND_NAME_DONE);
    struct game *g = game_state();
    for (int n = 0; n < COMMAND_LIMIT; n++) {
        if (ui_mode != UI_PLAY) {
            fprintf(stderr, "brink_game: seed %u: mode %d after %d commands\n", seed, ui_mode, n);
            return 1;
        }
        const int blows = blows_beside(g->player_x, g->player_y);
        const bool regains = (g->turn + 1) % REGENERATION_PERIOD == 0 && g->hp < g->max_hp;
        if (blows > 0 && g->hp + (regains ? 1 : 0) <= blows) {
            char why[FILE_PROBLEM_SIZE];
            if (!keep_game(why)) {
                fprintf(stderr, "brink_game: seed %u: %s\n", seed, why);
                return 1;
            }
            printf("health %d, blows %d, turn %u\n", g->hp, blows, g->turn);
            return 0;
        }
        int dx = 0, dy = 0;
        if (blows > 0 || !step_to_creature(&dx, &dy))
            give(COMMAND_WAIT);
        else
            give(COMMAND_STEP, dx, dy);
    }
    fprintf(stderr, "brink_game: seed %u: no brink of death in %d commands\n", seed, COMMAND_LIMIT);
    return 1;
}
