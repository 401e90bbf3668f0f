// The 1280 x 720 picture shown in a drawable of another size: at the largest whole scale that
// fits, centred on black; in a smaller drawable as large as fits, smoothly scaled down; at
// 1280 x 720 drawn straight into the window.
#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "fixtures.h"
#include "gl_harness.h"
#include "ui/platform/display.h"
#include "ui/platform/gl_api.h"
#include "ui/shell.h"
#include "ui/views/layout.h"
#include "ui/views/render.h"
#include "ui/views/side_panel.h"

namespace {

const unsigned char FULL_BLOCK = 219;
const uint32_t CORNER = 0xFF8000;

PFNGLGENFRAMEBUFFERSPROC gen_framebuffers;
PFNGLBINDFRAMEBUFFERPROC bind_framebuffer;
PFNGLGENRENDERBUFFERSPROC gen_renderbuffers;
PFNGLBINDRENDERBUFFERPROC bind_renderbuffer;
PFNGLRENDERBUFFERSTORAGEPROC renderbuffer_storage;
PFNGLFRAMEBUFFERRENDERBUFFERPROC framebuffer_renderbuffer;
PFNGLDELETEFRAMEBUFFERSPROC delete_framebuffers;
PFNGLDELETERENDERBUFFERSPROC delete_renderbuffers;

bool load_test_entry_points(void) {
    gen_framebuffers = (PFNGLGENFRAMEBUFFERSPROC)SDL_GL_GetProcAddress("glGenFramebuffers");
    bind_framebuffer = (PFNGLBINDFRAMEBUFFERPROC)SDL_GL_GetProcAddress("glBindFramebuffer");
    gen_renderbuffers = (PFNGLGENRENDERBUFFERSPROC)SDL_GL_GetProcAddress("glGenRenderbuffers");
    bind_renderbuffer = (PFNGLBINDRENDERBUFFERPROC)SDL_GL_GetProcAddress("glBindRenderbuffer");
    renderbuffer_storage =
        (PFNGLRENDERBUFFERSTORAGEPROC)SDL_GL_GetProcAddress("glRenderbufferStorage");
    framebuffer_renderbuffer =
        (PFNGLFRAMEBUFFERRENDERBUFFERPROC)SDL_GL_GetProcAddress("glFramebufferRenderbuffer");
    delete_framebuffers =
        (PFNGLDELETEFRAMEBUFFERSPROC)SDL_GL_GetProcAddress("glDeleteFramebuffers");
    delete_renderbuffers =
        (PFNGLDELETERENDERBUFFERSPROC)SDL_GL_GetProcAddress("glDeleteRenderbuffers");
    return gen_framebuffers && bind_framebuffer && gen_renderbuffers && bind_renderbuffer &&
           renderbuffer_storage && framebuffer_renderbuffer && delete_framebuffers &&
           delete_renderbuffers;
}

// A frame with something to see everywhere: the map, the log, the panel, the name box, and a
// full block in each corner, so that a picture cut off at any edge shows.
void draw_scene(void) {
    load_fixture({
        "#######",
        "#.....#",
        "#..@.w#",
        "#.....#",
        "#######",
    });
    reveal_around_player();
    ui_mode = UI_NAME_ENTRY;
    harness_begin_frame();
    run_frame_at(1000, nullptr);
    glColor3f(1.0f, 0.5f, 0.0f);
    draw_glyph(0, 0, 16, FULL_BLOCK);
    draw_glyph(WINDOW_WIDTH - 16, 0, 16, FULL_BLOCK);
    draw_glyph(0, WINDOW_HEIGHT - 16, 16, FULL_BLOCK);
    draw_glyph(WINDOW_WIDTH - 16, WINDOW_HEIGHT - 16, 16, FULL_BLOCK);
}

// The bound read framebuffer's w x h pixels as 0xRRGGBB, row after row from the top.
std::vector<uint32_t> read_back(int w, int h) {
    glFinish();
    std::vector<unsigned char> rgba((size_t)w * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<uint32_t> out((size_t)w * h);
    for (int row = 0; row < h; row++)
        for (int col = 0; col < w; col++) {
            const unsigned char *p = &rgba[((size_t)(h - 1 - row) * w + col) * 4];
            out[(size_t)row * w + col] = (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
        }
    return out;
}

// The 1280 x 720 frame drawn straight into the window, as the game draws it at that size.
std::vector<uint32_t> frame_at_its_own_size(void) {
    begin_picture(0, WINDOW_WIDTH, WINDOW_HEIGHT);
    draw_scene();
    show_picture(0, WINDOW_WIDTH, WINDOW_HEIGHT);
    return read_back(WINDOW_WIDTH, WINDOW_HEIGHT);
}

// What a window holds before the frame: a colour no frame has, so that bars left uncleared show.
const uint32_t STALE = 0xFF00FF;

// The same frame shown in a drawable of w x h pixels: a framebuffer of that size, filled with
// STALE, stands for the window.
std::vector<uint32_t> frame_shown_at(int w, int h) {
    GLuint target = 0, storage = 0;
    gen_framebuffers(1, &target);
    gen_renderbuffers(1, &storage);
    bind_renderbuffer(GL_RENDERBUFFER, storage);
    renderbuffer_storage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    bind_framebuffer(GL_FRAMEBUFFER, target);
    framebuffer_renderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, storage);
    glViewport(0, 0, w, h);
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0.03f, 0.03f, 0.03f, 1.0f);
    begin_picture(target, w, h);
    draw_scene();
    show_picture(target, w, h);
    bind_framebuffer(GL_FRAMEBUFFER, target);
    std::vector<uint32_t> pixels = read_back(w, h);
    bind_framebuffer(GL_FRAMEBUFFER, 0);
    delete_framebuffers(1, &target);
    delete_renderbuffers(1, &storage);
    glViewport(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT);
    return pixels;
}

class Display : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(harness_start());
        ASSERT_TRUE(load_framebuffer_functions()) << "Mesa offers framebuffer objects";
        load_portraits(); // as the game's start-up does, once it can draw offscreen
        ASSERT_TRUE(load_test_entry_points());
    }
    void TearDown() override { ui_mode = UI_PLAY; }
};

} // namespace

