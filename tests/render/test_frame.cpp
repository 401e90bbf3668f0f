// The whole frame as the loop draws it: the update and draw_frame_at at a chosen tick, the box
// included, against the same picture that the test composes from the parts itself.
#include <gtest/gtest.h>
#include <string.h>

#include <vector>

#include "drawing_test.h"
#include "game/game_state.h"
#include "game/message_log.h"
#include "gl_harness.h"
#include "play/modes.h"
#include "ui/platform/gl_api.h"
#include "ui/shell.h"
#include "ui/views/boxes.h"
#include "ui/views/effects.h"
#include "ui/views/layout.h"
#include "ui/views/log_view.h"
#include "ui/views/map_view.h"
#include "ui/views/render.h"
#include "ui/views/side_panel.h"
#include "world/level_gen.h"

namespace {

const uint32_t T = 500000; // far from the real tick, which a frame must not read

std::vector<uint32_t> window_pixels(void) {
    std::vector<uint32_t> pixels(WINDOW_WIDTH * WINDOW_HEIGHT);
    read_pixels(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, pixels.data());
    return pixels;
}

// The picture the test composes: every part drawn whole at T, in the loop's order, over a
// cleared window.
std::vector<uint32_t> parts_drawn_whole(void) {
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram_(font_program);
    glBindTexture(GL_TEXTURE_2D, font_texture);
    draw_map_at(MAP_VIEW_X, MAP_VIEW_Y, CELL_SIZE, MAP_VIEW_COLUMNS, MAP_VIEW_ROWS, T);
    draw_messages();
    draw_side_panel();
    draw_boxes();
    return window_pixels();
}

// A game seen all over, the hero in the middle rows so that every row of the view shows the
// level, a shake running at T, one log line expired by T and two that last past it, and the
// inventory box up.
void set_the_scene(void) {
    srand(7);
    new_game();
    struct game *g = game_state();
    snprintf(g->player_name, sizeof g->player_name, "Ada");
    struct level *level = current_level();
    for (struct cell &c : level->cells)
        c.flags |= CELL_SEEN;
    bool placed = false;
    for (int y = MAP_VIEW_ROWS / 2; y < MAP_HEIGHT - MAP_VIEW_ROWS / 2 && !placed; y++)
        for (int x = 20; x < 40 && !placed; x++) {
            const struct cell *c = cell_at(level, x, y);
            if (c->flags & CELL_WALKABLE && c->entity == -1) {
                g->player_x = x;
                g->player_y = y;
                placed = true;
            }
        }
    ASSERT_TRUE(placed);
    shake_until = T + 200;
    for (auto &entry : message_log) {
        free(entry.text);
        entry.text = nullptr;
    }
    log_push("A line whose time is up.");
    log_push("The moor is quiet.");
    log_push("You pick up the Mace.");
    for (auto &entry : message_log)
        if (entry.text) entry.expires_at = T + 1000;
    message_log[0].expires_at = T - 1; // removed by the frame's update at T, before the drawing
    ui_mode = UI_INVENTORY;
}

class Frame : public DrawingTest {};

TEST_F(Frame, IsTheMapTheLogThePanelAndTheBoxDrawnAtItsTick) {
    set_the_scene();
    if (HasFatalFailure()) return;

    // Whatever the caller had bound is bound again after the frame.
    GLuint other_texture = 0;
    glGenTextures(1, &other_texture);
    glBindTexture(GL_TEXTURE_2D, other_texture);
    glUseProgram_(image_program);
    glColor4f(1.0f, 0.0f, 0.25f, 0.5f);
    draw_frame_at(T);
    EXPECT_STREQ(message_log[0].text, "A line whose time is up.") << "drawing expires nothing";
    EXPECT_EQ(ui_mode, UI_INVENTORY);
    update_play(T);
    draw_frame_at(T);
    const std::vector<uint32_t> frame = window_pixels();
    GLint program = 0, texture = 0;
    GLfloat color[4];
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetFloatv(GL_CURRENT_COLOR, color);
    EXPECT_EQ(program, (GLint)image_program);
    EXPECT_EQ(texture, (GLint)other_texture);
    EXPECT_EQ(color[0], 1.0f);
    EXPECT_EQ(color[1], 0.0f);
    EXPECT_EQ(color[2], 0.25f);
    EXPECT_EQ(color[3], 0.5f);
    glDeleteTextures(1, &other_texture);
    EXPECT_STREQ(message_log[0].text, "The moor is quiet.") << "the update expired the line";

    // The reference: each part at T, in the loop's order, and the boxes' light grey.
    glColor3f(0.0f, 1.0f, 0.0f);
    const std::vector<uint32_t> reference = parts_drawn_whole();

    int differ = 0, first = -1;
    for (size_t i = 0; i < frame.size(); i++)
        if (frame[i] != reference[i]) {
            differ++;
            if (first < 0) first = (int)i;
        }
    if (differ) {
        ADD_FAILURE() << differ << " pixels differ, the first at (" << first % WINDOW_WIDTH << ", "
                      << first / WINDOW_WIDTH << "): " << std::hex << frame[first] << " drawn, "
                      << reference[first] << " expected";
    }

    // The picture is not empty where a frame could lose a part: the bottom row of the map view
    // and the panel both show something.
    auto drawn_in = [&](int x0, int y0, int w, int h) {
        for (int y = y0; y < y0 + h; y++)
            for (int x = x0; x < x0 + w; x++)
                if (frame[y * WINDOW_WIDTH + x] != BACKGROUND_PIXEL) return true;
        return false;
    };
    EXPECT_TRUE(drawn_in(MAP_VIEW_X, MAP_VIEW_Y + CELL_SIZE * (MAP_VIEW_ROWS - 1),
                         CELL_SIZE * MAP_VIEW_COLUMNS, CELL_SIZE));
    EXPECT_TRUE(drawn_in(PANEL_X, 0, WINDOW_WIDTH - PANEL_X, CELL_SIZE));
    ui_mode = UI_PLAY;
}

// What lies wholly under a box is not drawn, and the picture is the same pixel for pixel as
// every part drawn whole, in the loop's order: each box over a level seen all over, shaking.
TEST_F(Frame, UnderEachBoxTheSamePictureAsEveryPartDrawnWhole) {
    set_the_scene();
    if (HasFatalFailure()) return;
    update_play(T);
    for (int k = 0; k < 60; k++)
        restore_message_history("The Sandworm hits you for 4 damage. You hit the Sandworm.", 0);
    const int32_t modes[] = {UI_INVENTORY,  UI_DROP,         UI_HELP,      UI_HISTORY,
                             UI_NAME_ENTRY, UI_QUIT_CONFIRM, UI_GAME_OVER, UI_VICTORY,
                             UI_BOSS_SLAIN, UI_PLAY};
    for (int32_t mode : modes) {
        ui_mode = mode;
        draw_frame_at(T);
        const std::vector<uint32_t> frame = window_pixels();
        const std::vector<uint32_t> reference = parts_drawn_whole();
        int differ = 0;
        for (size_t i = 0; i < frame.size(); i++)
            differ += frame[i] != reference[i];
        EXPECT_EQ(differ, 0) << "pixels differ in mode " << mode;
    }
    clear_message_history();
}

} // namespace
