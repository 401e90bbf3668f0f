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
#include "ui/gl_api.h"
#include "ui/layout.h"
#include "ui/log_view.h"
#include "ui/map_view.h"
#include "ui/render.h"
#include "ui/shell.h"
#include "ui/side_panel.h"

inline double bench_seconds(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

inline void choose_video_driver(void) {
    if (!getenv("DISPLAY") && !getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

// SDL, the 1280 x 720 window and its GL context, swap interval 0; nothing of the game's.
inline SDL_Window *open_bare_window(void) {
    choose_video_driver();
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        exit(1);
    }
    SDL_Window *window =
        SDL_CreateWindow(window_title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                         WINDOW_WIDTH, WINDOW_HEIGHT, SDL_WINDOW_OPENGL);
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
