#include "ui/shell.h"

#include <SDL2/SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "core/errors.h"
#include "core/paths.h"
#include "game/game_state.h"
#include "game/turns.h"
#include "ui/gl_api.h"
#include "ui/layout.h"
#include "ui/log_view.h"
#include "ui/map_view.h"
#include "ui/render.h"
#include "ui/screens.h"
#include "ui/session.h"
#include "ui/side_panel.h"
#include "world/level_gen.h"

// Without DISPLAY, SDL quietly falls back to a driver that shows nothing; unless the user chose
// that driver, the game would run invisibly.
static void require_display(void) {
    const char *driver = SDL_GetCurrentVideoDriver();
    if (getenv("SDL_VIDEODRIVER") || !driver) return;
    if (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0)
        fatal_error("No display available: SDL found no screen for the window and fell back to its "
                    "\"%s\" video driver (DISPLAY is %s)",
                    driver, getenv("DISPLAY") ? getenv("DISPLAY") : "not set");
}

static SDL_Window *start_up(const struct start_options *options) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); // SIGINT and SIGTERM end the game with a save
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) != 0) {
        const char *why = SDL_GetError();
        if (!getenv("SDL_VIDEODRIVER") && !getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY"))
            fatal_error("No display available: %s", why);
        fatal_error("SDL could not start: %s", why);
    }
    require_display();
    SDL_Window *window =
        SDL_CreateWindow(window_title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                         WINDOW_WIDTH, WINDOW_HEIGHT, SDL_WINDOW_OPENGL);
    if (!window) fatal_error("The window could not be opened: %s", SDL_GetError());
    if (!SDL_GL_CreateContext(window))
        fatal_error("No OpenGL context could be had: %s", SDL_GetError());
    SDL_GL_SetSwapInterval(0); // refused under some X servers; frames are uncapped either way
    if (const char *missing = load_gl_functions())
        fatal_error("OpenGL 2.0 is needed, but %s is missing: %s", missing, SDL_GetError());

    set_up_gl_state();

    start_session(options);
    printf("sizeof(struct game) == %.2fMB\n", sizeof(struct game) / (1024.0 * 1024.0));
    fflush(stdout);
    return window;
}

void set_up_gl_state(void) {
    glViewport(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT);
    glClearColor(0.03f, 0.03f, 0.03f, 1.0f); // the glyph shader's background grey
    font_program = compile_program(vertex_source, glyph_fragment_source);
    image_program = compile_program(vertex_source, image_fragment_source);
    font_texture = load_texture(data_path(atlas_path), GL_R8, GL_NEAREST);
    glEnable(GL_TEXTURE_2D);
    set_pixel_projection();
}

void draw_frame_at(uint32_t now) {
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram_(font_program);
    glUniform1i_(glGetUniformLocation_(font_program, "u_time"), (GLint)now);
    glBindTexture(GL_TEXTURE_2D, font_texture);
    draw_map_at(MAP_VIEW_X, MAP_VIEW_Y, CELL_SIZE, MAP_VIEW_COLUMNS, MAP_VIEW_ROWS, now);
    draw_messages_at(now);
    draw_side_panel();

    // The modal screens draw light grey glyphs whatever the panel left bound.
    glColor3f(0.9f, 0.9f, 0.9f);
    glUseProgram_(font_program);
    glBindTexture(GL_TEXTURE_2D, font_texture);
}

void draw_frame(void) {
    draw_frame_at(SDL_GetTicks());
}

void handle_frame_event(const SDL_Event *event) {
    if (handle_modal_input(event) == 0) handle_play_input(event);
}

static void run_frame(SDL_Window *window) {
    draw_frame();
    SDL_Event event;
    memset(&event, 0, sizeof event);
    if (SDL_PollEvent(&event) && event.type == SDL_QUIT) quit_requested = 1;
    handle_frame_event(&event);
    watch_session();
    SDL_GL_SwapWindow(window);
}

int run_game(const struct start_options *options) {
    const int refused = prepare_session(options);
    if (refused >= 0) return refused;
    SDL_Window *window = start_up(options);
    do {
        while (!quit_requested) {
            if (exit_signal_caught())
                quit_requested = 1; // SIGTERM, SIGINT, SIGHUP: a quit
            else
                run_frame(window);
        }
    } while (!end_session()); // a failed save asks again whether to quit
    SDL_Quit();
    return 0;
}
