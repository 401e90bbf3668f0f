// What the replay's viewer does between the keys and the picture, the same in the desktop's
// window and in the browser: the recorded commands at their recorded times, scaled by the
// speed, the seeks, and the panel's rows about the replay.
#pragma once

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_video.h>
#include <stdint.h>

#include "play/replay.h"

struct replay_viewer {
    struct replay replay;
    int speed; // index into the speeds, 1/4x to 64x
    bool paused;
    bool step;    // '.': one command now
    bool done;    // Escape or the window closed
    bool refused; // a seek or a step met an entry the replay refuses (replay.why)
    double now;   // replay time, ms
    uint32_t last_tick;
};

// Takes the recording the replay holds already (load_replay or take_replay): the snapshots
// for the seeks are made, the game set at the start, the speed 1x, playing from now. Shows the
// replay's keys on the panel.
void start_viewer(struct replay_viewer *v);
// A key of the replay's (or the window's close); VIEW_FULLSCREEN toggles `window`'s.
void viewer_key(struct replay_viewer *v, SDL_Window *window, const SDL_Event *event);
// The replay carried on to SDL tick `tick` and drawn: the entries due applied, the panel's rows
// named, the frame drawn. False when the recording is refused on the way (v->replay.why).
bool viewer_frame(struct replay_viewer *v, uint32_t tick);
// True while the picture can change without a key: the replay runs and has entries left.
bool viewer_moving(const struct replay_viewer *v);
