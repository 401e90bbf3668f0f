// The side panel as the player sees it: the rows of text, glyph by glyph against the atlas, and
// the portrait's rectangle and choice.
#include <string.h>

#include <vector>

#include "fixtures.h"
#include "game/entities.h"
#include "gl_harness.h"
#include "ui/shell.h"
#include "ui/views/creature_looks.h"
#include "ui/views/layout.h"
#include "ui/views/render.h"
#include "ui/views/side_panel.h"

namespace {

// 0.35 x 255 is 89.25, which is stored as 89, or 0x59, in each of the three channels.
const uint32_t PANEL_GREY = 0x595959; // 0.35 of full scale

// Row n (1 to 45) of the panel starts at this pixel row.
int row_y(int row) {
    // Rows count from 1 and are 16 pixels high: row 1 starts at 0, row 19 at 288, and row 45 at
    // 704, ending at 720.
    return (row - 1) * 16;
}

// A 1 x 1 texture of one RGBA colour, standing in for a portrait.
GLuint solid_texture(uint32_t rgba) {
    // The bytes go in as R, G, B, A whatever the machine's byte order: 0x00FF0080 becomes 0, 255,
    // 0, 128. The caller deletes the texture.
    unsigned char texel[4] = {(unsigned char)(rgba >> 24), (unsigned char)(rgba >> 16),
                              (unsigned char)(rgba >> 8), (unsigned char)rgba};
    return upload_texture(texel, 1, 1, GL_RGBA);
}

// Read after draw_panel, this gives the texture the draw left bound, which the tests expect to be
// the portrait. 0 means that none is bound.
GLint bound_texture(void) {
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return name;
}

void draw_panel(void) {
    harness_begin_frame();
    draw_side_panel();
}

class SidePanel : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(harness_start());
        load_portraits(); // as the game's start-up does
        load_fixture({
            "##########",
            "#@.d.s.S.#",
            "#..k.T...#",
            "##########",
        });
        strcpy(game_state()->player_name, "Bob");
    }
    void target(int x, int y, int hp) {
        struct entity *e = entity_at(x, y);
        ASSERT_NE(e, nullptr);
        e->hp = hp;
        game_state()->target = e->id;
    }
};

} // namespace

TEST_F(SidePanel, ShowsEveryRowOfThePanelWithoutATarget) {
    const char *rows[45] = {
        "\x0f--------------\x0f", "|              |", "|              |", "|              |",
        "|              |",       "|              |", "|              |", "|              |",
        "|              |",       "|              |", "|              |", "|              |",
        "|              |",       "|              |", "|              |", "|              |",
        "|              |",       "|              |", "|   Ash Moors  |", "|              |",
        "|              |",       "|              |", "|              |", "|              |",
        "|              |",       "|              |", "| Bob          |", "|              |",
        "| HP  40/40    |",       "|              |", "| DAM  3       |", "|              |",
        "|              |",       "|              |", "|              |", "|              |",
        "|              |",       "| i) inventory |", "| ,) pickup    |", "| .) wait      |",
        "| d) drop      |",       "| q) quit      |", "| ?) help      |", "|              |",
        "\x0f--------------\x0f",
    };
    draw_panel();
    for (int row = 1; row <= 45; row++) {
        // Rows 3 to 17 are 15 rows of 16 pixels, from y = 32 to y = 272, the same 240 pixels that
        // the portrait covers.
        if (row >= 3 && row <= 17) {
            // Under the portrait only the borders are plain text.
            EXPECT_TRUE(cell_shows_glyph(PANEL_X, row_y(row), '|', PANEL_GREY)) << "row " << row;
            // A row is 16 cells wide, so its right border is cell 15, 240 pixels from the panel's
            // left edge.
            EXPECT_TRUE(cell_shows_glyph(PANEL_X + 15 * 16, row_y(row), '|', PANEL_GREY))
                << "row " << row;
            continue;
        }
        EXPECT_TRUE(row_shows(PANEL_X, row_y(row), rows[row - 1], PANEL_GREY)) << "row " << row;
    }
}

