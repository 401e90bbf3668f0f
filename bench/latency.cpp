// A key's latency through the real frame loop: a thread types the wait key at 10, 20 and 50 keys
// a second (SDL_PushEvent, as the display's events arrive) while the loop runs as in the game
// (start_frame_loop, run_loop_iteration), and each key is timed from its event to the end of
// the swap of the frame that shows it (the frame whose turn first counts it). Prints the median
// and the 99th percentile of each rate against one frame's drawing time plus 1 ms (the median
// of the loop's frames in the same run), how long the key waited before its frame began (the
// 99th percentile: no pace, no frame before it), and the swaps per key.
#include <pthread.h>

#include <atomic>
#include <vector>

#include "gl_window.h"

enum { RATES = 3, SECONDS_PER_RATE = 6, KEY_LIMIT = 400 };
static const int keys_a_second[RATES] = {10, 20, 50};

static double pushed_at[KEY_LIMIT];
static std::atomic<int> keys_pushed;
static int keys_to_push, push_gap_us;

static void *type_keys(void *) {
    const double start = bench_seconds();
    for (int k = 0; k < keys_to_push; k++) {
        const double due = start + (k + 1) * push_gap_us * 1e-6;
        while (bench_seconds() < due) {
            const double left = due - bench_seconds();
            if (left > 0) SDL_Delay(left > 0.002 ? (uint32_t)(left * 1e3) - 1 : 0);
        }
        SDL_Event key;
        memset(&key, 0, sizeof key);
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_PERIOD;
        pushed_at[k] = bench_seconds();
        SDL_PushEvent(&key);
        keys_pushed.store(k + 1);
    }
    return nullptr;
}

static double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    size_t at = (size_t)(p * (double)(v.size() - 1) + 0.5);
    return v[at];
}

int main(void) {
    SDL_Window *window = open_bare_window();
    set_up_game_gl();
    start_play();
    struct frame_loop loop;
    start_frame_loop(&loop, window);
    struct game *g = game_state();
    printf("latency: renderer %s (SDL video driver %s)\n", gl_renderer(),
           SDL_GetCurrentVideoDriver());
    int status = 0;
    for (int r = 0; r < RATES; r++) {
        // Settle: the frames due now (the first picture, the log's lines) drawn and gone.
        for (int k = 0; k < 20; k++)
            run_loop_iteration(&loop);
        keys_to_push = std::min((int)KEY_LIMIT, keys_a_second[r] * SECONDS_PER_RATE);
        push_gap_us = 1000000 / keys_a_second[r];
        keys_pushed.store(0);
        const uint32_t first_turn = g->turn, first_frames = loop.frames;
        std::vector<double> latency, frame_time, waited;
        pthread_t typist;
        pthread_create(&typist, nullptr, type_keys, nullptr);
        int shown = 0;
        const double give_up = bench_seconds() + SECONDS_PER_RATE + 5;
        while (shown < keys_to_push && bench_seconds() < give_up) {
            g->hp = g->max_hp; // the creatures never end the run
            const uint32_t frames = loop.frames;
            const double start = bench_seconds();
            run_loop_iteration(&loop);
            if (loop.frames == frames) continue;
            const double end = bench_seconds();
            frame_time.push_back(end - start);
            const int now_shown = (int)(g->turn - first_turn);
            for (; shown < now_shown && shown < keys_to_push; shown++) {
                latency.push_back(end - pushed_at[shown]);
                waited.push_back(std::max(0.0, start - pushed_at[shown]));
            }
        }
        pthread_join(typist, nullptr);
        if (shown < keys_to_push) {
            fprintf(stderr, "latency: %d of %d keys shown at %d a second\n", shown, keys_to_push,
                    keys_a_second[r]);
            return 1;
        }
        const double median = percentile(latency, 0.5), p99 = percentile(latency, 0.99);
        const double frame = percentile(frame_time, 0.5), wait99 = percentile(waited, 0.99);
        const int swaps = (int)(loop.frames - first_frames);
        printf("latency: %2d keys/s: key to its swap median %.2f ms, 99th percentile %.2f ms; a "
               "frame's drawing %.2f ms; 99th percentile / (frame + 1 ms) = %.2f; before its frame "
               "began, 99th percentile %.2f ms; %.2f swaps a key (%d keys)\n",
               keys_a_second[r], median * 1e3, p99 * 1e3, frame * 1e3, p99 / (frame + 1e-3),
               wait99 * 1e3, (double)swaps / keys_to_push, keys_to_push);
    }
    SDL_Quit();
    return status;
}
