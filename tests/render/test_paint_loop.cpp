// The loop the browser paces (run_frame_when_due, one frame at each paint): every key that came
// before a paint is acted on, in turn, before that paint's one picture, so that each shows in the
// next frame; and what a key meets on the way holds for the keys behind it in the same paint.
#include <SDL2/SDL.h>

#include "device_fixtures.h"
#include "fixtures.h"
#include "gl_harness.h"
#include "play/dispatch.h"
#include "play/modes.h"
#include "ui/shell.h"

namespace {

void push_keys(std::initializer_list<SDL_Keycode> keys) {
    for (SDL_Keycode sym : keys) {
        SDL_Event e = key_press(sym);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
}

// Keys pushed now come after the latest danger, which another test may have met at a made-up
// tick ahead of SDL's.
void wait_past_danger(void) {
    enum { WAIT_LIMIT_MS = 3000 };
    uint32_t at;
    if (!last_danger(&at)) return;
    const uint32_t start = SDL_GetTicks();
    while ((int32_t)(SDL_GetTicks() - at) <= 0) {
        ASSERT_LT(SDL_GetTicks() - start, (uint32_t)WAIT_LIMIT_MS)
            << "the last danger is far ahead";
        SDL_Delay(1);
    }
}

// The loop started on a fresh corridor with the queue empty, its first picture drawn.
void start_paint_loop(struct frame_loop *loop, std::initializer_list<const char *> rows) {
    ASSERT_TRUE(harness_start());
    reset_pointer();
    load_fixture(rows);
    reveal_around_player();
    clear_message_log();
    ui_mode = UI_PLAY;
    start_frame_loop(loop, harness_window());
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    run_frame_when_due(loop);
    ASSERT_EQ(loop->frames, 1u);
    wait_past_danger();
}

} // namespace

// Keys typed between two paints, each case in one paint: the state after them all, in one frame.
TEST(PaintLoop, EveryKeyBeforeAPaintIsActedOnBeforeItsOneFrame) {
    struct paint_case {
        const char *what;
        std::initializer_list<SDL_Keycode> keys;
        int32_t mode;   // the box up after the paint
        int player_x;   // where the hero stands then
        uint32_t turns; // turns passed
    };
    const paint_case cases[] = {
        {"three waits",                             {SDLK_PERIOD, SDLK_PERIOD, SDLK_PERIOD}, UI_PLAY,      1, 3},
        {"two steps east and a wait",               {SDLK_l, SDLK_l, SDLK_PERIOD},           UI_PLAY,      3, 3},
        {"the inventory opened, closed and opened",
         {SDLK_i, SDLK_ESCAPE, SDLK_i},
         UI_INVENTORY,                                                                                     1,
         0                                                                                                     },
        {"a step, then the inventory",              {SDLK_l, SDLK_i},                        UI_INVENTORY, 2, 1},
    };
    for (const paint_case &c : cases) {
        SCOPED_TRACE(c.what);
        struct frame_loop loop;
        start_paint_loop(&loop, {"########", "#@.....#", "########"});
        const uint32_t turn = game_state()->turn;
        push_keys(c.keys);
        run_frame_when_due(&loop);
        EXPECT_EQ(loop.frames, 2u) << "one picture for the paint";
        EXPECT_FALSE(loop.have_event) << "a key was left for a later paint";
        EXPECT_EQ(ui_mode, c.mode);
        EXPECT_EQ(game_state()->player_x, c.player_x);
        EXPECT_EQ(game_state()->turn - turn, c.turns);
        EXPECT_GT(run_frame_when_due(&loop), 0) << "a frame due with no key after the paint";
        EXPECT_EQ(loop.frames, 2u);
    }
}

// Fifteen steps east in one paint; a boar comes into the light ten steps on: the steps behind
// that one are dropped, as between frames of their own.
TEST(PaintLoop, StepsBehindADangerInTheSamePaintAreDropped) {
    struct frame_loop loop;
    start_paint_loop(&loop, {
                                "#######################",
                                "#@....................#",
                                "#######################",
                                "####################b##",
                                "#######################",
                            });
    for (int k = 0; k < 15; k++)
        push_keys({SDLK_l});
    run_frame_when_due(&loop);
    EXPECT_EQ(loop.frames, 2u);
    EXPECT_EQ(game_state()->player_x, 11)
        << "the steps typed before the boar came into view went on";
}
