// The look cursor and its line, drawn by the real frame and read back against the atlas: the
// line names what is under the cursor, the cursor's frame hides neither the cell it marks nor
// the hero, and the line moves away from a cursor at the map's foot.
#include <SDL2/SDL_opengl.h>
#include <string.h>

#include <vector>

#include "device_fixtures.h"
#include "fixtures.h"
#include "game/items.h"
#include "game/message_log.h"
#include "gl_harness.h"
#include "play/look.h"
#include "ui/shell.h"
#include "ui/views/layout.h"
#include "ui/views/look_view.h"

namespace {

const uint32_t BOX_GREY = 0xE6E6E6; // the boxes' text in the default look
const uint32_t NOW = 100000;        // no shake, no flash

void key(SDL_Keycode sym, SDL_Keymod mod = KMOD_NONE) {
    SDL_Event event = key_press(sym, mod);
    handle_frame_event(&event, message_time());
}

std::vector<uint32_t> block(int x, int y) {
    std::vector<uint32_t> pixels(CELL_SIZE * CELL_SIZE);
    read_pixels(x, y, CELL_SIZE, CELL_SIZE, pixels.data());
    return pixels;
}

// The screen cell of level cell (x, y): the hero is at the map view's centre.
void screen_of(int x, int y, int *px, int *py) {
    const struct game *g = game_state();
    *px = MAP_VIEW_X + (x - g->player_x + MAP_VIEW_COLUMNS / 2) * CELL_SIZE;
    *py = MAP_VIEW_Y + (y - g->player_y + MAP_VIEW_ROWS / 2) * CELL_SIZE;
}

class Look : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(harness_start());
        load_fixture({"##########", "#........#", "#.@..b...#", "#........#", "##########"});
        clear_message_log();
        reveal_around_player();
    }
    void TearDown() override { ui_mode = UI_PLAY; }
};

} // namespace

TEST_F(Look, TheLineNamesTheCreatureAndTheFrameHidesNothing) {
    harness_begin_frame();
    draw_frame_at(NOW);
    int bx, by, hx, hy;
    screen_of(5, 2, &bx, &by);
    screen_of(2, 2, &hx, &hy);
    const std::vector<uint32_t> boar_before = block(bx, by), hero_before = block(hx, hy);

    const uint32_t turn = game_state()->turn;
    key(SDLK_x);
    ASSERT_EQ(ui_mode, UI_LOOK);
    for (int k = 0; k < 3; k++)
        key(SDLK_l);
    int cx, cy;
    look_cursor(&cx, &cy);
    EXPECT_EQ(cx, 5);
    EXPECT_EQ(cy, 2);
    harness_begin_frame();
    draw_frame_at(NOW);

    // The line at the foot of the map view, as the look line of that cell says.
    char line[LOOK_LINE_SIZE];
    look_line(5, 2, line, sizeof line);
    EXPECT_STREQ(line, "Wild Boar (HP 25), on Moor.");
    EXPECT_TRUE(row_shows(MAP_VIEW_X, (MAP_VIEW_ROWS - 2) * CELL_SIZE, line, BOX_GREY));
    // The frame lies around the cell, the boar and the hero are drawn as before.
    EXPECT_TRUE(block_is(bx - 1, by - 1, CELL_SIZE + 2, 1, BOX_GREY));
    EXPECT_TRUE(block_is(bx - 1, by + CELL_SIZE, CELL_SIZE + 2, 1, BOX_GREY));
    EXPECT_TRUE(block_is(bx - 1, by, 1, CELL_SIZE, BOX_GREY));
    EXPECT_TRUE(block_is(bx + CELL_SIZE, by, 1, CELL_SIZE, BOX_GREY));
    EXPECT_EQ(block(bx, by), boar_before);
    EXPECT_EQ(block(hx, hy), hero_before);

    // Back on the hero: the frame around the hero's own cell leaves it whole.
    for (int k = 0; k < 3; k++)
        key(SDLK_h);
    harness_begin_frame();
    draw_frame_at(NOW);
    EXPECT_EQ(block(hx, hy), hero_before);
    EXPECT_TRUE(block_is(hx - 1, hy - 1, CELL_SIZE + 2, 1, BOX_GREY));
    look_line(2, 2, line, sizeof line);
    EXPECT_STREQ(line, "You (HP 40/40), on Moor.");
    EXPECT_TRUE(row_shows(MAP_VIEW_X, (MAP_VIEW_ROWS - 2) * CELL_SIZE, line, BOX_GREY));

    key(SDLK_ESCAPE);
    EXPECT_EQ(ui_mode, UI_PLAY);
    EXPECT_EQ(game_state()->turn, turn) << "a turn passed while looking";
}

TEST_F(Look, AtTheMapsFootTheLineGoesUnderTheLog) {
    key(SDLK_x);
    for (int k = 0; k < 4; k++)
        key(SDLK_j, KMOD_LSHIFT); // eight cells a press, held inside the map view
    int cx, cy;
    look_cursor(&cx, &cy);
    EXPECT_EQ(cy, game_state()->player_y + MAP_VIEW_ROWS - 1 - MAP_VIEW_ROWS / 2);
    harness_begin_frame();
    draw_frame_at(NOW);
    EXPECT_TRUE(row_shows(MAP_VIEW_X, 5 * CELL_SIZE, "You have not seen this place.", BOX_GREY));
    int px, py;
    screen_of(cx, cy, &px, &py);
    EXPECT_TRUE(block_is(px - 1, py - 1, CELL_SIZE + 2, 1, BOX_GREY));
    key(SDLK_x);
    EXPECT_EQ(ui_mode, UI_PLAY);
}

TEST(LookLine, NamesTerrainItemsAndWhatIsOnlyRemembered) {
    load_fixture({"#######", "#@...>#", "#######"}, 2);
    game_state()->sight_radius = 2;
    for (struct cell &c : current_level()->cells)
        c.flags |= CELL_SEEN;
    drop_item_at(current_level(), ITEM_HEALING_ORB, 2, 1);
    drop_item_at(current_level(), ITEM_DAGGER, 2, 1);
    struct {
        int x, y;
        const char *line;
    } cases[] = {
        {2,  1, "Tomb floor. Lying here: Healing Orb, Dagger."},
        {5,  1, "Staircase down; remembered, out of sight."   },
        {0,  0, "Tomb wall."                                  },
        {-1, 0, "You have not seen this place."               },
    };
    for (const auto &k : cases) {
        char line[LOOK_LINE_SIZE];
        look_line(k.x, k.y, line, sizeof line);
        EXPECT_STREQ(line, k.line);
    }
    cell_at(current_level(), 4, 1)->flags &= ~CELL_SEEN;
    char line[LOOK_LINE_SIZE];
    look_line(4, 1, line, sizeof line);
    EXPECT_STREQ(line, "You have not seen this place.");
}
