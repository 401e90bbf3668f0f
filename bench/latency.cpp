// A key's latency through the real frame loop, against its floor in the same run: a thread types
// the wait key at 10, 20 and 50 keys a second (SDL_PushEvent, as the display's events arrive)
// while the loop runs as in the game (start_frame_loop, run_loop_iteration), and each key is
// timed from its event to the end of the swap of the frame that shows it (the frame whose turn
// first counts it). The floor is a bare loop in the same window that rests in
// SDL_WaitEventTimeout as the game does and, for each key, draws the same number of glyph quads
// batched as the game batches them, and swaps: what the wake, the driver's drawing and the
// display's taking of the picture cost a key at the least. Each rate is typed to the game, then
// to the floor. Prints, for each rate, the median and the 99th percentile against one frame's
// drawing time plus 1 ms (the median of the loop's key frames) and against the floor's 99th
// percentile, the 99th percentiles of the wait before a key's frame began (no pace, no frame
// before it) and of the frame itself, and the swaps per key.
// The keys are typed first for WARM_UP_SECONDS to both loops, unmeasured: the first key of a run
// pays once for the first use of the code and data on a key's path (its figure is printed).
#include <pthread.h>
#include <time.h>

#include <atomic>
#include <vector>

#include "gl_window.h"

enum {
    RATES = 3,
    SECONDS_PER_RATE = 10,
    WARM_UP_SECONDS = 1,
    KEY_LIMIT = 500,
    GIVE_UP_SECONDS = 5, // after its keys' time, a loop that has not shown them all fails
};
static const int keys_a_second[RATES] = {10, 20, 50};

static double pushed_at[KEY_LIMIT];
static std::atomic<int> keys_pushed;
static int keys_to_push, push_gap_us;

// Sleeps until each key's moment (no spinning: the typist takes no core from the frames) and
// pushes it.
static void *type_keys(void *) {
    struct timespec due;
    clock_gettime(CLOCK_MONOTONIC, &due);
    for (int k = 0; k < keys_to_push; k++) {
        due.tv_nsec += (long)push_gap_us * 1000;
        while (due.tv_nsec >= 1000000000L) {
            due.tv_nsec -= 1000000000L;
            due.tv_sec++;
        }
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) != 0) {}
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

// One loop's figures at one rate, in seconds.
struct key_figures {
    std::vector<double> latency; // each key's, from its event to its frame's swap
    std::vector<double> waited;  // each key's, from its event to the start of its frame
    std::vector<double> frame;   // each key frame's, from its start to its swap
    int swaps;
};

static void start_typing(int rate, int seconds, pthread_t *typist) {
    keys_to_push = std::min((int)KEY_LIMIT, rate * seconds);
    push_gap_us = 1000000 / rate;
    keys_pushed.store(0);
    pthread_create(typist, nullptr, type_keys, nullptr);
}

static void note_key(struct key_figures *f, int key, double start, double end) {
    f->latency.push_back(end - pushed_at[key]);
    f->waited.push_back(std::max(0.0, start - pushed_at[key]));
    f->frame.push_back(end - start);
}

// The game's loop at `rate` keys a second for `seconds`. False when it did not show every key.
static bool type_to_game(struct frame_loop *loop, int rate, int seconds, struct key_figures *f) {
    struct game *g = game_state();
    // Settle: the frames due now (the first picture, the log's lines) drawn and gone.
    for (int k = 0; k < 20; k++)
        run_loop_iteration(loop);
    const uint32_t first_turn = g->turn, first_frames = loop->frames;
    pthread_t typist;
    start_typing(rate, seconds, &typist);
    int shown = 0;
    const double give_up = bench_seconds() + seconds + GIVE_UP_SECONDS;
    while (shown < keys_to_push && bench_seconds() < give_up) {
        g->hp = g->max_hp; // the creatures never end the run
        const uint32_t frames = loop->frames;
        const double start = bench_seconds();
        run_loop_iteration(loop);
        if (loop->frames == frames) continue;
        const double end = bench_seconds();
        const int now_shown = (int)(g->turn - first_turn);
        for (; shown < now_shown && shown < keys_to_push; shown++)
            note_key(f, shown, start, end);
    }
    pthread_join(typist, nullptr);
    f->swaps = (int)(loop->frames - first_frames);
    return shown == keys_to_push;
}