TEST_F(Display, ThePictureFitsAnyDrawable) {
    const struct {
        int w, h;
        struct picture_place want; // from the bottom-left corner
        int scale;                 // whole_scale
    } cases[] = {
        {1280, 720,  {0, 0, 1280, 720},     1},
        {2560, 1440, {0, 0, 2560, 1440},    2},
        {1920, 1080, {0, 0, 1920, 1080},    0}, // one and a half: no whole scale
        {1600, 720,  {160, 0, 1280, 720},   1}, // bars at the sides
        {1280, 900,  {0, 90, 1280, 720},    1}, // bars above and below
        {1281, 721,  {0, 0, 1281, 721},     0}, // rounded to the nearest pixel
        {3840, 1600, {498, 0, 2844, 1600},  0},
        {5120, 1600, {1138, 0, 2844, 1600}, 0},
        {800,  600,  {0, 75, 800, 450},     0}, // smaller: as large as fits
        {1279, 720,  {0, 0, 1279, 719},     0},
        {320,  1000, {0, 410, 320, 180},    0},
    };
    for (const auto &c : cases) {
        struct picture_place p = fit_picture(c.w, c.h);
        EXPECT_EQ(p.x, c.want.x) << c.w << "x" << c.h;
        EXPECT_EQ(p.y, c.want.y) << c.w << "x" << c.h;
        EXPECT_EQ(p.w, c.want.w) << c.w << "x" << c.h;
        EXPECT_EQ(p.h, c.want.h) << c.w << "x" << c.h;
        EXPECT_EQ(whole_scale(c.w, c.h), c.scale) << c.w << "x" << c.h;
    }
}

