// The frame loop in the browser, and the functions the page calls.
#include <SDL2/SDL.h>
#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <stdio.h>

#include "core/atomic_file.h"
#include "game/game_state.h"
#include "game/message_log.h"
#include "play/modes.h"
#include "session/session.h"
#include "ui/input/keys.h"
#include "ui/platform/display.h"
#include "ui/replay_viewer.h"
#include "ui/replay_window.h"
#include "ui/shell.h"
#include "ui/views/boxes.h"
#include "ui/views/side_panel.h"

extern "C" void ash_wake_frames(int draw_again);

// The browser's loop runs only while something on screen can change: between a picture that
// stays and the next event or due moment (a log line's expiry) it is paused, and the page wakes
// it (ash_wake_frames) when an event comes. The page may ask for the old loop, a frame at every
// paint, with Module.alwaysDraw (the benchmarks' baseline).
static struct frame_loop web_loop; // outlives drive_frames, which the browser's loop leaves
static bool resting;
static bool always_draw;
static long wake_timer;              // the due moment's timeout while resting; 0 when none
static uint32_t announced_expiry;    // the log's lines that expire after this are not yet told
static struct replay_viewer *replay; // the replay that has the loop, once one has it
static SDL_Window *replay_window;
static bool replay_redraw; // the page asked for a picture

static void rest_until(int32_t ms) {
    resting = true;
    emscripten_pause_main_loop();
    if (ms != INT32_MAX)
        wake_timer = emscripten_set_timeout(
            [](void *) {
                wake_timer = 0;
                ash_wake_frames(0);
            },
            ms, nullptr);
    EM_ASM({ Module.resting = true; });
}

extern "C" EMSCRIPTEN_KEEPALIVE void ash_wake_frames(int draw_again) {
    if (draw_again) web_loop.clock.redraw = replay_redraw = true;
    if (!resting) return;
    resting = false;
    if (wake_timer) emscripten_clear_timeout(wake_timer);
    wake_timer = 0;
    EM_ASM({ Module.resting = false; });
    emscripten_resume_main_loop();
}

// The page hidden or closed: the game saved at once (the page copies it where a closing
// browser still keeps it).
extern "C" EMSCRIPTEN_KEEPALIVE int ash_keep_game(void) {
    if (replay) return 1; // the record is the replay's: the game was kept before it
    char why[FILE_PROBLEM_SIZE];
    // The help, the history and the look change nothing: the game under them is kept, and
    // they stay up.
    const int32_t shown = ui_mode;
    ui_mode = mode_under_views();
    const int kept = keep_live_game(why);
    ui_mode = shown;
    if (kept) return 1;
    fprintf(stderr, "The game could not be kept: %s\n", why);
    return 0;
}

// At a tap on the picture's point (x, y), the page asks whether it landed on the name entry's
// field: it then focuses its own text field, which brings up a phone's keyboard.
extern "C" EMSCRIPTEN_KEEPALIVE int ash_name_field_at(int x, int y) {
    if (ui_mode != UI_NAME_ENTRY) return 0;
    struct box_choice field[BOX_CHOICE_LIMIT];
    if (box_choices(field) < 1 || field[0].key != 0) return 0;
    return x >= field[0].x && y >= field[0].y && x < field[0].x + field[0].w &&
           y < field[0].y + field[0].h;
}

// Which screen the game shows, for the page: 1 the name entry, 2 the end of a game (the
// victory's notice or the death's), else 0.
extern "C" EMSCRIPTEN_KEEPALIVE int ash_screen(void) {
    if (replay) return 0; // the replay's screens are not the player's
    if (ui_mode == UI_NAME_ENTRY) return 1;
    return ui_mode == UI_GAME_OVER || ui_mode == UI_VICTORY ? 2 : 0;
}

// A letter of the name typed with a phone's keyboard, which gives text, not key presses (or 8:
// one erased): the key press it stands for, given to the game as a keyboard's would be.
extern "C" EMSCRIPTEN_KEEPALIVE void ash_type_key(int code) {
    if (ui_mode != UI_NAME_ENTRY || (code != 8 && (code < 'a' || code > 'z'))) return;
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = code == 8 ? SDLK_BACKSPACE : (SDL_Keycode)code;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(event.key.keysym.sym);
    if (SDL_PushEvent(&event) < 0) fprintf(stderr, "A typed letter was lost: %s\n", SDL_GetError());
    ash_wake_frames(0);
}

// The page's fullscreen keys. A browser enters fullscreen only from a key press's own handler,
// which SDL's is, and the page's before it: the page asks ash_page_fullscreen_key at each press.
// While the game reads the keys (its window is up, and the page's list of finished games is not),
// the press is read where SDL takes it, by the key table with the player's bindings, as the game
// reads it; else the page's F11 (1) or Alt+Enter (2) is taken while it is still the fullscreen's.

// Whether the key, so pressed, asks for fullscreen in the mode whose keys are read now.
static bool means_fullscreen(SDL_Keycode key, uint16_t mod) {
    const int32_t mode = replay ? KEYS_OF_REPLAY : ui_mode;
    return key_press_input(key, mod, mode).view == VIEW_FULLSCREEN;
}

