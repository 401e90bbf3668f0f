// The replay in a window: the recorded commands at their recorded times, scaled by the speed.
#pragma once

#include <SDL2/SDL_video.h>

struct replay_viewer;

// --replay FILE: plays it in a window (Space pauses, + and - set the speed, . steps a command,
// Home starts again, Escape ends). 0, or 1 when the recording is refused. In the page
// (replay_window_web.cpp) it does not return while the replay plays.
int show_replay(const char *path);

// The browser's loop given to the replay from now (loop_web.cpp): a game's frames stop, the
// replay's keys and frames run, and the page is told at the replay's end or its refusal. From
// main (`from_main`) it does not return.
void drive_replay_frames(struct replay_viewer *v, SDL_Window *window, bool from_main);
// True once a replay has the browser's loop: the game's record is the replay's.
bool replay_shown(void);
