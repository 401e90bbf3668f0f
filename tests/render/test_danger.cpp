// What danger does to the input waiting: steps queued behind a creature's coming into view are
// dropped, and a held key walks on only after a fresh press. And a death by two blows in one
// turn: the first blow that brought the hero down is the cause everywhere it is told.
#include <SDL2/SDL.h>
#include <string.h>

#include <string>

#include "device_fixtures.h"
#include "fixtures.h"
#include "game/message_log.h"
#include "game/records.h"
#include "game/story.h"
#include "gl_harness.h"
#include "ui/shell.h"
#include "ui/views/layout.h"

namespace {

const uint32_t BOX_GREY = 0xE6E6E6;

// Runs the real loop until it has taken every event waiting; fails after `limit` turns of it.
testing::AssertionResult run_until_taken(struct frame_loop *loop, int limit = 400) {
    for (int k = 0; k < limit; k++) {
        run_loop_iteration(loop);
        SDL_PumpEvents();
        if (!loop->have_event &&
            SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0)
            return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "the loop still holds events after " << limit << " turns";
}

void push_key(SDL_Keycode sym, bool repeat = false) {
    SDL_Event e = key_press(sym);
    e.key.repeat = repeat ? 1 : 0;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

} // namespace

// A corridor eastwards; a boar sealed in rock below its far end comes into the light (radius 10)
// when the hero reaches x = 11, ten steps on. Fifteen steps typed ahead take the hero there and
// no further; the held key's repeats then walk no further until a fresh press.
TEST(Danger, StepsQueuedBehindACreatureComingIntoViewAreDropped) {
    ASSERT_TRUE(harness_start());
    reset_pointer();
    load_fixture({
        "#######################",
        "#@....................#",
        "#######################",
        "####################b##",
        "#######################",
    });
    reveal_around_player();
    clear_message_log();
    ui_mode = UI_PLAY;
    struct game *g = game_state();
    struct frame_loop loop;
    start_frame_loop(&loop, harness_window());
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    for (int k = 0; k < 15; k++)
        push_key(SDLK_l);
    ASSERT_TRUE(run_until_taken(&loop));
    EXPECT_EQ(g->player_x, 11) << "the steps typed before the boar came into view went on";

    SDL_Delay(5); // pressed after the danger
    for (int k = 0; k < 3; k++)
        push_key(SDLK_l, true);
    ASSERT_TRUE(run_until_taken(&loop));
    EXPECT_EQ(g->player_x, 11) << "a held key's repeats walked on";
    push_key(SDLK_l);
    push_key(SDLK_l, true);
    ASSERT_TRUE(run_until_taken(&loop));
    EXPECT_EQ(g->player_x, 13) << "a fresh press, and its repeats, walk again";
}

// A deer and a boar beside a hero of 1 health: the wait lets both strike, each blow logged with
// its "You were killed."; the deer's came first, so the deer killed the hero: on the game-over
// notice, in the records line and in the story.
TEST(Danger, TheCauseOfADoubleDeathIsTheFirstKiller) {
    ASSERT_TRUE(harness_start());
    reset_pointer();
    load_fixture({"#####", "#d@b#", "#####"});
    reveal_around_player();
    clear_message_log();
    clear_message_history();
    strcpy(game_state()->player_name, "Bob");
    ui_mode = UI_PLAY;
    game_state()->hp = 1;
    SDL_Event wait = key_press(SDLK_PERIOD);
    run_frame_at(1000, &wait);
    ASSERT_EQ(ui_mode, UI_GAME_OVER);
    expect_log({"You wait.", "Deer hits you for 1 points of damage.", "You were killed.",
                "Wild Boar hits you for 1 points of damage.", "You were killed."});
    EXPECT_EQ(game_state()->hp, -1);

    harness_begin_frame();
    draw_frame_at(1000);
    // The notice's 13 rows, then the story's first: a blank row, then the cause, centred.
    EXPECT_TRUE(row_shows(256, 280 + 14 * 16, "|       Killed by a Deer        |", BOX_GREY));

    struct finished_game f;
    describe_finished_game(game_state(), 0, 0, &f);
    char line[RECORD_LINE_SIZE];
    format_record_line(&f, line, sizeof line);
    const std::string record = line;
    EXPECT_EQ(record.substr(record.rfind('\t') + 1), "Deer") << escaped(line);

    static char story[STORY_SIZE];
    tell_story(game_state(), 0, "today", story, sizeof story);
    EXPECT_NE(strstr(story, "killed by a Deer in Ash Moors."), nullptr) << story;
    EXPECT_EQ(strstr(story, "Wild Boar in"), nullptr);
}
