#include "ui/replay_window.h"

#include <SDL2/SDL.h>
#include <stdio.h>

#include "game/game_state.h"
#include "play/dispatch.h"
#include "play/replay.h"
#include "ui/input/keys.h"
#include "ui/platform/display.h"
#include "ui/platform/video_start.h"
#include "ui/settings.h"
#include "ui/shell.h"
#include "ui/views/effects.h"
#include "ui/views/side_panel.h"

enum {
    SPEED_COUNT = 9,       // 1/4x to 64x, doubling
    NORMAL_SPEED = 2,      // 1x
    LONGEST_GAP_MS = 3000, // a longer pause of the player's is shortened to this, in replay time
    REPLAY_FRAME_MS = 16,
    // The most a frame spends applying entries: a recording of millions due at once still
    // answers its keys and its window's close button at once.
    REPLAY_WORK_MS = 8,
};
static const int quarters[SPEED_COUNT] = {1, 2, 4, 8, 16, 32, 64, 128, 256}; // the speed x4

struct viewer {
    struct replay replay;
    int speed; // index into speeds
    bool paused;
    bool step;  // '.': one command now
    bool done;  // Escape or the window closed
    double now; // replay time, ms
};

static void name_banner(const struct viewer *v) {
    if (v->replay.next >= v->replay.entries)
        snprintf(panel_banner, sizeof panel_banner, "REPLAY ended");
    else if (v->paused)
        snprintf(panel_banner, sizeof panel_banner, "REPLAY paused");
    else if (quarters[v->speed] < 4)
        snprintf(panel_banner, sizeof panel_banner, "REPLAY 1/%dx", (4 / quarters[v->speed]) % 10);
    else
        snprintf(panel_banner, sizeof panel_banner, "REPLAY %dx", (quarters[v->speed] / 4) % 100);
}

static void take_key(struct viewer *v, SDL_Window *window, const SDL_Event *event) {
    if (event->type == SDL_QUIT) v->done = true;
    switch (read_key(event, KEYS_OF_REPLAY).view) {
    case VIEW_REPLAY_END:
        v->done = true;
        break;
    case VIEW_REPLAY_PAUSE:
        v->paused = !v->paused;
        break;
    case VIEW_REPLAY_FASTER:
        if (v->speed < SPEED_COUNT - 1) v->speed++;
        break;
    case VIEW_REPLAY_SLOWER:
        if (v->speed > 0) v->speed--;
        break;
    case VIEW_REPLAY_STEP:
        v->step = true;
        break;
    case VIEW_REPLAY_RESTART:
        restart_replay(&v->replay);
        v->now = 0;
        shake_until = flash_until = 0;
        break;
    case VIEW_FULLSCREEN:
        toggle_fullscreen(window);
        break;
    default:
        break;
    }
}

// Applies the entries due by now (or the one stepped to), for at most REPLAY_WORK_MS: the rest
// wait for the next frame. False when the recording is refused.
static bool play_due(struct viewer *v) {
    struct replay *r = &v->replay;
    bool stepped = false;
    const uint32_t began = SDL_GetTicks();
    while (r->next < r->entries && SDL_GetTicks() - began < REPLAY_WORK_MS) {
        const uint32_t due = next_entry_time(r);
        if (v->step && !stepped) {
            if (v->now < due) v->now = due;
        } else if (due > v->now) {
            break;
        }
        uint32_t events;
        const bool command = next_entry_is_command(r);
        if (step_replay(r, &events) < 0) return false;
        start_effects(events, (uint32_t)v->now);
        if (command) stepped = true;
        if (v->step && stepped) break;
    }
    v->step = false;
    return true;
}

int show_replay(const char *path) {
    static struct viewer v;
    if (!load_replay(path, &v.replay)) {
        fprintf(stderr, "ash-moors: the recording %s is refused: %s\n", path, v.replay.why);
        return 1;
    }
    start_video();
    SDL_Window *window = open_game_window();
    SDL_SetWindowTitle(window, replay_window_title);
    panel_shows_replay_keys = true;
    load_settings(); // the player's look, read and never written
    v.speed = NORMAL_SPEED;
    restart_replay(&v.replay);
    int status = 0;
    uint32_t last = SDL_GetTicks();
    while (!v.done) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            take_key(&v, window, &event);
        const uint32_t tick = SDL_GetTicks();
        if (!v.paused) v.now += (tick - last) * quarters[v.speed] / 4.0;
        last = tick;
        // The player's long pauses are not waited out.
        const uint32_t due = next_entry_time(&v.replay);
        if (due > v.now + LONGEST_GAP_MS) v.now = due - LONGEST_GAP_MS;
        if (!play_due(&v)) {
            fprintf(stderr, "ash-moors: the recording %s is refused: %s\n", path, v.replay.why);
            status = 1;
            break;
        }
        name_banner(&v);
        int w, h;
        drawable_size(window, &w, &h);
        begin_picture(0, w, h);
        update_play((uint32_t)v.now);
        draw_frame_at((uint32_t)v.now);
        show_picture(0, w, h);
        SDL_GL_SwapWindow(window);
        SDL_Delay(REPLAY_FRAME_MS);
    }
    free_replay(&v.replay);
    SDL_Quit();
    return status;
}
