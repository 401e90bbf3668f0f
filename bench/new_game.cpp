// new_game against the libraries' own share of it: for the same three templates, decoding
// each image, building its tile set and generating a map, plus one clear of the game record.
// Prints the ratio; what lies above 1 is the game's own work (terrain, arena, placements).

#include <stb_herringbone_wang_tile.h>
#include <stb_image.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <algorithm>

#include "core/paths.h"
#include "game/game_state.h"
#include "world/level_gen.h"

enum { ROUNDS = 15, GAMES_PER_ROUND = 40 };

static const char *const template_files[LEVEL_COUNT] = {
    "data/woods.png",
    "data/sand_tunnels.png",
    "data/template_rooms_limit_connectivity.png",
};

static double now_seconds(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

static char paths[LEVEL_COUNT][2048];
static unsigned char map[MAP_WIDTH * MAP_HEIGHT * 3];

static void library_work(void) {
    memset(game_state(), 0, sizeof(struct game));
    for (int i = 0; i < LEVEL_COUNT; i++) {
        int w, h;
        unsigned char *pixels = stbi_load(paths[i], &w, &h, nullptr, 3);
        if (!pixels) {
            fprintf(stderr, "bench_new_game: %s: %s\n", paths[i], stbi_failure_reason());
            exit(1);
        }
        stbhw_tileset tileset;
        stbhw_build_tileset_from_image(&tileset, pixels, w * 3, w, h);
        stbhw_generate_image(&tileset, nullptr, map, MAP_WIDTH * 3, MAP_WIDTH, MAP_HEIGHT);
        stbhw_free_tileset(&tileset);
        stbi_image_free(pixels);
    }
}

// Seconds per call of each, the medians of rounds taken in turn so that both see the same
// state of the machine.
static void time_both(double *libraries, double *game) {
    double library_rounds[ROUNDS], game_rounds[ROUNDS];
    for (int r = 0; r < ROUNDS; r++) {
        double start = now_seconds();
        for (int g = 0; g < GAMES_PER_ROUND; g++)
            library_work();
        double middle = now_seconds();
        for (int g = 0; g < GAMES_PER_ROUND; g++)
            new_game();
        library_rounds[r] = (middle - start) / GAMES_PER_ROUND;
        game_rounds[r] = (now_seconds() - middle) / GAMES_PER_ROUND;
    }
    std::sort(library_rounds, library_rounds + ROUNDS);
    std::sort(game_rounds, game_rounds + ROUNDS);
    *libraries = library_rounds[ROUNDS / 2];
    *game = game_rounds[ROUNDS / 2];
}

int main(void) {
    for (int i = 0; i < LEVEL_COUNT; i++)
        snprintf(paths[i], sizeof paths[i], "%s", data_path(template_files[i]));
    srand(1);
    library_work(); // warm the caches and the file system for both
    new_game();
    double libraries, game;
    time_both(&libraries, &game);
    printf("new_game: %.3f ms; libraries alone (3 x stbi_load + build + generate, one clear): "
           "%.3f ms; ratio %.2f\n",
           game * 1e3, libraries * 1e3, game / libraries);
    return 0;
}
