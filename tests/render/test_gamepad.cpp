// The gamepad through the real event path: SDL's virtual pad, plugged in, pressed and pulled out
// while the frame loop runs; and the held direction's pace on a clock of its own.
#include <SDL2/SDL.h>
#include <string.h>

#include "device_fixtures.h"
#include "fixtures.h"
#include "game/game_state.h"
#include "gl_harness.h"
#include "ui/input/gamepad.h"
#include "ui/shell.h"
#include "ui/views/boxes.h"
#include "ui/views/marks.h"
#include "world/level_gen.h"

namespace {

const int LOOP_TURNS = 60; // far more turns of the loop than any press needs (a few)
const uint32_t BOX_GREY = 0xE6E6E6;

struct virtual_pad {
    int device = -1;
    SDL_Joystick *joystick = nullptr;
};

struct Gamepad : testing::Test {
    struct frame_loop loop;
    struct virtual_pad pad;

    void SetUp() override {
        ASSERT_TRUE(harness_start());
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1"); // the hidden window
        start_gamepads();
        reset_gamepads();
        start_frame_loop(&loop, harness_window());
        loop.clock.frame_ms = 1;
    }
    void TearDown() override {
        unplug();
        reset_gamepads();
    }

    // Turns of the loop until `done`, at most LOOP_TURNS.
    template <class F> bool run_until(F done) {
        for (int turn = 0; turn < LOOP_TURNS; turn++) {
            if (done()) return true;
            run_loop_iteration(&loop);
        }
        return done();
    }
    // Turns of the loop until every event so far is taken.
    void settle() {
        run_until([this] {
            SDL_PumpEvents();
            return !loop.have_event &&
                   SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0;
        });
    }

    void plug_in() {
        pad.device =
            SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                      SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(pad.device, 0) << SDL_GetError();
        pad.joystick = SDL_JoystickOpen(pad.device);
        ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
        ASSERT_TRUE(run_until([] { return gamepads_open() == 1; })) << "the pad was not opened";
    }
    void unplug() {
        if (!pad.joystick) return;
        SDL_JoystickClose(pad.joystick);
        SDL_JoystickDetachVirtual(pad.device);
        pad = {};
    }