// The floor at `rate` keys a second for `seconds`: for each key, the clear, `quads` glyph quads
// and the swap. False when it did not show every key.
static bool type_to_floor(SDL_Window *window, int quads, int rate, int seconds,
                          struct key_figures *f) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {}
    pthread_t typist;
    start_typing(rate, seconds, &typist);
    int shown = 0;
    f->swaps = 0;
    const double give_up = bench_seconds() + seconds + GIVE_UP_SECONDS;
    while (shown < keys_to_push && bench_seconds() < give_up) {
        if (!SDL_WaitEventTimeout(&event, REST_LIMIT_MS) || event.type != SDL_KEYDOWN) continue;
        const double start = bench_seconds();
        glClear(GL_COLOR_BUFFER_BIT);
        draw_bare_quads(quads);
        SDL_GL_SwapWindow(window);
        f->swaps++;
        note_key(f, shown++, start, bench_seconds());
    }
    pthread_join(typist, nullptr);
    return shown == keys_to_push;
}

static int failed(const char *what, int rate) {
    fprintf(stderr, "latency: %s did not show all %d keys at %d a second\n", what, keys_to_push,
            rate);
    return 1;
}

// A rate's line of figures for `who` ("" for the game), ending in `tail`: its 99th percentile.
static double print_figures(int rate, const char *who, const struct key_figures *f,
                            const char *tail) {
    const double p99 = percentile(f->latency, 0.99), frame = percentile(f->frame, 0.5);
    printf("latency: %2d keys/s: %skey to its swap median %.2f ms, 99th percentile %.2f ms; a "
           "frame's drawing %.2f ms; 99th percentile / (frame + 1 ms) = %.2f; 99th percentile "
           "before its frame began %.2f ms, of the frame %.2f ms%s\n",
           rate, who, percentile(f->latency, 0.5) * 1e3, p99 * 1e3, frame * 1e3,
           p99 / (frame + 1e-3), percentile(f->waited, 0.99) * 1e3,
           percentile(f->frame, 0.99) * 1e3, tail);
    return p99;
}

int main(void) {
    SDL_Window *window = open_bare_window();
    set_up_game_gl();
    start_play();
    const int quads = quads_per_frame();
    struct frame_loop loop;
    start_frame_loop(&loop, window);
    printf("latency: renderer %s (SDL video driver %s), swap interval %d, floor of %d quads\n",
           gl_renderer(), SDL_GetCurrentVideoDriver(), SDL_GL_GetSwapInterval(), quads);

    struct key_figures warm_game, warm_floor;
    if (!type_to_game(&loop, 20, WARM_UP_SECONDS, &warm_game)) return failed("the game", 20);
    if (!type_to_floor(window, quads, 20, WARM_UP_SECONDS, &warm_floor))
        return failed("the floor", 20);
    printf("latency: the run's first key (warm-up, unmeasured): %.2f ms in the game (waited "
           "%.2f ms), %.2f ms in the floor\n",
           warm_game.latency[0] * 1e3, warm_game.waited[0] * 1e3, warm_floor.latency[0] * 1e3);

    for (int r = 0; r < RATES; r++) {
        const int rate = keys_a_second[r];
        struct key_figures game, floor;
        if (!type_to_game(&loop, rate, SECONDS_PER_RATE, &game)) return failed("the game", rate);
        if (!type_to_floor(window, quads, rate, SECONDS_PER_RATE, &floor))
            return failed("the floor", rate);
        char swaps[64];
        snprintf(swaps, sizeof swaps, "; %.2f swaps a key (%d keys)",
                 (double)game.swaps / keys_to_push, keys_to_push);
        const double p99 = print_figures(rate, "", &game, swaps);
        const double floor99 = print_figures(rate, "the floor: ", &floor, "");
        printf("latency: %2d keys/s: the game's 99th percentile / the floor's = %.2f\n", rate,
               p99 / floor99);
    }
    SDL_Quit();
    return 0;
}
