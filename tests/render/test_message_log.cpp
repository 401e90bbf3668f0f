// The message log on screen: grey 0.3 lines at the top left, one 16-pixel row each.
#include <SDL2/SDL_timer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "game/message_log.h"
#include "gl_harness.h"
#include "ui/views/log_view.h"
#include "ui/views/render.h"

namespace {

// 0.3 * 255 is 76.5, rounded up to 77, or 0x4D, in each channel.
const uint32_t LOG_GREY = 0x4D4D4D; // 0.3

// Frees each line's text and nulls the pointer, so that the second call, in TearDown, cannot free
// the same text twice.
void clear_log(void) {
    for (auto &entry : message_log) {
        free(entry.text);
        entry.text = nullptr;
    }
}

class MessageLogView : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(harness_start());
        harness_begin_frame();
        clear_log();
    }
    void TearDown() override { clear_log(); }
};

TEST_F(MessageLogView, ASixthLineIsDrawnAtTheBottomAndTheOthersMoveUp) {
    const char *lines[] = {"A", "B", "C", "D", "E", "F"};
    for (const char *line : lines)
        log_push(line);
    // Red left as the current colour would tint the glyphs and fail the grey checks if
    // draw_messages relied on it.
    glColor3f(1.0f, 0.0f, 0.0f); // the log sets its own colour
    draw_messages();
    // Six lines go into five rows: "A" has dropped out, so row 0 shows lines[1], "B", and row 4
    // shows "F".
    for (int k = 0; k < 5; k++)
        EXPECT_TRUE(cell_shows_glyph(0, 16 * k, lines[k + 1][0], LOG_GREY)) << "row " << k;
    // Row 5 would start at y = 5 * 16 = 80.
    EXPECT_TRUE(block_is(0, 80, 64, 64, BACKGROUND_PIXEL, 0));
}

TEST_F(MessageLogView, AnEmptyLogDrawsNothing) {
    draw_messages();
    EXPECT_TRUE(block_is(0, 0, 256, 96, BACKGROUND_PIXEL, 0));
}

TEST_F(MessageLogView, LinesAreDrawnWholeFromTheLeftEdge) {
    log_push("You wait.");
    draw_messages();
    const char *text = "You wait.";
    // Character i has its cell at x = 16 * i, so the "w" at index 4 is read at x = 64.
    for (int i = 0; text[i]; i++)
        EXPECT_TRUE(cell_shows_glyph(16 * i, 0, text[i], LOG_GREY));
}

} // namespace