TEST_F(Display, AtItsOwnSizeTheFrameIsDrawnStraightIntoTheWindow) {
    std::vector<uint32_t> direct = frame_at_its_own_size();
    // The same as drawing it with the window's plain state, as before there was any scaling.
    glViewport(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT);
    draw_scene();
    EXPECT_EQ(read_back(WINDOW_WIDTH, WINDOW_HEIGHT), direct);
    EXPECT_EQ(direct[0], CORNER) << "the corner block is lit at its top-left";
}

TEST_F(Display, AtTwiceTheSizeEveryTwoByTwoBlockIsOnePixelOfTheFrame) {
    std::vector<uint32_t> frame = frame_at_its_own_size();
    std::vector<uint32_t> big = frame_shown_at(2 * WINDOW_WIDTH, 2 * WINDOW_HEIGHT);
    int wrong = 0, first_x = -1, first_y = -1;
    for (int y = 0; y < 2 * WINDOW_HEIGHT; y++)
        for (int x = 0; x < 2 * WINDOW_WIDTH; x++)
            if (big[(size_t)y * 2 * WINDOW_WIDTH + x] !=
                frame[(size_t)(y / 2) * WINDOW_WIDTH + x / 2]) {
                if (wrong++ == 0) first_x = x, first_y = y;
            }
    EXPECT_EQ(wrong, 0) << "first at (" << first_x << ", " << first_y << ")";
}

// The frame's colour at (sx, sy) in its own pixels, interpolated between the four pixel
// centres around it, one channel at a time (as a linear filter samples it).
uint32_t sample_linear(const std::vector<uint32_t> &frame, double sx, double sy) {
    double u = sx - 0.5, v = sy - 0.5;
    int x0 = (int)floor(u), y0 = (int)floor(v);
    double fx = u - x0, fy = v - y0;
    auto at = [&](int x, int y) {
        x = x < 0 ? 0 : x >= WINDOW_WIDTH ? WINDOW_WIDTH - 1 : x;
        y = y < 0 ? 0 : y >= WINDOW_HEIGHT ? WINDOW_HEIGHT - 1 : y;
        return frame[(size_t)y * WINDOW_WIDTH + x];
    };
    uint32_t out = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        auto c = [&](int x, int y) { return (double)(at(x, y) >> shift & 0xFF); };
        double top = c(x0, y0) * (1 - fx) + c(x0 + 1, y0) * fx;
        double bottom = c(x0, y0 + 1) * (1 - fx) + c(x0 + 1, y0 + 1) * fx;
        out |= (uint32_t)lround(top * (1 - fy) + bottom * fy) << shift;
    }
    return out;
}

int channel_gap(uint32_t a, uint32_t b) {
    int gap = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int d = abs((int)(a >> shift & 0xFF) - (int)(b >> shift & 0xFF));
        gap = d > gap ? d : gap;
    }
    return gap;
}

// In drawables at least as large as the frame, the largest whole scale that fits: every
// scale x scale block one pixel of the frame. In smaller ones the picture as large as fits,
// smoothly scaled down: every pixel the frame linearly sampled at its centre, so that a thin
// stroke fades rather than goes. Either way bars of black where the picture does not reach
// (whatever the window held before), and the corner blocks in the picture's corners.
enum { SMALLER = 0, LARGER = -1 };

// Whether `got` is the frame's pixel at (sx, sy) sampled nearest, or at a hair's breadth from it
// (where the rounding of the stretch may fall either way).
static bool near_sample_is(const std::vector<uint32_t> &frame, double sx, double sy, uint32_t got) {
    for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++) {
            int fx = (int)(sx + dx * 0.01), fy = (int)(sy + dy * 0.01);
            if (fx < 0 || fy < 0 || fx >= WINDOW_WIDTH || fy >= WINDOW_HEIGHT) continue;
            if (frame[(size_t)fy * WINDOW_WIDTH + fx] == got) return true;
        }
    return false;
}

