// The CPU the program uses while the victory flash (3 s) and the shake (2 s) run, as the frame
// loop paces them, against the way they were paced before (a frame at every display frame,
// 16 ms apart) in the same run, and against the floor of the still game (nothing drawn). The
// GL driver's threads count: the figure is the process's CPU time over the wall time.
#include <string.h>
#include <time.h>

#include "gl_window.h"
#include "ui/frame_clock.h"
#include "ui/platform/display.h"
#include "ui/views/effects.h"

enum { DISPLAY_MS = 16, ROUNDS = 3 };

static SDL_Window *window;

static double cpu_seconds(void) {
    struct timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

static void draw(uint32_t now) {
    SDL_Event event;
    SDL_PollEvent(&event);
    begin_picture(0, WINDOW_WIDTH, WINDOW_HEIGHT);
    run_frame_at(now, nullptr);
    show_picture(0, WINDOW_WIDTH, WINDOW_HEIGHT);
    SDL_GL_SwapWindow(window);
    glFinish();
}

// Runs the effect from now until it has ended and its still frame is drawn; paced by the frame
// clock (`clocked`) or a frame every DISPLAY_MS. Gives the share of a core used, and the frames.
static double run_effect(bool flash, bool clocked, int *frames) {
    uint32_t start = SDL_GetTicks();
    start_effects(flash ? GAME_EVENT_FLASH : GAME_EVENT_SHAKE, start);
    const uint32_t end = flash ? flash_until : shake_until;
    struct frame_clock clock;
    memset(&clock, 0, sizeof clock);
    clock.frame_ms = DISPLAY_MS;
    *frames = 0;
    const double cpu0 = cpu_seconds(), wall0 = bench_seconds();
    for (;;) {
        uint32_t now = SDL_GetTicks();
        if ((int32_t)(now - end) > 2 * DISPLAY_MS) break;
        uint32_t rest = clocked ? rest_ms(&clock, false, now)
                                : (*frames && now - clock.last_frame < DISPLAY_MS
                                       ? DISPLAY_MS - (now - clock.last_frame)
                                       : 0);
        if (rest) {
            SDL_Delay(rest);
            continue;
        }
        draw(now);
        note_frame(&clock, now, false);
        ++*frames;
    }
    return (cpu_seconds() - cpu0) / (bench_seconds() - wall0);
}

static double still_loop(uint32_t ms) {
    const double cpu0 = cpu_seconds(), wall0 = bench_seconds();
    SDL_Delay(ms);
    return (cpu_seconds() - cpu0) / (bench_seconds() - wall0);
}

int main(int argc, char **argv) {
    (void)argc;
    (void)argv;
    window = open_bare_window();
    set_up_game_gl();
    start_play();
    for (int f = 0; f < 30; f++)
        draw(SDL_GetTicks());
    printf("animation: renderer %s\n", gl_renderer());
    for (bool flash : {true, false}) {
        double before[ROUNDS], now[ROUNDS];
        int frames_before = 0, frames_now = 0;
        for (int r = 0; r < ROUNDS; r++) {
            before[r] = run_effect(flash, false, &frames_before);
            now[r] = run_effect(flash, true, &frames_now);
        }
        double b = median_of(before, ROUNDS), n = median_of(now, ROUNDS);
        printf("animation: %s: %.0f %% of a core in %d frames (every %d ms before: %.0f %% in %d "
               "frames); now / before = %.2f (at most 0.5)\n",
               flash ? "flash" : "shake", n * 100, frames_now, DISPLAY_MS, b * 100, frames_before,
               n / b);
    }
    printf("animation: floor, the still game: %.1f %% of a core\n", still_loop(1000) * 100);
    SDL_Quit();
    return 0;
}
