// The frame loop on the desktop: it rests between frames until the game and its session end.
#include "game/game_state.h"
#include "ui/shell.h"

void drive_frames(struct frame_loop *loop) {
    do {
        while (!quit_requested)
            run_loop_iteration(loop);
    } while (!end_frames(loop)); // a failed save asks again whether to quit
}
