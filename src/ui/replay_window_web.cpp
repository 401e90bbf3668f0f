// The replay in the page: a recording the page opens (a file picked or dropped on it, a finished
// game's, or the address's ?replay=URL) shown in the game's canvas with the desktop's keys. The
// page writes its bytes where this reads them; the player's files are never written here (of
// them a page that only watches gives the settings alone, for the player's look and keys), and a
// game in progress is kept (as when the page is hidden) before the replay takes its record.
#include <SDL2/SDL.h>
#include <emscripten.h>
#include <stdio.h>

#include "game/recording.h"
#include "ui/platform/video_start.h"
#include "ui/replay_viewer.h"
#include "ui/replay_window.h"
#include "ui/settings.h"
#include "ui/shell.h"
#include "ui/speech.h"

// Where the page writes the recording it opens (replay.js's WATCHED_RECORDING).
static const char watched_recording[] = "/tmp/watched.rec";

static struct replay_viewer viewer; // the replay shown; its recording is freed at the next

// The page told why a recording is refused; `goes_on` when what it showed goes on.
static void tell_refusal(const char *why, bool goes_on) {
    EM_ASM({ Module.replayRefused(UTF8ToString($0), $1); }, why, goes_on ? 1 : 0);
}

// The largest recording the page hands over, for it to refuse a bigger one before reading it.
extern "C" EMSCRIPTEN_KEEPALIVE int ash_recording_size_limit(void) {
    return RECORDING_SIZE_LIMIT;
}

// The address's ?replay=, as --replay FILE: a page with no game of the player's, its folder
// never opened. Does not return while the replay plays; a refused recording is told to the page.
int show_replay(const char *path) {
    if (!load_replay(path, &viewer.replay)) {
        tell_refusal(viewer.replay.why, false);
        emscripten_exit_with_live_runtime(); // the page may still open another
    }
    start_video();
    SDL_Window *window = open_game_window();
    load_settings(); // the player's look and keys, the settings alone copied in by the page
    start_speech(0, false);
    start_viewer(&viewer);
    drive_replay_frames(&viewer, window, true);
    return 0;
}

// The page's "Watch": the recording it wrote at watched_recording checked whole; refused, the
// page is told why and what it showed (a game, a replay) goes on untouched. Else a game in
// progress is kept by the page and the replay takes the canvas (1).
extern "C" EMSCRIPTEN_KEEPALIVE int ash_watch_recording(void) {
    static struct replay opened;
    SDL_Window *window = SDL_GL_GetCurrentWindow(); // none before a first replay, or after a game
    if (!load_replay(watched_recording, &opened)) {
        tell_refusal(opened.why, window != nullptr);
        return 0;
    }
    if (!window) {
        start_video();
        window = open_game_window();
        load_settings();
        start_speech(0, false);
    } else if (!replay_shown()) {
        EM_ASM({ Module.keepPlayerFilesNow(); }); // as when the page is hidden
    }
    free_replay(&viewer.replay);
    viewer.replay = opened;
    opened = {};
    start_viewer(&viewer);
    drive_replay_frames(&viewer, window, false);
    return 1;
}