TEST_F(SidePanel, NamesThePlaceByLevel) {
    const struct {
        int level;
        const char *row;
    } cases[] = {
        {0, "|   Ash Moors  |"},
        {1, "| Sand Tunnels |"},
        {2, "| Defiled Tomb |"},
    };
    for (const auto &c : cases) {
        game_state()->current_level = c.level;
        draw_panel();
        EXPECT_TRUE(row_shows(PANEL_X, row_y(19), c.row, PANEL_GREY)) << "level " << c.level;
        // Row 21 holds a target's health, so it must stay blank while only the place is named.
        EXPECT_TRUE(row_shows(PANEL_X, row_y(21), "|              |", PANEL_GREY));
        // The three levels share one texture, so this tells the place's picture from a creature's,
        // not one level from another.
        EXPECT_EQ(bound_texture(), (GLint)level_portraits[c.level]);
    }
}

TEST_F(SidePanel, ShowsTheTargetsNameHealthAndPortrait) {
    const struct {
        int x, y, hp;
        const char *place, *health;
        int portrait_kind; // -1: the level's portrait
    } cases[] = {
        {3, 1, 11,   "| Deer         |",   "| HP  11       |", ENTITY_DEER          },
        {3, 2, 5,    "| Black Knight |",   "| HP   5       |", ENTITY_BLACK_KNIGHT  },
 // Wider than the column: the row runs past the window's right edge.
        {5, 1, 40,   "| Scarab Warrior |", "| HP  40       |", ENTITY_SCARAB_WARRIOR},
 // Wider than "%2d": printed whole.
        {7, 1, 1000, "| Altar Of Sol |",   "| HP  1000     |", -1                   },
        {5, 2, -3,   "| Treasury Chest |", "| HP  -3       |", -1                   },
    };
    for (const auto &c : cases) {
        target(c.x, c.y, c.hp);
        draw_panel();
        EXPECT_TRUE(row_shows(PANEL_X, row_y(19), c.place, PANEL_GREY)) << c.place;
        // Health is padded to two places, so 5 gets an extra space before it. 1000 takes four
        // cells, and the padding after it shrinks to keep the border in cell 15.
        EXPECT_TRUE(row_shows(PANEL_X, row_y(21), c.health, PANEL_GREY)) << c.place;
        EXPECT_TRUE(row_shows(PANEL_X, row_y(22), "|              |", PANEL_GREY)) << c.place;
        GLuint want =
            c.portrait_kind < 0 ? level_portraits[0] : creature_portraits[c.portrait_kind];
        // Without this check, a portrait that failed to load would be 0 and would match having no
        // texture bound.
        EXPECT_NE(want, 0u) << c.place;
        EXPECT_EQ(bound_texture(), (GLint)want) << c.place;
    }
    // Clearing the target must bring the place's name back, as both are drawn on row 19.
    game_state()->target = -1;
    draw_panel();
    EXPECT_TRUE(row_shows(PANEL_X, row_y(19), "|   Ash Moors  |", PANEL_GREY));
}

TEST_F(SidePanel, ShowsTheHerosHealthAndDamage) {
    struct game *g = game_state();
    g->hp = -4;
    g->max_hp = 75;
    draw_panel();
    EXPECT_TRUE(row_shows(PANEL_X, row_y(29), "| HP  -4/75    |", PANEL_GREY));
    EXPECT_TRUE(row_shows(PANEL_X, row_y(31), "| DAM  3       |", PANEL_GREY));

    // The weapon accounts for the difference between DAM 3 above and DAM 1 below.
    g->equipped[SLOT_WEAPON] = -1; // bare hands
    g->hp = 1000;
    draw_panel();
    // Unlike the target's row, this one has four fixed spaces after the numbers, so 1000/75, two
    // characters longer than 40/40, pushes the border two cells to the right.
    EXPECT_TRUE(row_shows(PANEL_X, row_y(29), "| HP  1000/75    |", PANEL_GREY));
    EXPECT_TRUE(row_shows(PANEL_X, row_y(31), "| DAM  1       |", PANEL_GREY));
    EXPECT_TRUE(row_shows(PANEL_X, row_y(32), "|              |", PANEL_GREY));
}

