/*
 * Plays a recording in a desktop window: it is loaded before any window opens, then each pass
 * hands the waiting events to the viewer and draws one frame.
 */
#include <SDL2/SDL.h>
#include <stdio.h>

#include "ui/platform/display.h"
#include "ui/platform/video_start.h"
#include "ui/replay_viewer.h"
#include "ui/replay_window.h"
#include "ui/settings.h"
#include "ui/shell.h"
#include "ui/speech.h"

enum { REPLAY_FRAME_MS = 16 };

int show_replay(const char *path) {
    static struct replay_viewer v;
    if (!load_replay(path, &v.replay)) {
        fprintf(stderr, "ash-moors: the recording %s is refused: %s\n", path, v.replay.why);
        return 1;
    }
    start_video();
    SDL_Window *window = open_game_window();
    SDL_SetWindowTitle(window, replay_window_title);
    load_settings();                                // the player's look, read and never written
    start_speech(speech_asked == 1 ? 1 : 0, false); // silent unless asked for on the command line
    // Called after the window is open because it sets last_tick: time spent starting up is not
    // counted as replay time.
    start_viewer(&v);
    int status = 0;
    while (!v.done) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            viewer_key(&v, window, &event);
        int w, h;
        drawable_size(window, &w, &h);
        begin_picture(0, w, h);
        // Must follow begin_picture, as it draws the frame; a refusal leaves through the clean-up
        // below.
        if (!viewer_frame(&v, SDL_GetTicks())) {
            fprintf(stderr, "ash-moors: the recording %s is refused: %s\n", path, v.replay.why);
            status = 1;
            break;
        }
        show_picture(0, w, h);
        SDL_GL_SwapWindow(window);
        // Paces the loop, not the replay: a 20 ms frame at 4x still advances it 80 ms.
        SDL_Delay(REPLAY_FRAME_MS);
    }
    free_replay(&v.replay);
    SDL_Quit();
    return status;
}
