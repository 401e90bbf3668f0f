// The fixture of the render tests that change the look or the mode: the harness started, and the
// default look, play and an empty log left behind.
#pragma once

#include "fixtures.h"
#include "game/game_state.h"
#include "gl_harness.h"
#include "ui/views/palette.h"

// A test that draws through the harness: it starts the window, and leaves the default look,
// play and an empty log behind it.
class DrawingTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(harness_start()); }
    void TearDown() override {
        current_look = LOOK_DEFAULT;
        ui_mode = UI_PLAY;
        clear_message_log();
    }
};
