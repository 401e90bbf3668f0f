// The two looks, measured on the colours actually drawn: contrast ratios (relative luminance as
// the accessibility guidelines define it) of every kind of text and glyph against the
// background, read back from the screen.
#include <SDL2/SDL_opengl.h>
#include <math.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "drawing_test.h"
#include "fixtures.h"
#include "game/message_log.h"
#include "gl_harness.h"
#include "ui/shell.h"
#include "ui/views/layout.h"
#include "ui/views/palette.h"

namespace {

// Written out here rather than taken from the palette, so that the palette's sums are checked.
double channel_luminance(int v) {
    double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : pow((c + 0.055) / 1.055, 2.4);
}
double luminance(uint32_t p) {
    return 0.2126 * channel_luminance(p >> 16 & 0xFF) + 0.7152 * channel_luminance(p >> 8 & 0xFF) +
           0.0722 * channel_luminance(p & 0xFF);
}
double contrast(uint32_t a, uint32_t b) {
    double la = luminance(a), lb = luminance(b);
    return (fmax(la, lb) + 0.05) / (fmin(la, lb) + 0.05);
}

// The largest difference of the two colours in one channel.
int channel_step(uint32_t a, uint32_t b) {
    int step = 0;
    for (int shift = 16; shift >= 0; shift -= 8)
        step = std::max(step, abs((int)(a >> shift & 0xFF) - (int)(b >> shift & 0xFF)));
    return step;
}

// The brightest pixel of the 16-pixel cell at (x, y): where the glyph covers it fully, its colour.
uint32_t glyph_color_at(int x, int y) {
    uint32_t pixels[16 * 16];
    read_pixels(x, y, 16, 16, pixels);
    uint32_t best = pixels[0];
    for (uint32_t p : pixels)
        if (luminance(p) > luminance(best)) best = p;
    return best;
}

// The hero at (1, 1) in the light with one creature of every kind, the stairs lit; the same
// stairs and the altar far off, remembered.
const int HERO_X = 1, HERO_Y = 1;
void set_up_scene(void) {
    load_fixture({
        "##############################",
        "#@bdcxwskBTS<>...............#",
        "#.......................<>S..#",
        "##############################",
    });
    struct game *g = game_state();
    g->sight_radius = 14;
    for (int i = 0; i < MAP_WIDTH * MAP_HEIGHT; i++)
        current_level()->cells[i].flags |= CELL_SEEN;
    clear_message_log();
    log_push("Hi");
    strcpy(g->player_name, "Bob");
}

// Where map square (mx, my) is drawn: the hero stands at the view's centre.
int screen_x(int mx) {
    return MAP_VIEW_X + (mx - HERO_X + MAP_VIEW_COLUMNS / 2) * CELL_SIZE;
}
int screen_y(int my) {
    return MAP_VIEW_Y + (my - HERO_Y + MAP_VIEW_ROWS / 2) * CELL_SIZE;
}

struct drawn {
    uint32_t log, panel, box, hero;
    uint32_t creatures[8];  // b d c x w s k B
    uint32_t lit[5];        // chest, altar, stairs up and down, floor
    uint32_t remembered[5]; // stairs up and down, the altar, floor, wall
};

void frame(int mode) {
    ui_mode = mode;
    harness_begin_frame();
    run_frame_at(1000, nullptr);
}

drawn draw_in(enum look look) {
    current_look = look;
    set_up_scene();
    drawn d;
    frame(UI_PLAY);
    d.log = glyph_color_at(0, 0);                        // 'H'
    d.panel = glyph_color_at(PANEL_X + 2 * 16, 37 * 16); // 'i' of "i) inventory"
    d.hero = glyph_color_at(screen_x(HERO_X), screen_y(HERO_Y));
    for (int k = 0; k < 8; k++)
        d.creatures[k] = glyph_color_at(screen_x(2 + k), screen_y(1));
    const int lit_x[5] = {10, 11, 12, 13, 14};
    for (int k = 0; k < 5; k++)
        d.lit[k] = glyph_color_at(screen_x(lit_x[k]), screen_y(1));
    const int far_x[5] = {24, 25, 26, 27, 29};
    const int far_y[5] = {2, 2, 2, 2, 3};
    for (int k = 0; k < 5; k++)
        d.remembered[k] = glyph_color_at(screen_x(far_x[k]), screen_y(far_y[k]));
    frame(UI_HELP);
    d.box = glyph_color_at(80 + 2 * 16, 80 + 2 * 16); // 'I' of "In play"
    current_look = LOOK_DEFAULT;
    return d;
}

class Palette : public DrawingTest {};

} // namespace

