// The picture at its limits, read back: a batch holding more quads than its size and the
// largest frame (the whole map seen, the message history over it); the panel's target after a
// kill moved its record; and the sight radius's rim in the high-contrast look.
#include <SDL2/SDL_opengl.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "drawing_test.h"
#include "fixtures.h"
#include "game/entities.h"
#include "game/message_log.h"
#include "game/turns.h"
#include "gl_harness.h"
#include "play/history.h"
#include "ui/shell.h"
#include "ui/views/layout.h"
#include "ui/views/palette.h"
#include "ui/views/render.h"
#include "world/level_gen.h"

namespace {

const uint32_t NOW = 100000; // no shake, no flash
const unsigned char FULL_BLOCK = 219;

// The brightest pixel of the 16-pixel cell at (x, y): where the glyph covers it, its colour.
uint32_t glyph_color_at(int x, int y) {
    uint32_t pixels[16 * 16];
    read_pixels(x, y, 16, 16, pixels);
    uint32_t best = pixels[0];
    auto sum = [](uint32_t p) { return (p >> 16) + (p >> 8 & 0xFF) + (p & 0xFF); };
    for (uint32_t p : pixels)
        if (sum(p) > sum(best)) best = p;
    return best;
}

// The screen cell of level cell (x, y): the hero at the map view's centre.
int screen_x(int x) {
    return MAP_VIEW_X + (x - game_state()->player_x + MAP_VIEW_COLUMNS / 2) * CELL_SIZE;
}
int screen_y(int y) {
    return MAP_VIEW_Y + (y - game_state()->player_y + MAP_VIEW_ROWS / 2) * CELL_SIZE;
}

// All of level 0 inside its edge made floor, as the fixtures draw floor.
void open_floor(void) {
    for (int y = 1; y < MAP_HEIGHT - 1; y++)
        for (int x = 1; x < MAP_WIDTH - 1; x++) {
            struct cell *c = cell_at(current_level(), x, y);
            c->flags = CELL_WALKABLE;
            c->glyph = '.';
            c->color = 0x406040;
        }
}

class FrameLimits : public DrawingTest {};

} // namespace

// Three times the batch's size and a few more, each a 4 x 4 square of its own colour: every
// one is drawn where it was given, those on either side of each flush too.
TEST_F(FrameLimits, ABatchTakesMoreQuadsThanItHolds) {
    const int batch = 4096, count = 3 * batch + 5, side = 4, columns = WINDOW_WIDTH / side;
    ASSERT_LE(count, columns * (WINDOW_HEIGHT / side));
    // A texel the full block covers whole, for quads of one flat colour.
    const int cell = atlas_cell_size();
    int tx = -1, ty = -1;
    for (int y = 0; y < cell && tx < 0; y++)
        for (int x = 0; x < cell && tx < 0; x++)
            if (atlas_coverage(FULL_BLOCK, x, y) == 255) tx = x, ty = y;
    ASSERT_GE(tx, 0);
    const float s = ((float)(FULL_BLOCK % 16) + ((float)tx + 0.5f) / (float)cell) / 16.0f;
    const float t = ((float)(FULL_BLOCK / 16) + ((float)ty + 0.5f) / (float)cell) / 16.0f;
    auto color_of = [](int k) {
        return (uint32_t)((k * 53) % 256) << 16 | (uint32_t)((k * 97) % 256) << 8 |
               (k * 31 + 7) % 256;
    };

    harness_begin_frame();
    begin_quad_batch();
    for (int k = 0; k < count; k++) {
        const uint32_t c = color_of(k);
        glColor3ub((GLubyte)(c >> 16), (GLubyte)(c >> 8), (GLubyte)c);
        draw_quad(k % columns * side, k / columns * side, side, side, s, t, s, t);
    }
    end_quad_batch();

    std::vector<uint32_t> pixels(WINDOW_WIDTH * WINDOW_HEIGHT);
    read_pixels(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, pixels.data());
    int wrong = 0;
    for (int k = 0; k < count; k++) {
        const int x = k % columns * side + 1, y = k / columns * side + 1;
        const uint32_t got = pixels[(size_t)y * WINDOW_WIDTH + x];
        if (got != color_of(k) && wrong++ < 5)
            ADD_FAILURE() << "quad " << k << " shows " << std::hex << got << ", not "
                          << color_of(k);
    }
    EXPECT_EQ(wrong, 0);
    const int x = count % columns * side + 1, y = count / columns * side + 1;
    EXPECT_EQ(pixels[(size_t)y * WINDOW_WIDTH + x], (uint32_t)BACKGROUND_PIXEL) << "past the last";
}