static int fullscreen_on_key(void *, SDL_Event *event) {
    if (event->type == SDL_KEYDOWN &&
        means_fullscreen(event->key.keysym.sym, event->key.keysym.mod))
        EM_ASM({ Module.toggleFullscreen(); });
    return 1;
}

// The page's own fullscreen keys, by the number the page gives each (0: none of them).
static const struct {
    SDL_Keycode key;
    uint16_t mod;
} page_keys[] = {
    {0,           KMOD_NONE},
    {SDLK_F11,    KMOD_NONE},
    {SDLK_RETURN, KMOD_LALT}
};

extern "C" EMSCRIPTEN_KEEPALIVE int ash_page_fullscreen_key(int page_key, int game_reads_keys) {
    if (game_reads_keys && SDL_WasInit(SDL_INIT_VIDEO) && SDL_GL_GetCurrentWindow()) {
        // Watched once, also after a restart of SDL (which forgets its watches).
        SDL_DelEventWatch(fullscreen_on_key, nullptr);
        SDL_AddEventWatch(fullscreen_on_key, nullptr);
        return 0;
    }
    const int count = (int)(sizeof page_keys / sizeof page_keys[0]);
    if (page_key < 1 || page_key >= count) return 0;
    return means_fullscreen(page_keys[page_key].key, page_keys[page_key].mod);
}

// The log's new lines, oldest first, to the page's live region for screen readers.
static void announce_new_lines(void) {
    uint32_t newest = announced_expiry;
    for (int i = 0; i < MESSAGE_SLOTS; i++) {
        const struct message_entry *m = &message_log[i];
        if (!m->text || m->expires_at <= announced_expiry) continue;
        EM_ASM({ Module.announce(UTF8ToString($0)); }, m->text);
        if (m->expires_at > newest) newest = m->expires_at;
    }
    announced_expiry = newest;
}

// Called by the browser at each paint while the loop runs: one frame, which shows every key that
// came since the last paint (each acted on in turn before it). Quitting saves, stops the calls
// and tells the page.
static void run_web_frame(void *) {
    struct frame_loop *loop = &web_loop;
    if (!quit_requested) {
        if (always_draw) loop->clock.redraw = true;
        const uint32_t frames = loop->frames;
        const int32_t until = run_frame_when_due(loop);
        if (loop->frames != frames) {
            announce_new_lines();
            EM_ASM({ Module.frameDrawn(); });
        }
        if (!quit_requested && !always_draw && !loop->have_event &&
            until > (int32_t)loop->clock.frame_ms)
            rest_until(until);
    }
    if (!quit_requested) return;
    if (!end_frames(loop)) return; // a failed save asks again whether to quit
    emscripten_cancel_main_loop();
    SDL_Quit();
    EM_ASM({ Module.gameEnded(); });
}

void drive_frames(struct frame_loop *loop) {
    web_loop = *loop;
    always_draw = EM_ASM_INT({ return Module.alwaysDraw ? 1 : 0; }) != 0;
    emscripten_set_main_loop_arg(run_web_frame, nullptr, 0, 1); // does not return
}

bool replay_shown(void) {
    return replay != nullptr;
}

// The replay's frame at each paint: its keys, then a picture while it plays or was asked for
// one; paused or at its end it rests until the next event. The page is told the panel's rows
// about the replay (its place and speed), its end and a refusal on the way.
static void run_replay_frame(void *) {
    bool changed = replay_redraw;
    replay_redraw = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        viewer_key(replay, replay_window, &event);
        changed = true;
    }
    if (replay->done) {
        emscripten_cancel_main_loop();
        EM_ASM({ Module.replayEnded(); });
        return;
    }
    if (!changed && !viewer_moving(replay)) {
        rest_until(INT32_MAX);
        return;
    }
    int w, h;
    drawable_size(replay_window, &w, &h);
    begin_picture(0, w, h);
    if (!viewer_frame(replay, SDL_GetTicks())) {
        emscripten_cancel_main_loop();
        EM_ASM({ Module.replayRefused(UTF8ToString($0), 0); }, replay->replay.why);
        return;
    }
    show_picture(0, w, h);
    SDL_GL_SwapWindow(replay_window);
    EM_ASM({ Module.replayShown(UTF8ToString($0)); }, panel_banner);
    EM_ASM({ Module.frameDrawn(); });
}

void drive_replay_frames(struct replay_viewer *v, SDL_Window *window, bool from_main) {
    emscripten_cancel_main_loop(); // the game's frames, or another replay's
    if (wake_timer) emscripten_clear_timeout(wake_timer);
    wake_timer = 0;
    resting = false;
    replay = v;
    replay_window = window;
    replay_redraw = true;
    EM_ASM({
        Module.watching = true;
        Module.resting = false;
    });
    emscripten_set_main_loop_arg(run_replay_frame, nullptr, 0, from_main ? 1 : 0);
}
