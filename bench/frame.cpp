// The cost of one frame in play on level 0, against two floors measured in the same run:
// a bare frame that draws the same number of immediate-mode glyph quads with the same
// program and atlas (what immediate mode costs at the least), and a bare clear and swap.
// Prints the figures as ratios, with the GL renderer that drew them.
#include <string.h>

#include <algorithm>

#include "gl_window.h"

enum { ROUNDS = 15, FRAMES_PER_ROUND = 200 };

static SDL_Window *window;
static int bare_quads;

static void play_frame(void) {
    game_frame(window);
}

static void bare_quad_frame(void) {
    glClear(GL_COLOR_BUFFER_BIT);
    draw_bare_quads(bare_quads);
    SDL_GL_SwapWindow(window);
}

static void clear_frame(void) {
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
}

int main(int argc, char **argv) {
    (void)argc;
    (void)argv;
    window = open_bare_window();
    set_up_game_gl();
    start_play();
    bare_quads = quads_per_frame();

    void (*const kinds[3])(void) = {play_frame, bare_quad_frame, clear_frame};
    double times[3][ROUNDS];
    for (int f = 0; f < 50; f++)
        for (auto kind : kinds)
            kind();
    // Rounds of each in turn, so that all three see the same state of the machine.
    for (int r = 0; r < ROUNDS; r++)
        for (int k = 0; k < 3; k++) {
            glFinish();
            double start = bench_seconds();
            for (int f = 0; f < FRAMES_PER_ROUND; f++)
                kinds[k]();
            glFinish();
            times[k][r] = (bench_seconds() - start) / FRAMES_PER_ROUND;
        }
    double game = median_of(times[0], ROUNDS), quads = median_of(times[1], ROUNDS),
           clear = median_of(times[2], ROUNDS);
    printf("frame: renderer %s (SDL video driver %s)\n", gl_renderer(),
           SDL_GetCurrentVideoDriver());
    printf("frame: game frame in play on level 0: %.3f ms (%.0f frames/s)\n", game * 1e3,
           1.0 / game);
    printf("frame: bare frame of the same %d immediate-mode quads: %.3f ms\n", bare_quads,
           quads * 1e3);
    printf("frame: bare clear and swap: %.3f ms\n", clear * 1e3);
    printf("frame: game / bare quads = %.2f, game / clear and swap = %.2f\n", game / quads,
           game / clear);
    SDL_Quit();
    return 0;
}
