// The 1280 x 720 picture shown in a drawable of another size: as large as fits, its aspect
// kept, centred on black, sampled nearest; at 1280 x 720 drawn straight into the window.
#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>
#include <string.h>

#include <vector>

#include "fixtures.h"
#include "gl_harness.h"
#include "ui/display.h"
#include "ui/gl_api.h"
#include "ui/layout.h"
#include "ui/render.h"
#include "ui/shell.h"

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
    begin_picture(WINDOW_WIDTH, WINDOW_HEIGHT);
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
    begin_picture(w, h);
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
        ASSERT_TRUE(load_test_entry_points());
    }
    void TearDown() override { ui_mode = UI_PLAY; }
};

} // namespace

TEST_F(Display, ThePictureFitsAnyDrawable) {
    const struct {
        int w, h;
        struct picture_place want; // from the bottom-left corner
    } cases[] = {
        {1280, 720,  {0, 0, 1280, 720}   },
        {2560, 1440, {0, 0, 2560, 1440}  },
        {1920, 1080, {0, 0, 1920, 1080}  },
        {800,  600,  {0, 75, 800, 450}   }, // bars above and below
        {1600, 720,  {160, 0, 1280, 720} }, // bars at the sides
        {1281, 721,  {0, 0, 1281, 721}   }, // rounded to the nearest pixel
        {320,  1000, {0, 410, 320, 180}  },
        {3840, 1600, {498, 0, 2844, 1600}},
    };
    for (const auto &c : cases) {
        struct picture_place p = fit_picture(c.w, c.h);
        EXPECT_EQ(p.x, c.want.x) << c.w << "x" << c.h;
        EXPECT_EQ(p.y, c.want.y) << c.w << "x" << c.h;
        EXPECT_EQ(p.w, c.want.w) << c.w << "x" << c.h;
        EXPECT_EQ(p.h, c.want.h) << c.w << "x" << c.h;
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

// At 1.5 and 0.625 times, and at the frame's own width or height in a drawable taller or wider:
// bars of black where the picture does not reach (whatever the window held before), and inside
// it every pixel is the frame's pixel nearest to its centre (or a neighbour where the centre
// falls on a pixel's edge); so the picture is whole, centred and of its own aspect.
TEST_F(Display, AtOtherSizesThePictureKeepsItsAspectCentredAndWhole) {
    std::vector<uint32_t> frame = frame_at_its_own_size();
    const struct {
        int w, h;
        int x, y, pw, ph; // where the picture must stand, from the top-left
    } cases[] = {
        {1920, 1080, 0,   0,  1920, 1080},
        {800,  600,  0,   75, 800,  450 },
        {1280, 900,  0,   90, 1280, 720 }, // as wide as the frame, not drawn straight
        {1600, 720,  160, 0,  1280, 720 }, // as high as the frame
    };
    for (const auto &c : cases) {
        std::vector<uint32_t> shown = frame_shown_at(c.w, c.h);
        int outside = 0, unlike = 0;
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++) {
                uint32_t got = shown[(size_t)y * c.w + x];
                if (x < c.x || x >= c.x + c.pw || y < c.y || y >= c.y + c.ph) {
                    outside += got != 0;
                    continue;
                }
                double sx = (x - c.x + 0.5) * WINDOW_WIDTH / c.pw;
                double sy = (y - c.y + 0.5) * WINDOW_HEIGHT / c.ph;
                bool found = false;
                for (int dy = -1; dy <= 1 && !found; dy++)
                    for (int dx = -1; dx <= 1 && !found; dx++) {
                        int fx = (int)(sx + dx * 0.01), fy = (int)(sy + dy * 0.01);
                        if (fx < 0 || fy < 0 || fx >= WINDOW_WIDTH || fy >= WINDOW_HEIGHT) continue;
                        found = frame[(size_t)fy * WINDOW_WIDTH + fx] == got;
                    }
                unlike += !found;
            }
        EXPECT_EQ(outside, 0) << c.w << "x" << c.h << ": the bars are black";
        EXPECT_EQ(unlike, 0) << c.w << "x" << c.h << ": pixels that are not the frame's nearest";
        // The corner blocks stand in the picture's corners: nothing is cut off.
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
