// A frame in play that records its command (a write to the recording) against the same frame
// unrecorded, in alternating rounds of one run; and the write alone. Prints the ratio: 1.00
// means the recording costs no frame time one can see.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>

#include "game/recording.h"
#include "gl_window.h"
#include "session/recorder.h"
#include "ui/input/keys.h"
#include "world/level_gen.h"

enum { ROUNDS = 15, FRAMES_PER_ROUND = 200, WRITES = 20000 };

static SDL_Window *window;
static SDL_Event wait_key;

static double median(double *v, int n) {
    std::sort(v, v + n);
    return v[n / 2];
}

// Frames each with a wait key, as the loop runs them, the picture swapped onto the window.
static double frames(void) {
    glFinish();
    const double start = bench_seconds();
    for (int f = 0; f < FRAMES_PER_ROUND; f++) {
        run_frame_at(SDL_GetTicks(), &wait_key);
        game_state()->hp = game_state()->max_hp; // the hero outlives the benchmark
        SDL_GL_SwapWindow(window);
    }
    glFinish();
    return (bench_seconds() - start) / FRAMES_PER_ROUND;
}

int main(void) {
    char folder[] = "/tmp/ash-bench-recording.XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string player = std::string(folder) + "/";
    window = open_bare_window();
    set_up_game_gl();
    char why[512];
    if (!begin_recording(player.c_str(), 1, false, why, sizeof why)) {
        fprintf(stderr, "bench_recording: %s\n", why);
        return 1;
    }
    new_game();
    ui_mode = UI_PLAY;
    memset(&wait_key, 0, sizeof wait_key);
    wait_key.type = SDL_KEYDOWN;
    wait_key.key.keysym.sym = SDLK_KP_5;
    frames(); // warm up

    double with[ROUNDS], without[ROUNDS];
    for (int r = 0; r < ROUNDS; r++) {
        begin_recording(player.c_str(), 1, false, why, sizeof why);
        with[r] = frames();
        stop_recording();
        without[r] = frames();
    }
    begin_recording(player.c_str(), 1, false, why, sizeof why);
    const struct command wait = {COMMAND_WAIT, 0, 0, 0, 0};
    const double start = bench_seconds();
    for (int k = 0; k < WRITES; k++)
        record_command(TO_PLAY, &wait);
    const double write = (bench_seconds() - start) / WRITES;
    stop_recording();
    const double a = median(with, ROUNDS), b = median(without, ROUNDS);
    printf("recording: frame in play with its command recorded %.3f ms, without %.3f ms; "
           "one entry written %.2f us\n",
           a * 1e3, b * 1e3, write * 1e6);
    printf("recording: recorded / unrecorded frame = %.3f\n", a / b);
    SDL_Quit();
    return system(("rm -rf '" + std::string(folder) + "'").c_str()) == 0 ? 0 : 1;
}