// The largest picture the game draws: every square of the view seen, a full log of the longest
// lines, the panel, and the message history's box over them, some 6,400 glyphs in all.
TEST_F(FrameLimits, TheWholeMapSeenWithTheHistoryOverItIsDrawn) {
    srand(7);
    new_game();
    struct game *g = game_state();
    for (struct cell &c : current_level()->cells)
        c.flags |= CELL_SEEN;
    g->player_x = g->player_y = MAP_WIDTH / 2;
    clear_message_log();
    const std::string longest(MESSAGE_LENGTH - 1, 'w');
    for (int k = 0; k < MESSAGE_SLOTS; k++)
        log_push(longest.c_str());
    for (auto &entry : message_log)
        entry.expires_at = NOW + 1000;
    clear_message_history();
    const std::string filler(40, 'h');
    for (int k = 1; k <= 100; k++)
        restore_message_history(("Line " + std::to_string(k) + " " + filler).c_str(), (uint32_t)k);
    const std::string newest_row = "|    100  Line 100 " + filler;
    ui_mode = UI_PLAY;
    open_history();
    ASSERT_EQ(ui_mode, UI_HISTORY);
    harness_begin_frame();
    draw_frame_at(NOW);
    std::vector<uint32_t> boxed(WINDOW_WIDTH * WINDOW_HEIGHT);
    read_pixels(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, boxed.data());
    EXPECT_TRUE(row_shows(0, 32 + 37 * CELL_SIZE, newest_row.c_str(), 0xE6E6E6));

    // Around the box the picture is the one drawn without it, the map's last rows below and the
    // panel on the right, but for the log above it, which the box hides.
    close_history();
    harness_begin_frame();
    draw_frame_at(NOW);
    std::vector<uint32_t> plain(WINDOW_WIDTH * WINDOW_HEIGHT);
    read_pixels(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, plain.data());
    const int box_left = 0, box_top = 32, box_right = 64 * CELL_SIZE, box_bottom = 32 + 40 * 16;
    int differing = 0, drawn = 0;
    for (int y = 0; y < WINDOW_HEIGHT; y++)
        for (int x = 0; x < WINDOW_WIDTH; x++) {
            if (x >= box_left && x < box_right && y >= box_top && y < box_bottom) continue;
            const size_t at = (size_t)y * WINDOW_WIDTH + x;
            if (x < box_right && y < box_top) continue;
            differing += boxed[at] != plain[at];
            drawn += y >= box_bottom && plain[at] != (uint32_t)BACKGROUND_PIXEL;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(drawn, 1000) << "the map's rows under the box";
}

// Killing a creature moves the last record into its place: the panel then names the moved
// creature as the target when it is struck, with its health.
TEST_F(FrameLimits, ThePanelNamesATargetWhoseRecordAKillMoved) {
    load_fixture({
        "#####",
        "#d#b#", // the deer (record 0) north of the hero; the boar shut in
        "#@k##", // the knight, the last record, east
        "#####",
    });
    struct game *g = game_state();
    entity_at(1, 1)->hp = 1;
    struct command strike = {COMMAND_STEP, 0, -1, 0, 0};
    apply_command(&strike);
    ASSERT_EQ(entity_at(1, 1), nullptr) << "the deer lives";
    ASSERT_EQ(current_level()->entity_count, 2);
    strike = {COMMAND_STEP, 1, 0, 0, 0};
    apply_command(&strike);
    EXPECT_EQ(g->target, 0) << "the knight's record is the deer's old one";
    harness_begin_frame();
    draw_frame_at(NOW);
    const uint32_t panel_grey = 0x595959;
    EXPECT_TRUE(row_shows(PANEL_X, 18 * CELL_SIZE, "| Black Knight |", panel_grey));
    EXPECT_TRUE(row_shows(PANEL_X, 20 * CELL_SIZE, "| HP  57       |", panel_grey));
}

// On the rim (a squared distance of exactly the radius's square) a square is lit, with what
// stands there; one step further it is remembered, and a creature there is not shown.
TEST_F(FrameLimits, TheHighContrastLookLightsTheSightRadiusRim) {
    load_fixture({"#"});
    open_floor();
    struct game *g = game_state();
    g->player_x = g->player_y = 20;
    g->sight_radius = 10;
    for (struct cell &c : current_level()->cells)
        c.flags |= CELL_SEEN;
    spawn_entity(current_level(), ENTITY_WILD_BOAR, 20, 30); // 100: on the rim
    spawn_entity(current_level(), ENTITY_WILD_BOAR, 28, 27); // 113: beyond it
    current_look = LOOK_HIGH_CONTRAST;
    const uint32_t lit_floor = 0x8B9F8B, remembered_floor = 0x5A605A, lit_boar = 0xD08A50;
    const struct {
        int x, y;
        uint32_t color;
        const char *what;
    } cases[] = {
        {26, 28, lit_floor,        "floor at 36 + 64"      },
        {10, 20, lit_floor,        "floor at 100 + 0"      },
        {20, 30, lit_boar,         "a boar at 0 + 100"     },
        {27, 27, lit_floor,        "floor at 49 + 49"      },
        {29, 25, remembered_floor, "floor at 81 + 25"      },
        {30, 21, remembered_floor, "floor at 100 + 1"      },
        {28, 27, remembered_floor, "a boar at 64 + 49, hid"},
        {25, 25, lit_floor,        "floor at 25 + 25"      },
    };
    harness_begin_frame();
    draw_frame_at(NOW);
    for (const auto &c : cases)
        EXPECT_EQ(glyph_color_at(screen_x(c.x), screen_y(c.y)), c.color)
            << c.what << std::hex << ": " << glyph_color_at(screen_x(c.x), screen_y(c.y));
}
