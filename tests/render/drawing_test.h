// The fixture of the render tests that change the look, the mode or the map's effects: the
// harness started, and the default look, play, an empty log and no shake or flash left behind.
#pragma once

#include "fixtures.h"
#include "game/game_state.h"
#include "gl_harness.h"
#include "ui/views/effects.h"
#include "ui/views/palette.h"

// A test that draws through the harness: it starts the window, and leaves the default look,
// play, an empty log and no shake or flash behind it (a later test draws at a tick of its own,
// maybe an earlier one).
class DrawingTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(harness_start()); }
    void TearDown() override {
        current_look = LOOK_DEFAULT;
        ui_mode = UI_PLAY;
        clear_message_log();
        shake_until = flash_until = 0;
    }
};
