// A hidden 1280 x 720 window with the game's GL state, for render tests on Mesa's software GL.
//
//   ASSERT_TRUE(harness_start());      // once per test; creates the window on the first call
//   harness_begin_frame();             // clear, font_program and the atlas bound, like a frame
//   glColor3f(1, 0, 0);
//   draw_text(32, 48, 16, "@");
//   EXPECT_TRUE(cell_shows_glyph(32, 48, '@', 0xFF0000));
//   EXPECT_EQ(read_pixel(0, 0), BACKGROUND_PIXEL);
//
// Pixel coordinates are the game's: from the window's top-left corner, y downwards.
#pragma once

#include <gtest/gtest.h>
#include <stdint.h>

// Grey 0.03, the clear colour and the glyph background, as the 8-bit framebuffer holds it.
enum : uint32_t { BACKGROUND_PIXEL = 0x080808 };

// Opens the window (SDL_VIDEODRIVER=offscreen unless set), loads the GL 2.0 entry points, builds
// font_program and image_program, loads the atlas into font_texture the way the shell does, and
// sets the shell's viewport, clear colour, GL_TEXTURE_2D and pixel projection. Later calls only
// check that this worked. False (with the reason on stderr) when no GL context can be had.
bool harness_start(void);

// The harness's window, for a test that runs the frame loop in it.
struct SDL_Window *harness_window(void);

// What a frame starts with: clears the window, binds font_program and font_texture, and sets the
// colour to white and the modelview matrix to identity.
void harness_begin_frame(void);

// Reads back one pixel of the back buffer as 0xRRGGBB (glFinish first).
uint32_t read_pixel(int x, int y);
// Reads a w x h block, row after row from the top, into out (w * h entries).
void read_pixels(int x, int y, int w, int h, uint32_t *out);

// Coverage (0 to 255) of the atlas image at pixel (px, py) of the cell of `code`, with
// 0 <= px, py < atlas_cell_size(). Read from the same file that the game loads.
int atlas_coverage(unsigned char code, int px, int py);
int atlas_cell_size(void);

// What the glyph shader paints for coverage 0..255 in `color`: colour * k^2 + 0.03 * (1 - k).
uint32_t glyph_pixel(int coverage, uint32_t color);

// True when the size x size cell at (x, y) shows the atlas cell of `code` drawn in `color`,
// within `tolerance` per channel; otherwise says which pixel differs and how.
testing::AssertionResult cell_shows_glyph(int x, int y, unsigned char code, uint32_t color,
                                          int size = 16, int tolerance = 2);

// Every glyph of `text` (one row) shows at its 16-pixel cell from (x, y), up to the window's edge.
testing::AssertionResult row_shows(int x, int y, const char *text, uint32_t color);

// True when every pixel of the w x h block at (x, y) is `color` (within tolerance per channel).
testing::AssertionResult block_is(int x, int y, int w, int h, uint32_t color, int tolerance = 2);

// A texture of w x h RGBA texels, sampled GL_NEAREST and stored as `internal_format` (GL_R8
// keeps the red channel, as the atlas does); left bound. The caller deletes it.
unsigned int upload_texture(const unsigned char *rgba, int w, int h, int internal_format);

// Writes the whole window as an RGB PNG, for looking at a failing test.
bool save_screenshot(const char *path);
