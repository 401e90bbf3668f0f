// Start-up and the frame loop.
#pragma once

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_video.h>
#include <stdint.h>

#include "ui/frame_clock.h"

inline constexpr const char *window_title = "Curse of Ash Moors";
// The glyph atlas, in the data folder beside the program.
inline constexpr const char *atlas_path = "data/terminal8x8_gs_ro.png";

struct start_options;
// The whole run: start-up, resume or a new game, the frame loop, the save at the end.
int run_game(const struct start_options *options);

// The pieces of the start-up and the frame loop, shared with the benchmarks and the pictures.
// Viewport, clear colour, both programs, the atlas, texturing and the pixel projection; needs
// a current context and the GL 2.0 entry points.
void set_up_gl_state(void);
// A frame's drawing as at SDL tick `now` (the map's shake and flash, the log's expiry): the map,
// the log and the panel, then the modal screens' colour and atlas.
void draw_frame_at(uint32_t now);
// A frame's event: F2, F11 and Alt+Enter change the look or the window; any other goes to the
// modal screens and, when no box is up after them, to play.
void handle_frame_event(const SDL_Event *event);
// A frame's work before the swap: the picture at `now`, then `event` (type 0 for none).
void run_frame_at(uint32_t now, const SDL_Event *event);

// The frame loop between its turns.
struct frame_loop {
    SDL_Window *window;
    struct frame_clock clock;
    bool have_event; // `event` waits for the next frame
    uint32_t frames; // frames drawn, for the idle benchmark
    SDL_Event event;
};
// Sets the swap interval to the display's and the clock's pace to its refresh rate.
void start_frame_loop(struct frame_loop *loop, SDL_Window *window);
// One turn of the loop: a frame when one is due (with at most one event), else a rest until the
// next is due or an event comes, never longer than REST_LIMIT_MS. A web build calls this from
// its own main loop.
void run_loop_iteration(struct frame_loop *loop);
// One frame at a pace the caller keeps (the browser's): with the first event the game uses.
void run_paced_frame(struct frame_loop *loop);
// Once a quit was asked: the help taken down, the session ended. True when the program may
// end; false when the save failed, and the quit question is up again saying why.
bool end_frames(struct frame_loop *loop);
// The session's end as the player sees it: a save that fails puts the quit question up again,
// naming the reason, unless that question named it already (its yes quits all the same) or a
// signal ends the program. True when the program may end.
bool end_game_session(void);
