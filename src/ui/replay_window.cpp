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
#include "ui/speech.h"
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
    bool step;    // '.': one command now
    bool done;    // Escape or the window closed
    bool refused; // a seek met an entry the replay refuses
    double now;   // replay time, ms
};

// Four rows: what the replay does, its speed, and the turn of the total.
static void name_banner(const struct viewer *v) {
    char speed[8];
    if (quarters[v->speed] < 4)
        snprintf(speed, sizeof speed, "1/%dx", (4 / quarters[v->speed]) % 10);
    else
        snprintf(speed, sizeof speed, "%dx", (quarters[v->speed] / 4) % 100);
    const char *state = v->replay.next >= v->replay.entries ? "ended"
                        : v->paused                         ? "paused"
                                                            : speed;
    snprintf(panel_banner, sizeof panel_banner, "REPLAY %s\nspeed %s\nturn %u\nof %u", state, speed,
             game_state()->turn, replay_total_turns(&v->replay));
}

// A seek by one of the keys: the frame of the game there, its effects not played again.
static void seek(struct viewer *v, enum replay_seek where) {
    if (seek_replay(&v->replay, seek_target(&v->replay, where)) < 0) v->refused = true;
    v->now = v->replay.time;
    shake_until = flash_until = 0;
    if (where == REPLAY_TO_STEP_BACK) v->paused = true; // else it would step on again at once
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
    case VIEW_REPLAY_BACK:
        seek(v, REPLAY_TO_STEP_BACK);
        break;
    case VIEW_LEVEL_BEFORE:
        seek(v, REPLAY_TO_PREVIOUS_LEVEL);
        break;
    case VIEW_LEVEL_AFTER:
        seek(v, REPLAY_TO_NEXT_LEVEL);
        break;
    case VIEW_REPLAY_LAST:
        seek(v, REPLAY_TO_END);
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
    load_settings();                                // the player's look, read and never written
    start_speech(speech_asked == 1 ? 1 : 0, false); // silent unless asked for on the command line
    v.speed = NORMAL_SPEED;
    index_replay(&v.replay); // the snapshots for the seeks; a refusal is met again on the way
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
        if (v.refused || !play_due(&v)) {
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
        speech_after_frame();
        show_picture(0, w, h);
        SDL_GL_SwapWindow(window);
        SDL_Delay(REPLAY_FRAME_MS);
    }
    free_replay(&v.replay);
    SDL_Quit();
    return status;
}
