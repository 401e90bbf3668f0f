// Plays a real game to one step from its end into the player's folder (XDG_DATA_HOME), for the
// web build's test of finished games: a new game of a seed, recorded as the game records it,
// played through the game's own entry points. The save and recordings/current.rec are left as
// a quit leaves them, the recording holding the save.
//
// death: the hero, named Ash, walks to the nearest creature and waits beside it until one more
// wait kills (creatures beside the hero strike every turn for their whole damage, whatever the
// random numbers). victory: the quest driver (quest/play_driver.h) plays unaided until the hero
// carries the Heart beside the Altar of Sol; from the seed on, the first seed whose game gets
// there (the driver's hero may die first).
//
//   brink_game death|victory [SEED]   prints "seed S, hero NAME, turn T, step DX DY": the last
//                                     step (0 0: a wait); exits 1 when no game got there
#include <SDL2/SDL_timer.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/atomic_file.h"
#include "game/turns.h"
#include "quest/play_driver.h"
#include "session/session.h"

enum { DEATH_COMMAND_LIMIT = 20000, VICTORY_KEY_LIMIT = 200000, VICTORY_SEEDS = 40 };

static const char death_hero[] = "ash";

static const int sides[4][2] = {
    {1,  0 },
    {-1, 0 },
    {0,  1 },
    {0,  -1}
};

static bool strikes(const struct entity *e) {
    return e->kind != ENTITY_TREASURY_CHEST && e->kind != ENTITY_ALTAR && e->damage > 0;
}

// The damage the creatures beside (x, y) deal in the next spent turn.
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

// A new game of `seed` begun in the player's folder, its recording with it.
static bool begin(unsigned seed) {
    struct start_options options = {};
    options.seeded = true;
    options.seed = seed;
    options.fresh = true;
    if (prepare_session(&options) >= 0) {
        fprintf(stderr, "brink_game: seed %u: the session could not be prepared\n", seed);
        return false;
    }
    start_session(&options);
    return true;
}

// Saved as it stands, with the step that ends it told.
static int keep(unsigned seed, int dx, int dy) {
    char why[FILE_PROBLEM_SIZE];
    if (!keep_game(why)) {
        fprintf(stderr, "brink_game: seed %u: %s\n", seed, why);
        return 1;
    }
    const struct game *g = game_state();
    printf("seed %u, hero %s, turn %u, step %d %d\n", seed, g->player_name, g->turn, dx, dy);
    fflush(stdout); // before a child's _exit
    return 0;
}

static int play_to_death(unsigned seed) {
    if (!begin(seed)) return 1;
    for (const char *p = death_hero; *p; p++)
        give(COMMAND_NAME_LETTER, 0, 0, *p);
    give(COMMAND_NAME_DONE);
    const struct game *g = game_state();
    for (int n = 0; n < DEATH_COMMAND_LIMIT; n++) {
        if (ui_mode != UI_PLAY) {
            fprintf(stderr, "brink_game: seed %u: mode %d after %d commands\n", seed, ui_mode, n);
            return 1;
        }
        const int blows = blows_beside(g->player_x, g->player_y);
        const bool regains = (g->turn + 1) % REGENERATION_PERIOD == 0 && g->hp < g->max_hp;
        if (blows > 0 && g->hp + (regains ? 1 : 0) <= blows) return keep(seed, 0, 0);
        int dx = 0, dy = 0;
        if (blows > 0 || !step_to_creature(&dx, &dy))
            give(COMMAND_WAIT);
        else
            give(COMMAND_STEP, dx, dy);
    }
    fprintf(stderr, "brink_game: seed %u: no brink of death in %d commands\n", seed,
            DEATH_COMMAND_LIMIT);
    return 1;
}

// The altar on one of the four sides of the hero, by (dx, dy).
static bool altar_beside(int *dx, int *dy) {
    const struct game *g = game_state();
    const struct level *level = current_level();
    for (const auto &s : sides) {
        const int e = cell_at(level, g->player_x + s[0], g->player_y + s[1])->entity;
        if (e >= 0 && level->entities[e].kind == ENTITY_ALTAR) {
            *dx = s[0];
            *dy = s[1];
            return true;
        }
    }
    return false;
}

// The driver's game of `seed`, to the brink of victory: 0, or 1 when it ended otherwise.
static int play_to_victory(unsigned seed) {
    if (!begin(seed)) return 1;
    static struct quest_driver d;
    driver_init(&d, seed, false);
    while (d.keys < VICTORY_KEY_LIMIT) {
        const struct game *g = game_state();
        int dx, dy;
        if (ui_mode == UI_PLAY && g->current_level == 0 &&
            find_inventory_kind(ITEM_HEART_OF_BAPHOMET) >= 0 && altar_beside(&dx, &dy)) {
            session_note_events(take_game_events());
            return keep(seed, dx, dy);
        }
        const uint32_t now = SDL_GetTicks();
        update_play(now);
        set_message_time(now);
        if (driver_act(&d) != DRIVER_PLAYING || d.broken[0]) {
            fprintf(stderr,
                    "brink_game: seed %u: the driver's game ended otherwise after %ld "
                    "keys%s%s\n",
                    seed, d.keys, d.broken[0] ? ": " : "", d.broken);
            return 1;
        }
    }
    fprintf(stderr, "brink_game: seed %u: no brink of victory in %d keys\n", seed,
            VICTORY_KEY_LIMIT);
    return 1;
}

// Each seed's game in a child of its own, which leaves its files only when it got there (the
// folder of a game that did not is set anew by the next one's --new).
static int first_victory_from(unsigned seed) {
    for (unsigned k = 0; k < VICTORY_SEEDS; k++) {
        const unsigned s = seed + k;
        const pid_t child = fork();
        if (child < 0) {
            perror("brink_game: fork");
            return 1;
        }
        if (child == 0) _exit(play_to_victory(s));
        int status = 0;
        if (waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            return 0;
    }
    fprintf(stderr, "brink_game: no brink of victory in the %d seeds from %u\n", VICTORY_SEEDS,
            seed);
    return 1;
}

int main(int argc, char **argv) {
    const bool death = argc > 1 && strcmp(argv[1], "death") == 0;
    const bool victory = argc > 1 && strcmp(argv[1], "victory") == 0;
    unsigned seed = 1;
    bool sound = (death || victory) && argc <= 3;
    if (sound && argc == 3) {
        char *end = nullptr;
        const unsigned long asked = strtoul(argv[2], &end, 10);
        sound = argv[2][0] && !*end && asked <= 0xffffffffUL;
        seed = (unsigned)asked;
    }
    if (!sound) {
        fprintf(stderr, "usage: brink_game death|victory [SEED]   (SEED a whole number below "
                        "2^32)\n");
        return 2;
    }
    return death ? play_to_death(seed) : first_victory_from(seed);
}
