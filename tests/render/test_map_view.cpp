// The map view as the player sees it: light and memory, what each square shows, the hero's
// marker, and the shake and flash effects, drawn at chosen ticks and read back from the screen.
#include <math.h>

#include "fixtures.h"
#include "game/items.h"
#include "gl_harness.h"
#include "ui/views/effects.h"
#include "ui/views/map_view.h"

namespace {

const int CELL = 16, COLUMNS = 64, ROWS = 45;
const uint32_t NOW = 100000; // a tick with no effect running unless a test starts one
const unsigned char FULL_BLOCK = 219;

// The hero stands at (12, 10) of an open room, so the view's left and top reach off the map.
const int HX = 12, HY = 10;

void load_room(void) {
    load_fixture({
        "################################", "#..............................#",
        "#..............................#", "#..............................#",
        "#..............................#", "#..............................#",
        "#..............................#", "#..............................#",
        "#..............................#", "#..............................#",
        "#...........@..................#", "#..............................#",
        "#..............................#", "#..............................#",
        "#..............................#", "#..............................#",
        "#..............................#", "#..............................#",
        "#..............................#", "#..............................#",
        "#..............................#", "#..............................#",
        "################################",
    });
    shake_until = 0;
    flash_until = 0;
}

// Screen position of the top-left corner of map square (x, y) while the view is still.
int screen_x(int x) {
    return (x - (HX - COLUMNS / 2)) * CELL;
}
int screen_y(int y) {
    return (y - (HY - ROWS / 2)) * CELL;
}

struct cell *square(int dx, int dy) {
    return cell_at(current_level(), HX + dx, HY + dy);
}

void show(int dx, int dy, unsigned char glyph, uint32_t color) {
    struct cell *c = square(dx, dy);
    c->flags |= CELL_SEEN;
    c->glyph = glyph;
    c->color = color;
}

void draw_at(uint32_t now) {
    harness_begin_frame();
    draw_map_at(0, 0, CELL, COLUMNS, ROWS, now);
}

// Offset inside a 16-pixel cell of a pixel that the atlas covers fully for `code`.
bool full_pixel(unsigned char code, int *px, int *py) {
    const int n = atlas_cell_size();
    for (int y = 0; y < n; y++)
        for (int x = 0; x < n; x++)
            if (atlas_coverage(code, x, y) == 255) {
                *px = x * CELL / n + CELL / (2 * n);
                *py = y * CELL / n + CELL / (2 * n);
                return true;
            }
    return false;
}

uint32_t rgb(double r, double g, double b) {
    auto byte = [](double v) { return (uint32_t)lround(v * 255.0); };
    return byte(r) << 16 | byte(g) << 8 | byte(b);
}

// The remembered look of every square beyond the radius: 75 % toward grey, half as bright.
uint32_t remembered(uint32_t color) {
    double ch[3] = {((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                    (color & 0xFF) / 255.0};
    double avg = (ch[0] + ch[1] + ch[2]) / 3;
    for (double &v : ch)
        v = (v + (avg - v) * 0.75) * 0.5;
    return rgb(ch[0], ch[1], ch[2]);
}

testing::AssertionResult pixel_near(int x, int y, uint32_t want, int tolerance) {
    uint32_t got = read_pixel(x, y);
    for (int shift = 16; shift >= 0; shift -= 8)
        if (abs((int)((got >> shift) & 0xFF) - (int)((want >> shift) & 0xFF)) > tolerance)
            return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex
                                               << got << ", expected " << want;
    return testing::AssertionSuccess();
}

class MapView : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(harness_start());
        load_room();
    }
    void TearDown() override {
        shake_until = 0;
        flash_until = 0;
    }
};

} // namespace

