// The cost of one frame in play on level 0, against two floors measured in the same run:
// a bare frame that draws the same number of immediate-mode glyph quads with the same
// program and atlas (what immediate mode costs at the least), and a bare clear and swap.
// Prints the figures as ratios, with the GL renderer that drew them.
#include <string.h>

#include <algorithm>

#include "game/game_state.h"
#include "game/message_log.h"
#include "gl_window.h"
#include "ui/input.h"
#include "world/level_gen.h"

enum { ROUNDS = 15, FRAMES_PER_ROUND = 200 };

static SDL_Window *window;

// Quads that a play frame draws: one per seen square of the view, the hero's marker, one per
// character of the log and the panel (newlines excepted), and the portrait.
static int quads_per_frame(void) {
    const struct game *g = game_state();
    const struct level *level = current_level();
    int quads = 0;
    for (int j = 0; j < 45; j++)
        for (int i = 0; i < 64; i++) {
            int x = g->player_x - 32 + i, y = g->player_y - 22 + j;
            if (!on_map(level, x, y)) continue;
            quads += (cell_at(level, x, y)->flags & CELL_SEEN) != 0;
        }
    quads += 1 + 45 * 16 + 1;
    for (int k = 0; k < MESSAGE_SLOTS && message_log[k].text; k++)
        quads += (int)strlen(message_log[k].text);
    return quads;
}

static int bare_quads;

static void play_frame(void) {
    game_frame(window);
}

// As many glyph quads, each with its colour, through the same program and atlas.
static void bare_quad_frame(void) {
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram_(font_program);
    glBindTexture(GL_TEXTURE_2D, font_texture);
    for (int q = 0; q < bare_quads; q++) {
        int x = (q % 80) * 16, y = (q / 80 % 45) * 16;
        glColor3f(0.5f, 0.6f, 0.7f);
        draw_quad(x, y, 16, 16, 0.0f, 0.25f, 0.0625f, 0.3125f);
    }
    SDL_GL_SwapWindow(window);
}

static void clear_frame(void) {
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
}

static double median(double *v, int n) {
    std::sort(v, v + n);
    return v[n / 2];
}

int main(int argc, char **argv) {
    (void)argc;
    (void)argv;
    window = open_bare_window();
    set_up_game_gl();
    srand(1);
    new_game();
    SDL_Event enter;
    memset(&enter, 0, sizeof enter);
    enter.type = SDL_KEYDOWN;
    enter.key.keysym.sym = SDLK_RETURN; // past the name entry, into play
    if (handle_modal_input(&enter) == 0) handle_play_input(&enter);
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
    double game = median(times[0], ROUNDS), quads = median(times[1], ROUNDS),
           clear = median(times[2], ROUNDS);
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