// Each file once, before the first frame: every level has a picture of its own, and the kinds
// that show the same file share its texture.
TEST_F(SidePanel, StartUpLoadsEveryPortrait) {
    for (int level = 0; level < LEVEL_COUNT; level++)
        EXPECT_NE(level_portraits[level], 0u);
    EXPECT_NE(level_portraits[1], level_portraits[0]) << "the Sand Tunnels have their own";
    EXPECT_NE(level_portraits[2], level_portraits[0]) << "and so has the Defiled Tomb";
    EXPECT_NE(level_portraits[2], level_portraits[1]);
    for (int kind = 0; kind < ENTITY_KIND_COUNT; kind++)
        EXPECT_EQ(creature_portraits[kind] != 0, creature_look_of(kind)->portrait != nullptr)
            << "kind " << kind;
}

// The file each creature's portrait comes from; the chest and the altar have none.
TEST(SidePanelFiles, EachCreatureHasItsPortraitFile) {
    const char *const files[] = {
        "data/p_boar.png",
        "data/p_deer.png",
        "data/p_corpse.png",
        "data/p_corpse.png",
        "data/p_sand_worm.png",
        "data/p_scarab.png",
        "data/p_black_knight.png",
        "data/p_baphomet.png",
        nullptr,
        nullptr,
    };
    static_assert(sizeof files / sizeof files[0] == ENTITY_KIND_COUNT, "every kind");
    for (int kind = 0; kind < ENTITY_KIND_COUNT; kind++) {
        const char *portrait = creature_look_of(kind)->portrait;
        if (!files[kind])
            EXPECT_EQ(portrait, nullptr) << "kind " << kind;
        else
            EXPECT_STREQ(portrait, files[kind]) << "kind " << kind;
    }
}

// The portrait covers exactly 192 x 240 pixels from (1056, 32), blended by its alpha, and
// blending is off again afterwards.
TEST_F(SidePanel, ThePortraitFillsItsRectangleBlendedByAlpha) {
    draw_panel(); // loads the real portraits first
    // Taken after the first draw, since before it the real texture might not be loaded yet.
    GLuint saved = level_portraits[0];
    // The second case works out as follows: alpha 0x80 is about 0.502, and the background is 0.03
    // x 255, about 8. Green is 255 x 0.502 + 8 x 0.498, about 132 or 0x84, while red and blue keep
    // 8 x 0.498, about 4.
    const struct {
        uint32_t rgba, want;
    } cases[] = {
        {0xFF00FFFF, 0xFF00FF},
        {0x00FF0080, 0x048404}, // half green over the 0.03 grey background
    };
    for (const auto &c : cases) {
        level_portraits[0] = solid_texture(c.rgba);
        draw_panel();
        EXPECT_TRUE(block_is(1056, 32, 192, 240, c.want, 2));
        EXPECT_TRUE(block_is(1040, 32, 16, 240, BACKGROUND_PIXEL)) << "left of the picture";
        EXPECT_TRUE(block_is(1248, 32, 16, 240, BACKGROUND_PIXEL)) << "right of the picture";
        // The strips above and below are 16 + 192 + 16 = 224 pixels wide, so the corners of the
        // margin are checked too.
        EXPECT_TRUE(block_is(1040, 16, 224, 16, BACKGROUND_PIXEL)) << "above the picture";
        EXPECT_TRUE(block_is(1040, 272, 224, 16, BACKGROUND_PIXEL)) << "below the picture";
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        GLuint name = level_portraits[0];
        glDeleteTextures(1, &name);
    }
    // The array outlives this test, and its entry now names a deleted texture, so the real one
    // must go back for later draws.
    level_portraits[0] = saved;
}

// A level whose picture could not be read shows the moor's.
TEST_F(SidePanel, ALevelWithoutItsPictureShowsTheMoors) {
    std::vector<uint32_t> moor(PORTRAIT_WIDTH * PORTRAIT_HEIGHT), shown(moor.size());
    game_state()->current_level = 0;
    draw_panel();
    read_pixels(PORTRAIT_X, PORTRAIT_Y, PORTRAIT_WIDTH, PORTRAIT_HEIGHT, moor.data());
    const GLuint tunnels = level_portraits[1];
    level_portraits[1] = 0;
    game_state()->current_level = 1;
    draw_panel();
    read_pixels(PORTRAIT_X, PORTRAIT_Y, PORTRAIT_WIDTH, PORTRAIT_HEIGHT, shown.data());
    level_portraits[1] = tunnels;
    game_state()->current_level = 0;
    EXPECT_TRUE(moor == shown);
}