    // A button pressed until `done`, then let go.
    template <class F> bool press(SDL_GameControllerButton button, F done) {
        SDL_JoystickSetVirtualButton(pad.joystick, button, 1);
        bool ok = run_until(done);
        SDL_JoystickSetVirtualButton(pad.joystick, button, 0);
        settle();
        return ok;
    }
};

// A free square beside the down staircase of the surface, and the step from it onto the stairs.
void beside_the_stairs(int *x, int *y, int *dx, int *dy) {
    const struct level *level = current_level();
    for (int d = 0; d < 8; d++) {
        static const int steps[8][2] = {
            {-1, -1},
            {0,  -1},
            {1,  -1},
            {-1, 0 },
            {1,  0 },
            {-1, 1 },
            {0,  1 },
            {1,  1 }
        };
        *x = level->down_x + steps[d][0];
        *y = level->down_y + steps[d][1];
        *dx = -steps[d][0];
        *dy = -steps[d][1];
        if (can_step(level, *x, *y) && cell_at(level, *x, *y)->entity < 0) return;
    }
    FAIL() << "no free square beside the stairs";
}

TEST_F(Gamepad, PlaysFromTheNameEntryDownTheStairsAndBackAcrossAPlugOutAndIn) {
    srand(7);
    new_game();
    ASSERT_EQ(ui_mode, UI_NAME_ENTRY);
    ASSERT_NO_FATAL_FAILURE(plug_in());
    struct game *g = game_state();

    // A with no name typed begins, as Return does.
    ASSERT_TRUE(press(SDL_CONTROLLER_BUTTON_A, [] { return ui_mode == UI_PLAY; }));
    EXPECT_STREQ(g->player_name, "");

    // The stick held towards the stairs, diagonals too, steps onto them.
    int x = 0, y = 0, dx = 0, dy = 0;
    ASSERT_NO_FATAL_FAILURE(beside_the_stairs(&x, &y, &dx, &dy));
    g->player_x = x;
    g->player_y = y;
    SDL_JoystickSetVirtualAxis(pad.joystick, SDL_CONTROLLER_AXIS_LEFTX, (Sint16)(dx * 30000));
    SDL_JoystickSetVirtualAxis(pad.joystick, SDL_CONTROLLER_AXIS_LEFTY, (Sint16)(dy * 30000));
    EXPECT_TRUE(run_until([g, x, y] { return g->player_x != x || g->player_y != y; }));
    SDL_JoystickSetVirtualAxis(pad.joystick, SDL_CONTROLLER_AXIS_LEFTX, 0);
    SDL_JoystickSetVirtualAxis(pad.joystick, SDL_CONTROLLER_AXIS_LEFTY, 0);
    settle();
    EXPECT_EQ(g->player_x, current_level()->down_x);
    EXPECT_EQ(g->player_y, current_level()->down_y);

    // The right shoulder down, the left one up again.
    EXPECT_TRUE(press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, [g] { return g->current_level == 1; }));
    EXPECT_TRUE(press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, [g] { return g->current_level == 0; }));
    EXPECT_EQ(g->player_x, current_level()->down_x);

    // Pulled out and in again while the game runs: the pad goes on working.
    unplug();
    EXPECT_TRUE(run_until([] { return gamepads_open() == 0; }));
    ASSERT_NO_FATAL_FAILURE(plug_in());
    const uint32_t turn = g->turn;
    EXPECT_TRUE(press(SDL_CONTROLLER_BUTTON_Y, [g, turn] { return g->turn == turn + 1; }));

    // Start: the help, showing the pad's buttons; B closes it.
    EXPECT_TRUE(press(SDL_CONTROLLER_BUTTON_START, [] { return ui_mode == UI_HELP; }));
    harness_begin_frame();
    draw_boxes();
    EXPECT_TRUE(row_shows(0, 80, "+-------------------------- Gamepad ---", BOX_GREY));
    EXPECT_TRUE(press(SDL_CONTROLLER_BUTTON_B, [] { return ui_mode == UI_PLAY; }));
    // X: the inventory; B: back to play.
    EXPECT_TRUE(press(SDL_CONTROLLER_BUTTON_X, [] { return ui_mode == UI_INVENTORY; }));
    EXPECT_TRUE(press(SDL_CONTROLLER_BUTTON_B, [] { return ui_mode == UI_PLAY; }));
    // Back: the quit question.
    EXPECT_TRUE(press(SDL_CONTROLLER_BUTTON_BACK, [] { return ui_mode == UI_QUIT_CONFIRM; }));
    EXPECT_TRUE(press(SDL_CONTROLLER_BUTTON_B, [] { return ui_mode == UI_PLAY; }));
}

SDL_Event pad_button(SDL_GameControllerButton button, bool down) {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = (Uint8)button;
    return e;
}

SDL_Event pad_axis(SDL_GameControllerAxis axis, int value) {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = (Uint8)axis;
    e.caxis.value = (Sint16)value;
    return e;
}

// The steps a held direction gives at each of `times`, as the keypad keys of those steps.
std::vector<SDL_Keycode> steps_at(std::initializer_list<uint32_t> times) {
    static const SDL_Keycode keypad[3][3] = {
        {SDLK_KP_7, SDLK_KP_8,    SDLK_KP_9},
        {SDLK_KP_4, SDLK_UNKNOWN, SDLK_KP_6},
        {SDLK_KP_1, SDLK_KP_2,    SDLK_KP_3},
    };
    std::vector<SDL_Keycode> keys;
    for (uint32_t t : times) {
        struct play_input in = {};
        const bool step = gamepad_step_due(t, UI_PLAY, &in) == 2 && in.command.kind == COMMAND_STEP;
        keys.push_back(step ? keypad[in.command.dy + 1][in.command.dx + 1] : SDLK_UNKNOWN);
    }
    return keys;
}

// Each test starts with no pad in use and no line marked, and leaves none behind (the help
// names the pad's buttons once a pad is used), nor a box up.
struct GamepadPace : testing::Test {
    void SetUp() override {
        reset_gamepads();
        marked_box_choice = -1;
    }
    void TearDown() override {
        reset_gamepads();
        ui_mode = UI_PLAY;
        marked_box_choice = -1;
    }
};

