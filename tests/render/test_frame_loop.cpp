// The resting frame loop against today's loop, which draws without pause: both run over the
// same script of keys on a simulated clock, and at chosen times the picture each has on screen
// must be the same. Also what each kind of event costs the resting loop.
#include <SDL2/SDL_opengl.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "device_fixtures.h"
#include "drawing_test.h"
#include "fixtures.h"
#include "game/message_log.h"
#include "gl_harness.h"
#include "ui/frame_clock.h"
#include "ui/input/events.h"
#include "ui/shell.h"
#include "ui/views/effects.h"
#include "ui/views/layout.h"

namespace {

const uint32_t END_MS = 1200;
const uint32_t TODAY_FRAME_MS = 1; // today's loop runs unpaced: a frame every 1 ms here
const uint32_t DISPLAY_MS = 16;

// A key arriving at `at`; `then` stands for a rule the key sets off, in its frame.
struct timed_key {
    uint32_t at;
    SDL_Keycode key;
    void (*then)(uint32_t now);
};

const timed_key script[] = {
    {320,  SDLK_l,    nullptr                                      }, // a step right
    {480,  SDLK_i,    nullptr                                      }, // the use list, and
    {480,  SDLK_i,    nullptr                                      }, // closed at once
    {560,  SDLK_KP_5, [](uint32_t now) { shake_until = now + 150; }}, // a blow: a shake
    {800,  SDLK_KP_5, [](uint32_t now) { flash_until = now + 290; }}, // the heart: a flash
    {1120, SDLK_F1,   nullptr                                      }, // the help
};
const size_t SCRIPT_KEYS = sizeof script / sizeof script[0];

// Times to compare: at rest, just after each key's effect, every frame of the shake and flash
// (one every ANIMATION_FRAME_MS from the key's own frame, and one at the end), and after each
// has ended.
std::vector<uint32_t> chosen_times(void) {
    std::vector<uint32_t> times = {0,   96,  192, 240, 304, 352, 400,  448,
                                   528, 544, 724, 736, 752, 784, 1100, 1104};
    for (uint32_t t = 560; t < 710; t += ANIMATION_FRAME_MS)
        times.push_back(t);
    for (uint32_t t = 800; t < 1100; t += ANIMATION_FRAME_MS)
        times.push_back(t);
    times.push_back(1152);
    times.push_back(1200);
    std::sort(times.begin(), times.end());
    return times;
}

// The same game for both loops: the creatures' dice too.
void set_up_scene(void) {
    srand(5);
    load_fixture({
        "##########",
        "#........#",
        "#..@..w..#",
        "#........#",
        "##########",
    });
    reveal_around_player();
    strcpy(game_state()->player_name, "Bob");
    ui_mode = UI_PLAY;
    shake_until = flash_until = 0;
    clear_message_log();
    log_push("Two lines go at once");
    log_push("and one a frame");
    log_push("This one stays longer");
    message_log[0].expires_at = message_log[1].expires_at = 200;
    message_log[2].expires_at = 700;
}

uint64_t picture_hash(void) {
    std::vector<uint32_t> pixels((size_t)WINDOW_WIDTH * WINDOW_HEIGHT);
    read_pixels(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, pixels.data());
    uint64_t h = 1469598103934665603ull;
    for (uint32_t p : pixels)
        h = (h ^ p) * 1099511628211ull;
    return h;
}

// One frame of either loop, with the next key of the script or none.
void frame(uint32_t now, size_t *next_key, bool take_key) {
    harness_begin_frame();
    if (!take_key) {
        run_frame_at(now, nullptr);
        return;
    }
    const timed_key &k = script[(*next_key)++];
    SDL_Event event = key_press(k.key);
    if (k.then) k.then(now);
    run_frame_at(now, &event);
}

// Today's loop: a frame every few milliseconds, each taking the next key that has arrived.
std::vector<uint64_t> run_today(const std::vector<uint32_t> &times) {
    set_up_scene();
    std::vector<uint64_t> shown;
    size_t next_key = 0, next_time = 0;
    for (uint32_t now = 0; now <= END_MS; now += TODAY_FRAME_MS) {
        bool key = next_key < SCRIPT_KEYS && script[next_key].at <= now;
        frame(now, &next_key, key);
        while (next_time < times.size() && times[next_time] < now + TODAY_FRAME_MS) {
            EXPECT_EQ(times[next_time], now) << "chosen times fall on today's frames";
            shown.push_back(picture_hash());
            next_time++;
        }
    }
    return shown;
}

// The resting loop's decisions on the same clock: a frame when one is due, else a rest until
// the next is due or a key arrives. Counts its frames.
std::vector<uint64_t> run_resting(const std::vector<uint32_t> &times, int *frames,
                                  int *flash_frames) {
    set_up_scene();
    struct frame_clock clock;
    memset(&clock, 0, sizeof clock);
    clock.frame_ms = DISPLAY_MS;
    std::vector<uint64_t> shown;
    size_t next_key = 0, next_time = 0;
    uint64_t on_screen = 0;
    *frames = *flash_frames = 0;
    for (uint32_t now = 0; now <= END_MS;) {
        bool have_key = next_key < SCRIPT_KEYS && script[next_key].at <= now;
        uint32_t rest = rest_ms(&clock, have_key, now);
        uint32_t next = now + rest;
        if (rest == 0) {
            frame(now, &next_key, have_key);
            note_frame(&clock, now, false);
            on_screen = picture_hash();
            ++*frames;
            *flash_frames += flash_until > now;
            next = now + 1;
        } else if (!have_key && next_key < SCRIPT_KEYS && script[next_key].at < next) {
            next = script[next_key].at; // the key ends the wait
        }
        EXPECT_LE(rest, (uint32_t)REST_LIMIT_MS);
        while (next_time < times.size() && times[next_time] < next) {
            shown.push_back(on_screen);
            next_time++;
        }
        now = next;
    }
    return shown;
}

// The script ends with the help up: the fixture leaves play behind, as well as no shake, no
// flash and an empty log.
class FrameLoop : public DrawingTest {};

} // namespace

