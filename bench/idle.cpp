// CPU the game uses while the player does nothing, as a share of one core (every thread of the
// process, the GL driver's included), over 10 s each: at the name entry, in play with an empty
// log, and during a flash; for the resting frame loop and, in the same run, for today's loop,
// which draws without pause. The goal at rest is at most 2 % of one core.
#include <string.h>
#include <time.h>

#include "game/game_state.h"
#include "game/message_log.h"
#include "gl_window.h"
#include "session/session.h"
#include "ui/platform/gl_api.h"
#include "ui/shell.h"
#include "ui/views/effects.h"
#include "world/level_gen.h"

static const double SECONDS = 10.0;

static double cpu_seconds(void) {
    struct timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

static void empty_log(void) {
    for (auto &entry : message_log) {
        free(entry.text);
        entry.text = nullptr;
        entry.expires_at = 0;
    }
}

enum scene { AT_NAME_ENTRY, IN_PLAY, DURING_A_FLASH, SCENE_COUNT };
static const char *const scene_names[SCENE_COUNT] = {"at the name entry", "in play, empty log",
                                                     "during a flash"};

static void set_scene(enum scene scene) {
    srand(1);
    new_game();
    empty_log();
    ui_mode = scene == AT_NAME_ENTRY ? UI_NAME_ENTRY : UI_PLAY;
    flash_until = 0;
}

// A flash is three seconds; it is begun again before it ends, so that one runs throughout.
static void keep_flashing(enum scene scene) {
    if (scene == DURING_A_FLASH && flash_until < SDL_GetTicks() + 100)
        start_effects(GAME_EVENT_FLASH, SDL_GetTicks());
}

// Today's loop: draws without pause and takes whatever event comes, one a frame.
static void run_busy_iteration(SDL_Window *window) {
    SDL_Event event;
    run_frame_at(SDL_GetTicks(), SDL_PollEvent(&event) ? &event : nullptr);
    SDL_GL_SwapWindow(window);
}

struct measure {
    double share; // of one core
    double frames_per_second;
};

static struct measure run_today(SDL_Window *window, enum scene scene) {
    set_scene(scene);
    SDL_GL_SetSwapInterval(0); // as today's start-up left it
    double start = bench_seconds(), cpu = cpu_seconds();
    long frames = 0;
    while (bench_seconds() - start < SECONDS) {
        keep_flashing(scene);
        run_busy_iteration(window);
        frames++;
    }
    double wall = bench_seconds() - start;
    return {(cpu_seconds() - cpu) / wall, frames / wall};
}

static struct measure run_resting(SDL_Window *window, enum scene scene) {
    set_scene(scene);
    struct frame_loop loop;
    start_frame_loop(&loop, window);
    double start = bench_seconds(), cpu = cpu_seconds();
    while (bench_seconds() - start < SECONDS) {
        keep_flashing(scene);
        run_loop_iteration(&loop);
    }
    double wall = bench_seconds() - start;
    return {(cpu_seconds() - cpu) / wall, loop.frames / wall};
}

int main(int argc, char **argv) {
    (void)argc;
    (void)argv;
    SDL_Window *window = open_bare_window();
    set_up_game_gl();
    load_framebuffer_functions();
    printf("idle: renderer %s (SDL video driver %s), %.0f s each\n", gl_renderer(),
           SDL_GetCurrentVideoDriver(), SECONDS);
    int status = 0;
    for (int s = 0; s < SCENE_COUNT; s++) {
        struct measure today = run_today(window, (enum scene)s);
        struct measure resting = run_resting(window, (enum scene)s);
        printf("idle: %-19s today's loop %6.1f %% of a core (%5.0f frames/s), resting loop "
               "%5.1f %% (%5.1f frames/s): %.3f of today's\n",
               scene_names[s], 100 * today.share, today.frames_per_second, 100 * resting.share,
               resting.frames_per_second, resting.share / today.share);
        if (s != DURING_A_FLASH && resting.share > 0.02) status = 1;
    }
    if (status) printf("idle: above the goal of 2 %% of one core at rest\n");
    SDL_Quit();
    return status;
}