// The default look is the one the game always had, with its low-contrast greys.
TEST_F(Palette, TheDefaultLookDrawsTheColoursItAlwaysDrew) {
    drawn d = draw_in(LOOK_DEFAULT);
    EXPECT_NEAR(contrast(d.log, BACKGROUND_PIXEL), 2.33, 0.05);
    EXPECT_NEAR(contrast(d.panel, BACKGROUND_PIXEL), 2.86, 0.05);
    EXPECT_EQ(d.box, 0xE6E6E6u);
    EXPECT_EQ(d.hero, 0xFF4C4Cu);
    EXPECT_EQ(d.creatures[6], 0x3F3F3Fu) << "the Black Knight, at the hero's side";
}

TEST_F(Palette, HighContrastTextGlyphsAndMemory) {
    drawn d = draw_in(LOOK_HIGH_CONTRAST);
    const struct {
        const char *what;
        uint32_t color;
        double least;
    } text[] = {
        {"log text",   d.log,   4.5},
        {"panel text", d.panel, 4.5},
        {"box text",   d.box,   4.5},
    };
    for (const auto &t : text)
        EXPECT_GE(contrast(t.color, BACKGROUND_PIXEL), t.least) << t.what;
    EXPECT_GE(contrast(d.hero, BACKGROUND_PIXEL), 3.0) << "the hero";
    for (int k = 0; k < 8; k++)
        EXPECT_GE(contrast(d.creatures[k], BACKGROUND_PIXEL), 3.0) << "creature " << k;
    for (int k = 0; k < 5; k++)
        EXPECT_GE(contrast(d.lit[k], BACKGROUND_PIXEL), 3.0) << "lit square " << k;
    // Remembered squares: still found again, and never taken for lit ones.
    const uint32_t lit_same[4] = {d.lit[2], d.lit[3], d.lit[1], d.lit[4]};
    for (int k = 0; k < 4; k++) {
        EXPECT_GE(contrast(d.remembered[k], BACKGROUND_PIXEL), 3.0) << "remembered " << k;
        EXPECT_GE(contrast(lit_same[k], d.remembered[k]), 1.5)
            << "remembered " << k << " against its lit self";
    }
    EXPECT_GT(contrast(d.remembered[4], BACKGROUND_PIXEL), 1.0) << "a remembered wall shows";
    // The hero's marker is no creature's colour: each differs by a good step in some channel.
    for (int k = 0; k < 8; k++)
        EXPECT_GE(channel_step(d.hero, d.creatures[k]), 96)
            << "creature " << k << " " << std::hex << d.creatures[k];
    // Baphomet and the Scarab Warrior, near in the default look, are apart in this one.
    EXPECT_GE(channel_step(d.creatures[5], d.creatures[7]), 96)
        << std::hex << d.creatures[5] << " " << d.creatures[7];
}

// The high-contrast look's colours as they are drawn, listed: the thresholds above leave room for
// a colour to drift, and a player who has learnt this look finds every colour where it was.
TEST_F(Palette, TheHighContrastLookDrawsTheseColours) {
    drawn d = draw_in(LOOK_HIGH_CONTRAST);
    const struct {
        const char *what;
        uint32_t got, want;
    } colours[] = {
        {"log text",               d.log,           0xCCCCCC},
        {"panel text",             d.panel,         0xCCCCCC},
        {"box text",               d.box,           0xFFFFFF},
        {"the hero",               d.hero,          0x40FFFF},
        {"wild boar",              d.creatures[0],  0xD08A50},
        {"deer",                   d.creatures[1],  0xF09050},
        {"corpse",                 d.creatures[2],  0xD9A5A2},
        {"burnt corpse",           d.creatures[3],  0xB8A4A4},
        {"sandworm",               d.creatures[4],  0xD0D0D0},
        {"scarab warrior",         d.creatures[5],  0xFF60FF},
        {"black knight",           d.creatures[6],  0xB4A0E0},
        {"Baphomet",               d.creatures[7],  0xFF6A4D},
        {"lit chest",              d.lit[0],        0xFFC500},
        {"lit altar",              d.lit[1],        0xFCF34A},
        {"lit stairs up",          d.lit[2],        0xFFFF1F},
        {"lit stairs down",        d.lit[3],        0x8E8EFF},
        {"lit floor",              d.lit[4],        0x8B9F8B},
        {"remembered stairs up",   d.remembered[0], 0x61612F},
        {"remembered stairs down", d.remembered[1], 0x5B5B7C},
        {"remembered altar",       d.remembered[2], 0x62603A},
        {"remembered floor",       d.remembered[3], 0x5A605A},
        {"remembered wall",        d.remembered[4], 0x5E5E5E},
    };
    for (const auto &c : colours)
        EXPECT_EQ(c.got, c.want) << c.what << ": drawn " << std::hex << c.got << ", not " << c.want;
}
