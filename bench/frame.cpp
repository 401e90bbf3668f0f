// The cost of one frame in play on level 0, against two floors measured in the same run:
// a bare frame that draws the same number of glyph quads, batched as the game batches them,
// with the same program and atlas (what those quads cost at the least), and a bare clear and
// swap.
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

    void (*const kinds[KINDS_TIMED])(void) = {play_frame, bare_quad_frame, clear_frame};
    double median[KINDS_TIMED];
    time_three_kinds(kinds, 50, ROUNDS, FRAMES_PER_ROUND, median);
    double game = median[0], quads = median[1], clear = median[2];
    printf("frame: renderer %s (SDL video driver %s)\n", gl_renderer(),
           SDL_GetCurrentVideoDriver());
    printf("frame: game frame in play on level 0: %.3f ms (%.0f frames/s)\n", game * 1e3,
           1.0 / game);
    printf("frame: bare frame of the same %d batched glyph quads: %.3f ms\n", bare_quads,
           quads * 1e3);
    printf("frame: bare clear and swap: %.3f ms\n", clear * 1e3);
    printf("frame: game / bare quads = %.2f, game / clear and swap = %.2f\n", game / quads,
           game / clear);
    SDL_Quit();
    return 0;
}