TEST_F(FrameLoop, TheRestingLoopShowsWhatTodaysLoopShowsAtEveryChosenTime) {
    const std::vector<uint32_t> times = chosen_times();
    std::vector<uint64_t> today = run_today(times);
    int frames = 0, flash_frames = 0;
    std::vector<uint64_t> resting = run_resting(times, &frames, &flash_frames);
    ASSERT_EQ(today.size(), times.size());
    ASSERT_EQ(resting.size(), times.size());
    for (size_t i = 0; i < times.size(); i++)
        EXPECT_EQ(resting[i], today[i]) << "the pictures differ at " << times[i] << " ms";
    // The picture did change along the way: the comparison is not of one still frame.
    EXPECT_NE(today.front(), today.back());
    EXPECT_NE(today[1], today[3]) << "the two lines expired by 240 ms";
    // Today's loop drew 1201 frames; the resting one only around the changes: the first, two
    // expiries, one frame for each of the six keys, the shake's 6 and the flash's 10 frames.
    EXPECT_LT(frames, 30);
    EXPECT_GT(frames, 20);
    // The 290 ms flash at the display's pace would take 19 frames; every other one is drawn.
    EXPECT_LE(flash_frames, 10);
}

TEST_F(FrameLoop, ARestIsNeverLongerThanTheLimitAndEndsAtTheNextExpiry) {
    set_up_scene();
    struct frame_clock clock = {true, 100, false, DISPLAY_MS};
    EXPECT_EQ(rest_ms(&clock, false, 100), 101u) << "the two lines go at 201";
    EXPECT_EQ(rest_ms(&clock, true, 100), 0u) << "a key is drawn at once, even just after a frame";
    EXPECT_EQ(rest_ms(&clock, true, 130), 0u);
    note_frame(&clock, 100, false);
    EXPECT_EQ(rest_ms(&clock, false, 101), 100u) << "and its frame is the only one";
    note_frame(&clock, 100, true);
    EXPECT_EQ(rest_ms(&clock, false, 101), DISPLAY_MS - 1) << "unless the window changed";
    note_frame(&clock, 100, false);
    clear_message_log();
    EXPECT_EQ(rest_ms(&clock, false, 100), (uint32_t)REST_LIMIT_MS) << "nothing due: the limit";
    EXPECT_EQ(ms_until_frame(&clock, false, 100), INT32_MAX);
    flash_until = 200;
    EXPECT_EQ(rest_ms(&clock, false, 105), 28u) << "a flash is drawn every other display frame";
    clock.last_frame = 180;
    EXPECT_EQ(rest_ms(&clock, false, 185), 15u) << "and at its end";
    flash_until = 150;
    clock.last_frame = 150;
    EXPECT_EQ(ms_until_frame(&clock, false, 160), INT32_MAX) << "the frame at its end was drawn";
    clock.redraw = true;
    EXPECT_EQ(rest_ms(&clock, false, 170), 0u) << "after an event, one more frame";
    struct frame_clock first = {false, 0, false, DISPLAY_MS};
    EXPECT_EQ(rest_ms(&first, false, 5000), 0u) << "the first picture at once";
    flash_until = 0;
    log_push("already gone by the log's reckoning");
    message_log[0].expires_at = 90;
    EXPECT_EQ(rest_ms(&clock, false, 180), 0u);
}

TEST_F(FrameLoop, EventsTheGameDoesNotUseCostNoFrame) {
    const struct {
        uint32_t type;
        uint8_t window_event;
        enum event_use use;
    } cases[] = {
        {SDL_KEYDOWN,         0,                            EVENT_FOR_FRAME},
        {SDL_QUIT,            0,                            EVENT_FOR_FRAME},
        {SDL_KEYUP,           0,                            EVENT_UNUSED   },
        {SDL_TEXTINPUT,       0,                            EVENT_UNUSED   },
        {SDL_MOUSEMOTION,     0,                            EVENT_UNUSED   },
        {SDL_MOUSEBUTTONDOWN, 0,                            EVENT_UNUSED   },
        {SDL_MOUSEWHEEL,      0,                            EVENT_UNUSED   },
        {SDL_WINDOWEVENT,     SDL_WINDOWEVENT_FOCUS_GAINED, EVENT_UNUSED   },
        {SDL_WINDOWEVENT,     SDL_WINDOWEVENT_FOCUS_LOST,   EVENT_UNUSED   },
        {SDL_WINDOWEVENT,     SDL_WINDOWEVENT_ENTER,        EVENT_UNUSED   },
        {SDL_WINDOWEVENT,     SDL_WINDOWEVENT_LEAVE,        EVENT_UNUSED   },
        {SDL_WINDOWEVENT,     SDL_WINDOWEVENT_MOVED,        EVENT_UNUSED   },
        {SDL_WINDOWEVENT,     SDL_WINDOWEVENT_EXPOSED,      EVENT_REDRAW   },
        {SDL_WINDOWEVENT,     SDL_WINDOWEVENT_SIZE_CHANGED, EVENT_REDRAW   },
        {SDL_WINDOWEVENT,     SDL_WINDOWEVENT_RESTORED,     EVENT_REDRAW   },
    };
    for (const auto &c : cases) {
        SDL_Event event;
        memset(&event, 0, sizeof event);
        event.type = c.type;
        event.window.event = c.window_event;
        EXPECT_EQ(event_use(&event), c.use)
            << "event type " << c.type << "/" << (int)c.window_event;
    }
}