TEST_F(Display, AtOtherSizesThePictureKeepsItsAspectCentredAndWhole) {
    std::vector<uint32_t> frame = frame_at_its_own_size();
    const struct {
        int w, h;
        int x, y, pw, ph; // where the picture must stand, from the top-left
        int scale;        // whole scale; SMALLER: smoothly scaled down; LARGER: sampled nearest
    } cases[] = {
        {1920, 1080, 0,   0,  1920, 1080, LARGER },
        {1280, 900,  0,   90, 1280, 720,  1      }, // as wide as the frame, bars above and below
        {1600, 720,  160, 0,  1280, 720,  1      }, // as high as the frame
        {2600, 1500, 0,   19, 2600, 1463, LARGER },
        {800,  600,  0,   75, 800,  450,  SMALLER},
        {1000, 720,  0,   79, 1000, 563,  SMALLER}, // as high but narrower
    };
    for (const auto &c : cases) {
        std::vector<uint32_t> shown = frame_shown_at(c.w, c.h);
        int outside = 0, unlike = 0, between = 0;
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++) {
                uint32_t got = shown[(size_t)y * c.w + x];
                if (x < c.x || x >= c.x + c.pw || y < c.y || y >= c.y + c.ph) {
                    outside += got != 0;
                    continue;
                }
                if (c.scale > 0) {
                    unlike +=
                        got !=
                        frame[(size_t)((y - c.y) / c.scale) * WINDOW_WIDTH + (x - c.x) / c.scale];
                    continue;
                }
                double sx = (x - c.x + 0.5) * WINDOW_WIDTH / c.pw;
                double sy = (y - c.y + 0.5) * WINDOW_HEIGHT / c.ph;
                if (c.scale == LARGER) {
                    unlike += !near_sample_is(frame, sx, sy, got);
                    continue;
                }
                unlike += channel_gap(got, sample_linear(frame, sx, sy)) > 3;
                between += got != frame[(size_t)(int)sy * WINDOW_WIDTH + (int)sx];
            }
        EXPECT_EQ(outside, 0) << c.w << "x" << c.h << ": the bars are black";
        EXPECT_EQ(unlike, 0) << c.w << "x" << c.h << ": pixels that are not the frame's";
        if (c.scale == SMALLER) {
            EXPECT_GT(between, c.pw * c.ph / 20) << c.w << "x" << c.h << ": not sampled nearest";
        }
        const int left = c.x, right = c.x + c.pw - 1, top = c.y, bottom = c.y + c.ph - 1;
        for (int corner_y : {top, bottom})
            for (int corner_x : {left, right})
                EXPECT_EQ(shown[(size_t)corner_y * c.w + corner_x], CORNER)
                    << c.w << "x" << c.h << " at (" << corner_x << ", " << corner_y << ")";
    }
}

// A driver without framebuffer objects: the frame is drawn scaled through the viewport into
// the window. The glyphs stay nearest-sampled (only the portrait, filtered, may differ), the
// bars stay black and the corners in place.
TEST_F(Display, WithoutFramebuffersTheFrameIsDrawnThroughAScaledViewport) {
    std::vector<uint32_t> frame = frame_at_its_own_size();
    have_framebuffer_functions = false;
    std::vector<uint32_t> big = frame_shown_at(2 * WINDOW_WIDTH, 2 * WINDOW_HEIGHT);
    std::vector<uint32_t> small = frame_shown_at(800, 600);
    have_framebuffer_functions = true;
    int wrong = 0;
    for (int y = 0; y < 2 * WINDOW_HEIGHT; y++)
        for (int x = 0; x < 2 * PANEL_X; x++)
            wrong += big[(size_t)y * 2 * WINDOW_WIDTH + x] !=
                     frame[(size_t)(y / 2) * WINDOW_WIDTH + x / 2];
    EXPECT_EQ(wrong, 0) << "pixels of the map and log that are not their 1280x720 pixel";
    int lit_bars = 0;
    for (int y = 0; y < 600; y++)
        for (int x = 0; x < 800; x++)
            if (y < 75 || y >= 525) lit_bars += small[(size_t)y * 800 + x] != 0;
    EXPECT_EQ(lit_bars, 0);
    for (int corner_y : {75, 524})
        for (int corner_x : {0, 799})
            EXPECT_EQ(small[(size_t)corner_y * 800 + corner_x], CORNER)
                << "(" << corner_x << ", " << corner_y << ")";
}
