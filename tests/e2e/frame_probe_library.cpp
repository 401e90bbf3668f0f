// Preloaded into the real program (LD_PRELOAD) by bench/autosave_outside.sh: types the wait key
// ASH_PROBE_KEYS times, one at a time (SDL_PushEvent, as the display's events arrive), each
// ASH_PROBE_GAP_MS after the frame that showed the one before, then closes the window. Each key
// is timed from its push to the end of the swap of the frame that took it, and from the moment
// the frame took it (the event's poll) to that swap. A key whose frame started an autosave is
// told by the save writer being put below every other thread (pthread_setschedparam with
// SCHED_IDLE) before the next key is taken, during its frame or after its swap. Writes a line a key
// into the file ASH_FRAME_PROBE: "saving latency_ms frame_ms" (saving 1 or 0). Nothing of the game
// is read or changed.
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

namespace {

enum { SETTLE_MS = 1500, SHOWN_LIMIT_MS = 5000, KEY_LIMIT = 100000 };

struct key_time {
    double pushed, taken, shown;
    bool saving;
};

// Plain arrays and atomics: set up before any constructor runs, this one's too.
key_time keys[KEY_LIMIT];
int key_count;
std::atomic<int> pushed{0}; // keys pushed
std::atomic<int> taken{0};  // keys a frame took
std::atomic<int> shown{0};  // keys whose frame was swapped
std::atomic<bool> swapped_once{false};

double seconds(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

template <typename F> F real(const char *name) {
    return (F)dlsym(RTLD_NEXT, name);
}

int env_number(const char *name, int fallback) {
    const char *v = getenv(name);
    return v && atoi(v) > 0 ? atoi(v) : fallback;
}

void write_report(void) {
    const char *path = getenv("ASH_FRAME_PROBE");
    FILE *f = path ? fopen(path, "w") : nullptr;
    if (!f) return;
    for (int k = 0; k < shown.load(); k++)
        fprintf(f, "%d %.4f %.4f\n", keys[k].saving ? 1 : 0, (keys[k].shown - keys[k].pushed) * 1e3,
                (keys[k].shown - keys[k].taken) * 1e3);
    fclose(f);
}

void *type_keys(void *) {
    const int count = key_count, gap_ms = env_number("ASH_PROBE_GAP_MS", 5);
    while (!swapped_once.load())
        usleep(10000);
    usleep(SETTLE_MS * 1000);
    auto push = real<int (*)(SDL_Event *)>("SDL_PushEvent");
    for (int k = 0; k < count; k++) {
        usleep((useconds_t)gap_ms * 1000);
        SDL_Event key;
        SDL_zero(key);
        key.type = SDL_KEYDOWN;
        key.key.state = SDL_PRESSED;
        key.key.keysym.sym = SDLK_PERIOD;
        key.key.keysym.scancode = SDL_SCANCODE_PERIOD;
        keys[k].pushed = seconds();
        pushed.store(k + 1);
        push(&key);
        const double give_up = seconds() + SHOWN_LIMIT_MS * 1e-3;
        while (shown.load() <= k && seconds() < give_up)
            usleep(200);
        if (shown.load() <= k) break; // the game took no more keys: report what was shown
    }
    usleep(200000); // the last key's save, if any, told
    write_report();
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    push(&quit);
    return nullptr;
}

// A wait key of this probe's, taken by the frame loop now.
void note_taken(const SDL_Event *event) {
    if (event->type != SDL_KEYDOWN || event->key.keysym.sym != SDLK_PERIOD) return;
    const int k = taken.load();
    if (k >= pushed.load()) return;
    keys[k].taken = seconds();
    taken.store(k + 1);
}

__attribute__((constructor)) void start_probe(void) {
    if (!getenv("ASH_FRAME_PROBE")) return;
    key_count = env_number("ASH_PROBE_KEYS", 1000);
    if (key_count > KEY_LIMIT) key_count = KEY_LIMIT;
    pthread_t typist;
    pthread_create(&typist, nullptr, type_keys, nullptr);
    pthread_detach(typist);
}

} // namespace

extern "C" int SDL_PollEvent(SDL_Event *event) {
    static auto call = real<int (*)(SDL_Event *)>("SDL_PollEvent");
    const int got = call(event);
    if (got && event) note_taken(event);
    return got;
}

extern "C" int SDL_WaitEventTimeout(SDL_Event *event, int timeout) {
    static auto call = real<int (*)(SDL_Event *, int)>("SDL_WaitEventTimeout");
    const int got = call(event, timeout);
    if (got && event) note_taken(event);
    return got;
}

extern "C" void SDL_GL_SwapWindow(SDL_Window *window) {
    static auto call = real<void (*)(SDL_Window *)>("SDL_GL_SwapWindow");
    call(window);
    swapped_once.store(true);
    const int k = shown.load();
    if (k < taken.load()) {
        keys[k].shown = seconds();
        shown.store(k + 1);
    }
}

// The save writer put in the idle class: an autosave begins, after the swap of the key's frame.
extern "C" int pthread_setschedparam(pthread_t thread, int policy, const struct sched_param *p) {
    static auto call =
        real<int (*)(pthread_t, int, const struct sched_param *)>("pthread_setschedparam");
    const int k = taken.load(); // during the key's frame or after its swap: the last taken
    if (policy == SCHED_IDLE && k > 0) keys[k - 1].saving = true;
    return call(thread, policy, p);
}
