#include "ui/replay_viewer.h"

#include <SDL2/SDL.h>
#include <stdio.h>

#include "game/game_state.h"
#include "play/dispatch.h"
#include "ui/input/keys.h"
#include "ui/platform/display.h"
#include "ui/shell.h"
#include "ui/speech.h"
#include "ui/views/effects.h"
#include "ui/views/marks.h"
#include "ui/views/side_panel.h"

enum {
    SPEED_COUNT = 9,       // 1/4x to 64x, doubling
    NORMAL_SPEED = 2,      // 1x
    LONGEST_GAP_MS = 3000, // a longer pause of the player's is shortened to this, in replay time
    // The most a frame spends applying entries: a recording of millions due at once still
    // answers its keys and its window's close button at once.
    REPLAY_WORK_MS = 8,
};
static const int quarters[SPEED_COUNT] = {1, 2, 4, 8, 16, 32, 64, 128, 256}; // the speed x4

// Four rows: what the replay does, its speed, and the turn of the total.
static void name_banner(const struct replay_viewer *v) {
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

void start_viewer(struct replay_viewer *v) {
    panel_shows_replay_keys = true;
    v->speed = NORMAL_SPEED;
    v->paused = v->step = v->done = v->refused = false;
    v->now = 0;
    index_replay(&v->replay); // the snapshots for the seeks; a refusal is met again on the way
    restart_replay(&v->replay);
    shake_until = flash_until = 0;
    // The pointer's marks of a game shown before (in the page) are none of the replay's.
    pointer_marks.shown = false;
    pointer_marks.hover_x = pointer_marks.panel_row = marked_box_choice = -1;
    v->last_tick = SDL_GetTicks();
}

// A seek by one of the keys: the frame of the game there, its effects not played again.
static void seek(struct replay_viewer *v, enum replay_seek where) {
    if (seek_replay(&v->replay, seek_target(&v->replay, where)) < 0) v->refused = true;
    v->now = v->replay.time;
    shake_until = flash_until = 0;
    if (where == REPLAY_TO_STEP_BACK) v->paused = true; // else it would step on again at once
}

void viewer_key(struct replay_viewer *v, SDL_Window *window, const SDL_Event *event) {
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
        if (window) toggle_fullscreen(window);
        break;
    default:
        break;
    }
}

// Applies the entries due by now (or the one stepped to), for at most REPLAY_WORK_MS: the rest
// wait for the next frame. False when the recording is refused.
static bool play_due(struct replay_viewer *v) {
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

bool viewer_frame(struct replay_viewer *v, uint32_t tick) {
    if (!v->paused) v->now += (tick - v->last_tick) * quarters[v->speed] / 4.0;
    v->last_tick = tick;
    // The player's long pauses are not waited out.
    const uint32_t due = next_entry_time(&v->replay);
    if (due > v->now + LONGEST_GAP_MS) v->now = due - LONGEST_GAP_MS;
    if (v->refused || !play_due(v)) {
        v->refused = true;
        return false;
    }
    name_banner(v);
    update_play((uint32_t)v->now);
    tell_speech_failure();
    draw_frame_at((uint32_t)v->now);
    speech_after_frame();
    return true;
}

bool viewer_moving(const struct replay_viewer *v) {
    return !v->paused && v->replay.next < v->replay.entries;
}
