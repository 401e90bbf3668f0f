// Start-up and the frame loop.
#pragma once

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_video.h>
#include <stdint.h>

#include "play/dispatch.h"
#include "ui/frame_clock.h"

inline constexpr const char *window_title = "Curse of Ash Moors";
inline constexpr const char *replay_window_title = "Curse of Ash Moors: a replay";
// The glyph atlas, in the data folder beside the program.
inline constexpr const char *atlas_path = "data/terminal8x8_gs_ro.png";

struct start_options;
// The game's window with its GL context and state, as the game and the replay open it.
SDL_Window *open_game_window(void);
// The whole run: start-up, resume or a new game, the frame loop, the save at the end.
int run_game(const struct start_options *options);

// The pieces of the start-up and the frame loop, shared with the benchmarks and the pictures.
// Viewport, clear colour, both programs, the atlas, texturing and the pixel projection; needs
// a current context and the GL 2.0 entry points.
void set_up_gl_state(void);
// The whole frame from the record, as at SDL tick `now` (the map's shake and flash): the map,
// the log, the panel and the box that is up. Changes nothing in the game and leaves the bound
// program, texture and colour as it found them.
void draw_frame_at(uint32_t now);
// A frame's event at `now`, read once by the device it came from (a pad's button, a click, a
// key) into its input and given to play (play/dispatch.h); F2, F11 and Alt+Enter change the
// look or the window. Draws nothing.
void handle_frame_event(const SDL_Event *event, uint32_t now);
// An input already read, the same way.
void give_frame_input(const struct play_input *in, uint32_t now);
// What the game posted while an event was handled at `now`: the shake and flash start, and the
// session keeps what must be kept, an autosave too (the frame loop starts it after the swap).
void take_frame_events(uint32_t now);
// A frame's work before the swap: the update at `now`, then `event` (null for none) and what it
// set off, then the picture. An autosave it calls for is started by session_after_frame, which
// the frame loop calls after the swap.
void run_frame_at(uint32_t now, const SDL_Event *event);

// The frame loop between its turns.
struct frame_loop {
    SDL_Window *window;
    struct frame_clock clock;
    bool have_event; // `event`, or the pad's `step`, waits for the next frame
    bool have_step;  // it is the step of a held pad direction
    uint32_t frames; // frames drawn, for the idle benchmark
    SDL_Event event;
    struct play_input step;
};
// Sets the swap interval to the display's and the clock's pace to its refresh rate.
void start_frame_loop(struct frame_loop *loop, SDL_Window *window);
// One turn of the loop: a frame when one is due (with at most one event), else a rest until the
// next is due or an event comes, never longer than REST_LIMIT_MS. A web build calls this from
// its own main loop.
void run_loop_iteration(struct frame_loop *loop);
// One turn of a loop whose pace and rest the caller keeps (the browser's): a frame when one is
// due, with every event the game uses that waits, each acted on in turn before the one picture.
// Returns ms_until_frame after it: INT32_MAX while nothing on screen can change until an event.
int32_t run_frame_when_due(struct frame_loop *loop);
// Runs the frame loop until the game has ended and its session with it: the resting loop on
// the desktop (loop_desktop.cpp); on the web a frame each time the browser paints, and the page
// told at the end (loop_web.cpp; this call does not return there).
void drive_frames(struct frame_loop *loop);
// Once a quit was asked: the help taken down, the session ended. True when the program may
// end; false when the save failed, and the quit question is up again saying why.
bool end_frames(struct frame_loop *loop);
// The session's end as the player sees it: a save that fails puts the quit question up again,
// naming the reason, unless that question named it already (its yes quits all the same) or a
// signal ends the program. True when the program may end.
bool end_game_session(void);
