// The window and GL state of the game's start-up, for the benchmarks that draw. Without a
// display (no DISPLAY and no SDL_VIDEODRIVER) SDL's offscreen driver is used.
#pragma once

#include <SDL2/SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "core/paths.h"
#include "game/game_state.h"
#include "game/message_log.h"
#include "play/dispatch.h"
#include "ui/platform/gl_api.h"
#include "ui/shell.h"
#include "ui/views/layout.h"
#include "ui/views/log_view.h"
#include "ui/views/map_view.h"
#include "ui/views/render.h"
#include "ui/views/side_panel.h"
#include "world/level_gen.h"

#include <algorithm>

inline double bench_seconds(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

inline void choose_video_driver(void) {
    if (!getenv("DISPLAY") && !getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

// SDL, a window of w x h (the picture's size unless told) and its GL context, swap interval 0;
// nothing of the game's.
inline SDL_Window *open_bare_window(int w = WINDOW_WIDTH, int h = WINDOW_HEIGHT) {
    choose_video_driver();
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        exit(1);
    }
    SDL_Window *window = SDL_CreateWindow(window_title, SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, w, h, SDL_WINDOW_OPENGL);
    if (!window || !SDL_GL_CreateContext(window)) {
        fprintf(stderr, "no window or GL context: %s\n", SDL_GetError());
        exit(1);
    }
    SDL_GL_SetSwapInterval(0);
    return window;
}

// The rest of the shell's start-up: entry points, viewport, programs, atlas, projection.
inline void set_up_game_gl(void) {
    if (const char *missing = load_gl_functions()) {
        fprintf(stderr, "missing GL entry point %s\n", missing);
        exit(1);
    }
    set_up_gl_state();
}

// The frame loop's body, step for step.
inline void game_frame(SDL_Window *window) {
    SDL_Event event;
    SDL_PollEvent(&event); // the bench's window gets no input: a frame without an event
    run_frame_at(SDL_GetTicks(), nullptr);
    SDL_GL_SwapWindow(window);
}

inline const char *gl_renderer(void) {
    const char *name = (const char *)glGetString(GL_RENDERER);
    return name ? name : "unknown";
}

inline double median_of(double *v, int n) {
    std::sort(v, v + n);
    return v[n / 2];
}

enum { KINDS_TIMED = 3 };

// The median seconds a frame of each of three kinds takes: `warm_up` frames of each first, then
// `rounds` rounds of `frames` frames of each in turn, so that all see the same state of the
// machine. Sets median[k].
inline void time_three_kinds(void (*const kinds[KINDS_TIMED])(void), int warm_up, int rounds,
                             int frames, double median[KINDS_TIMED]) {
    enum { ROUND_LIMIT = 64 };
    double times[KINDS_TIMED][ROUND_LIMIT];
    if (rounds > ROUND_LIMIT) rounds = ROUND_LIMIT;
    for (int f = 0; f < warm_up; f++)
        for (int k = 0; k < KINDS_TIMED; k++)
            kinds[k]();
    for (int r = 0; r < rounds; r++)
        for (int k = 0; k < KINDS_TIMED; k++) {
            glFinish();
            double start = bench_seconds();
            for (int f = 0; f < frames; f++)
                kinds[k]();
            glFinish();
            times[k][r] = (bench_seconds() - start) / frames;
        }
    for (int k = 0; k < KINDS_TIMED; k++)
        median[k] = median_of(times[k], rounds);
}

// A new game on seed 1, past the name entry, in play on level 0.
inline void start_play(void) {
    srand(1);
    new_game();
    struct command begin = {};
    begin.kind = COMMAND_NAME_DONE;
    give_command(&begin, SDL_GetTicks());
}

// Quads that a play frame draws: one per seen square of the view, the hero's marker, one per
// character of the log and the panel (newlines excepted), and the portrait.
inline int quads_per_frame(void) {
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

// As many glyph quads as a play frame, each with its colour, through the same program and
// atlas, in the current viewport, batched: what those quads cost at the least.
inline void draw_bare_quads(int quads) {
    glUseProgram_(font_program);
    glBindTexture(GL_TEXTURE_2D, font_texture);
    begin_quad_batch(); // drawn as the game draws its frame's quads
    for (int q = 0; q < quads; q++) {
        int x = (q % 80) * 16, y = (q / 80 % 45) * 16;
        glColor3f(0.5f, 0.6f, 0.7f);
        draw_quad(x, y, 16, 16, 0.0f, 0.25f, 0.0625f, 0.3125f);
    }
    end_quad_batch();
}