TEST_F(GamepadPace, AHeldDirectionStepsAtOnceThenAfterAPauseThenSteadily) {
    SDL_Event e = pad_button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    EXPECT_EQ(gamepad_event_use(&e, 1000), EVENT_REDRAW);
    const uint32_t first = 1000 + PAD_FIRST_REPEAT_MS, second = first + PAD_REPEAT_MS;
    EXPECT_EQ(steps_at({1000, 1001, first - 1, first, first + 1, second - 1, second,
                        second + PAD_REPEAT_MS}),
              (std::vector<SDL_Keycode>{SDLK_KP_6, 0, 0, SDLK_KP_6, 0, 0, SDLK_KP_6, SDLK_KP_6}));
    EXPECT_EQ(gamepad_ms_until_step(second + PAD_REPEAT_MS), PAD_REPEAT_MS);

    // Down as well: a new direction, the diagonal, steps at once.
    e = pad_button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    gamepad_event_use(&e, 5000);
    EXPECT_EQ(steps_at({5000, 5001}), (std::vector<SDL_Keycode>{SDLK_KP_3, 0}));
    // Let go one after the other: no step of its own for what is left held, nothing after.
    e = pad_button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    gamepad_event_use(&e, 5100);
    EXPECT_EQ(steps_at({5100}), (std::vector<SDL_Keycode>{0}));
    e = pad_button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    gamepad_event_use(&e, 5110);
    EXPECT_EQ(steps_at({5110, 9000}), (std::vector<SDL_Keycode>{0, 0}));
    EXPECT_EQ(gamepad_ms_until_step(9000), INT32_MAX);
}

TEST_F(GamepadPace, TheStickCountsPastItsDeadZoneInEightDirections) {
    struct {
        int x, y;
        SDL_Keycode step;
    } cases[] = {
        {0,      0,      SDLK_UNKNOWN},
        {15000,  -15000, SDLK_UNKNOWN}, // within the dead zone
        {30000,  0,      SDLK_KP_6   },
        {-30000, 0,      SDLK_KP_4   },
        {0,      -30000, SDLK_KP_8   },
        {23000,  23000,  SDLK_KP_3   }, // 45 degrees
        {-23000, -23000, SDLK_KP_7   },
        {30000,  -12000, SDLK_KP_6   }, // 22 degrees off the axis
        {-23000, 23000,  SDLK_KP_1   },
    };
    for (const auto &c : cases) {
        reset_gamepads();
        SDL_Event e = pad_axis(SDL_CONTROLLER_AXIS_LEFTX, c.x);
        gamepad_event_use(&e, 100);
        e = pad_axis(SDL_CONTROLLER_AXIS_LEFTY, c.y);
        gamepad_event_use(&e, 100);
        EXPECT_EQ(steps_at({100}), std::vector<SDL_Keycode>{c.step}) << c.x << ", " << c.y;
    }
}

TEST_F(GamepadPace, InAListTheDirectionMovesTheMarkAndATakesTheMarkedLine) {
    load_fixture({"###", "#@#", "###"});
    struct game *g = game_state();
    for (int kind : {ITEM_DAGGER, ITEM_MACE, ITEM_HEALING_ORB})
        for (int slot = 0; slot < INVENTORY_SLOTS; slot++)
            if (g->inventory[slot].kind == ITEM_NONE) {
                g->inventory[slot] = {};
                g->inventory[slot].kind = kind;
                break;
            }
    ui_mode = UI_INVENTORY;
    SDL_Event e = pad_button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    struct play_input in = {};
    gamepad_event_use(&e, 0);
    EXPECT_EQ(gamepad_step_due(0, UI_INVENTORY, &in), 1) << "no input: the mark moved";
    EXPECT_EQ(marked_box_choice, 0);
    EXPECT_EQ(gamepad_step_due(PAD_FIRST_REPEAT_MS, UI_INVENTORY, &in), 1);
    EXPECT_EQ(marked_box_choice, 1);
    e = pad_button(SDL_CONTROLLER_BUTTON_A, true);
    ASSERT_TRUE(gamepad_input(&e, UI_INVENTORY, &in));
    EXPECT_EQ(in.command.kind, COMMAND_USE);
    EXPECT_EQ(in.command.slot, 1) << "the marked line's item";
}

} // namespace