// Each square of the light-weight table has the colour its weight, desaturation and darkening
// give, within one step of 8-bit colour.
TEST_F(MapView, SquaresTakeTheColourOfTheLightWeightTable) {
    const uint32_t color = 0xC06020;
    struct {
        int dx, dy;
        double w, s, k; // as the light table lists them for radius 10
    } rows[] = {
        {5,   0,  0.0156, 0.0156, 0.9922}, // d2 = 25
        {-5,  5,  0.125,  0.125,  0.9375}, // d2 = 50
        {0,   9,  0.5314, 0.5314, 0.7343}, // d2 = 81
        {6,   -8, 1,      0.75,   0.5   }, // d2 = 100, the edge of the light
        {-12, 0,  1,      0.75,   0.5   }, // d2 = 144, remembered
    };
    for (const auto &row : rows)
        show(row.dx, row.dy, FULL_BLOCK, color);
    draw_at(NOW);
    int px, py;
    ASSERT_TRUE(full_pixel(FULL_BLOCK, &px, &py));
    for (const auto &row : rows) {
        double ch[3] = {0xC0 / 255.0, 0x60 / 255.0, 0x20 / 255.0};
        double avg = (ch[0] + ch[1] + ch[2]) / 3;
        for (double &v : ch)
            v = (v + (avg - v) * row.s) * row.k;
        EXPECT_TRUE(pixel_near(screen_x(HX + row.dx) + px, screen_y(HY + row.dy) + py,
                               rgb(ch[0], ch[1], ch[2]), 1))
            << "square at offset (" << row.dx << ", " << row.dy << ")";
    }
}

TEST_F(MapView, BeyondTheRadiusOnlyTerrainAndTheAltarShow) {
    struct level *level = current_level();
    load_fixture_level(0, {
                              "################################",
                              "#..............................#",
                              "#..............................#",
                              "#..............................#",
                              "#..............................#",
                              "#..............................#",
                              "#..............................#",
                              "#..............................#",
                              "#..............................#",
                              "#..............................#",
                              "#...........@.........b.b...S..#", // altar at 16
                              "#..............................#",
                              "#..............................#",
                              "################################",
                          });
    // The boar at distance 10 is still lit, the one at 12 is not; the altar is at 16.
    drop_item_at(level, ITEM_HEALING_ORB, HX + 11, HY);
    drop_item_at(level, ITEM_HEALING_ORB, HX + 2, HY);
    drop_item_at(level, ITEM_DAGGER, HX + 2, HY); // second in the stack: not shown
    for (int dx = 1; dx <= 16; dx++)
        square(dx, 0)->flags |= CELL_SEEN;
    draw_at(NOW);

    const int y = screen_y(HY);
    EXPECT_TRUE(cell_shows_glyph(screen_x(HX + 10), y, 'b', remembered(0x53331E)))
        << "a creature at exactly the radius still shows";
    EXPECT_TRUE(cell_shows_glyph(screen_x(HX + 12), y, '.', remembered(0x406040)))
        << "a creature beyond the radius shows its floor";
    EXPECT_TRUE(cell_shows_glyph(screen_x(HX + 11), y, '.', remembered(0x406040)))
        << "an item beyond the radius shows its floor";
    EXPECT_TRUE(cell_shows_glyph(screen_x(HX + 16), y, 15, remembered(0xFCF34A)))
        << "the altar shows at any distance";
    // d2 = 4: w = 0.000064, so the orb's colour barely changes.
    EXPECT_TRUE(cell_shows_glyph(screen_x(HX + 2), y, 10, 0xB82B2B, CELL, 2))
        << "the first item of a stack shows";
}

TEST_F(MapView, OffMapAndUnseenSquaresStayBackground) {
    for (int dy = -3; dy <= 3; dy++)
        for (int dx = -3; dx <= 3; dx++)
            square(dx, dy)->flags |= CELL_SEEN;
    draw_at(NOW);
    // The view's top-left corner lies off the map (map column -20, row -12).
    EXPECT_TRUE(block_is(0, 0, 20 * CELL, 12 * CELL, BACKGROUND_PIXEL));
    // Unseen floor right of the seen patch.
    EXPECT_TRUE(block_is(screen_x(HX + 4), screen_y(HY - 3), 5 * CELL, 7 * CELL, BACKGROUND_PIXEL));
    // A seen floor square draws its glyph.
    EXPECT_TRUE(cell_shows_glyph(screen_x(HX + 1), screen_y(HY), '.', 0x406040, CELL, 2));
}

TEST_F(MapView, TheMarkerSitsAtTheCentreWhetherOrNotTheHerosSquareIsSeen) {
    for (int seen = 0; seen <= 1; seen++) {
        if (seen) square(0, 0)->flags |= CELL_SEEN;
        draw_at(NOW);
        EXPECT_TRUE(cell_shows_glyph(COLUMNS / 2 * CELL, ROWS / 2 * CELL, '@', rgb(1, 0.3, 0.3)))
            << "hero's square seen: " << seen;
    }
}

TEST_F(MapView, AColourDrawsWithoutItsTopByte) {
    show(1, 0, FULL_BLOCK, 0xFF406040);
    show(-1, 0, FULL_BLOCK, 0x00406040);
    draw_at(NOW);
    int px, py;
    ASSERT_TRUE(full_pixel(FULL_BLOCK, &px, &py));
    EXPECT_EQ(read_pixel(screen_x(HX + 1) + px, screen_y(HY) + py),
              read_pixel(screen_x(HX - 1) + px, screen_y(HY) + py));
}

// Halfway through a flash every map colour is white before the light falls off: near squares
// white, remembered squares mid-grey; the marker keeps its red.
TEST_F(MapView, AFlashAtItsMidpointDrawsNearSquaresWhite) {
    show(1, 0, FULL_BLOCK, 0x203040);
    show(-12, 0, FULL_BLOCK, 0x203040);
    flash_until = NOW + 1500;
    draw_at(NOW);
    int px, py;
    ASSERT_TRUE(full_pixel(FULL_BLOCK, &px, &py));
    EXPECT_TRUE(pixel_near(screen_x(HX + 1) + px, screen_y(HY) + py, 0xFFFFFF, 1));
    EXPECT_TRUE(pixel_near(screen_x(HX - 12) + px, screen_y(HY) + py, rgb(0.5, 0.5, 0.5), 1));
    EXPECT_TRUE(cell_shows_glyph(COLUMNS / 2 * CELL, ROWS / 2 * CELL, '@', rgb(1, 0.3, 0.3)));

    flash_until = NOW; // over: no brightening at all
    draw_at(NOW);
    EXPECT_TRUE(pixel_near(screen_x(HX + 1) + px, screen_y(HY) + py, 0x203040, 1));
}

// A shake moves every quad, the marker included, by the offsets of the tick: full amplitude
// until the last 250 ms, then fading. (Its floor of a tenth, under a pixel, does not show.)
TEST_F(MapView, AShakeMovesEveryQuadByTheOffsetsOfTheTick) {
    show(3, 2, FULL_BLOCK, 0xE0E0E0);
    struct {
        uint32_t now, remaining;
    } cases[] = {
        {NOW + 17,  2000},
        {NOW + 40,  1000},
        {NOW + 61,  200 },
        {NOW + 113, 0   },
    };
    for (const auto &c : cases) {
        shake_until = c.now + c.remaining;
        double a = c.remaining / 250.0;
        a = a < 0.1 ? 0.1 : a > 1 ? 1 : a;
        const double pi = 3.14159265358979;
        double sx = c.remaining ? 8 * a * cos(2 * pi * (c.now % 71) / 70.0) : 0;
        double sy = c.remaining ? 8 * a * sin(2 * pi * (c.now % 151) / 150.0) : 0;
        draw_at(c.now);
        int x = (int)(screen_x(HX + 3) + sx), y = (int)(screen_y(HY + 2) + sy);
        int mx = (int)(COLUMNS / 2 * CELL + sx), my = (int)(ROWS / 2 * CELL + sy);
        EXPECT_TRUE(block_is(x, y, CELL, CELL, 0xE0E0E0 & 0xFFFFFF, 3))
            << "tick " << c.now << " with " << c.remaining << " ms left: square moved by (" << sx
            << ", " << sy << ")";
        EXPECT_TRUE(cell_shows_glyph(mx, my, '@', rgb(1, 0.3, 0.3)))
            << "tick " << c.now << ": marker moved by (" << sx << ", " << sy << ")";
    }
}
