/*
 * Draws into a hidden GL window and compares what comes out with glyphs computed from the atlas
 * image. The first harness_start() sets up the window, the shaders and two copies of the atlas: a
 * texture for drawing and decoded pixels on the CPU for the expected values. A test then begins a
 * frame, draws, and reads the result back through read_pixels(), on which the cell, row and block
 * checks and the screenshot rest. The window and the GL state last from test to test, so what a
 * test changes beyond harness_begin_frame()'s resets carries over.
 */
#include "gl_harness.h"

#include <SDL2/SDL.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <stdio.h>
#include <stdlib.h>

#include "fixtures.h"
#include "ui/platform/gl_api.h"
#include "ui/shell.h"
#include "ui/views/layout.h"
#include "ui/views/render.h"

static SDL_Window *window;
// `started` records the attempt and start_ok its result, so a failed start is reported again
// without being repeated.
static bool started, start_ok;
static unsigned char *atlas_pixels; // RGBA as decoded for the texture
static int atlas_width, atlas_height;

static bool fail(const char *what) {
    fprintf(stderr, "render harness: %s: %s\n", what, SDL_GetError());
    return false;
}

static bool start(void) {
    // The 0 keeps a value already in the environment. Both variables have to be set before SDL
    // picks its video driver and Mesa creates the context.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) != 0) return fail("SDL_Init");
    window = SDL_CreateWindow(window_title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                              WINDOW_WIDTH, WINDOW_HEIGHT, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) return fail("SDL_CreateWindow");
    if (!SDL_GL_CreateContext(window)) return fail("SDL_GL_CreateContext");
    // The entry points can be looked up only now: SDL_GL_CreateContext has made the new context
    // current.
    if (const char *missing = load_gl_functions()) {
        fprintf(stderr, "render harness: %s is missing\n", missing);
        return false;
    }
    glViewport(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT);
    glClearColor(0.03f, 0.03f, 0.03f, 1.0f);
    font_program = compile_program(vertex_source, glyph_fragment_source);
    image_program = compile_program(vertex_source, image_fragment_source);

    char path[2048];
    char *base = SDL_GetBasePath();
    // Without a base path the atlas is looked for relative to the working directory.
    snprintf(path, sizeof path, "%s%s", base ? base : "", atlas_path);
    SDL_free(base);
    // GL_NEAREST matters to the checks: cell_shows_glyph() predicts one atlas texel for each
    // screen pixel, with no blend of neighbours.
    font_texture = load_texture(path, GL_R8, GL_NEAREST);
    if (!font_texture) {
        fprintf(stderr, "render harness: cannot load %s\n", path);
        return false;
    }
    int components;
    // The 4 asks for RGBA whatever the file holds, so atlas_coverage() can step four bytes a
    // pixel; `components` gets the file's own count and is not used.
    atlas_pixels = stbi_load(path, &atlas_width, &atlas_height, &components, 4);
    if (!atlas_pixels) return false;

    glEnable(GL_TEXTURE_2D);
    set_pixel_projection();
    return true;
}

bool harness_start(void) {
    if (!started) {
        // Set before the attempt, so a failure is not tried again by each later test.
        started = true;
        start_ok = start();
    }
    return start_ok;
}

SDL_Window *harness_window(void) {
    return window;
}

void harness_begin_frame(void) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // With blending off the shader's output replaces the background, which is the result
    // glyph_pixel() predicts.
    glDisable(GL_BLEND);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram_(font_program);
    glBindTexture(GL_TEXTURE_2D, font_texture);
    glColor3f(1.0f, 1.0f, 1.0f);
}

void read_pixels(int x, int y, int w, int h, uint32_t *out) {
    glFinish();
    unsigned char *rgba = (unsigned char *)malloc((size_t)w * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL counts rows from the bottom; the game from the top.
    glReadPixels(x, WINDOW_HEIGHT - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Both the block's place and its row order are flipped: in a 720-row window y = 0, h = 16
    // reads GL rows 704 to 719, and the top row is the last of the buffer, row 15.
    for (int row = 0; row < h; row++) {
        const unsigned char *src = rgba + (size_t)(h - 1 - row) * w * 4;
        for (int col = 0; col < w; col++, src += 4)
            out[row * w + col] = (uint32_t)src[0] << 16 | (uint32_t)src[1] << 8 | src[2];
    }
    free(rgba);
}

uint32_t read_pixel(int x, int y) {
    uint32_t pixel;
    read_pixels(x, y, 1, 1, &pixel);
    return pixel;
}

int atlas_cell_size(void) {
    // The atlas is 16 cells wide, and the same size serves as the cell's height.
    return atlas_width / 16;
}

int atlas_coverage(unsigned char code, int px, int py) {
    const int cell = atlas_cell_size();
    // Codes run left to right, then down: 'A' (65) is in column 1 of row 4.
    const int x = code % 16 * cell + px, y = code / 16 * cell + py;
    return atlas_pixels[((size_t)y * atlas_width + x) * 4];
}

// Worked values: coverage 0 gives 8 in each channel, the background 0x080808, whatever the colour;
// 255 gives the colour itself; 128 in white gives 0.252 + 0.015 = 0.267, or 68 (0x44).
uint32_t glyph_pixel(int coverage, uint32_t color) {
    const double k = coverage / 255.0;
    uint32_t pixel = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        const double channel = ((color >> shift) & 0xFF) / 255.0;
        const double value = channel * k * k + 0.03 * (1.0 - k);
        pixel |= (uint32_t)(value * 255.0 + 0.5) << shift;
    }
    return pixel;
}

// The channels are compared apart, as signed numbers, so that a carry or a wrap in one cannot hide
// a difference in another.
static bool close_enough(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 16; shift >= 0; shift -= 8)
        if (abs((int)((a >> shift) & 0xFF) - (int)((b >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

testing::AssertionResult cell_shows_glyph(int x, int y, unsigned char code, uint32_t color,
                                          int size, int tolerance) {
    uint32_t *pixels = (uint32_t *)malloc(sizeof(uint32_t) * size * size);
    read_pixels(x, y, size, size, pixels);
    const int cell = atlas_cell_size();
    testing::AssertionResult result = testing::AssertionSuccess();
    // A failed result is false and ends both loops, so the message names the first differing
    // pixel.
    for (int py = 0; py < size && result; py++)
        for (int px = 0; px < size && result; px++) {
            // Nearest sampling at the pixel's centre.
            const int ax = (int)((px + 0.5) * cell / size), ay = (int)((py + 0.5) * cell / size);
            // If the atlas cell were 32 pixels and the size 16, px 0 would sample column 1 and px
            // 15 column 31.
            const uint32_t want = glyph_pixel(atlas_coverage(code, ax, ay), color);
            const uint32_t got = pixels[py * size + px];
            if (!close_enough(got, want, tolerance)) {
                char text[160];
                snprintf(text, sizeof text,
                         "glyph %d in %06X at (%d, %d): pixel (%d, %d) is %06X, expected %06X",
                         code, color, x, y, x + px, y + py, got, want);
                result = testing::AssertionFailure() << text;
            }
        }
    free(pixels);
    return result;
}

testing::AssertionResult block_is(int x, int y, int w, int h, uint32_t color, int tolerance) {
    uint32_t *pixels = (uint32_t *)malloc(sizeof(uint32_t) * w * h);
    read_pixels(x, y, w, h, pixels);
    testing::AssertionResult result = testing::AssertionSuccess();
    // The index runs along the rows: with w = 10, i = 23 is the pixel at (x + 3, y + 2).
    for (int i = 0; i < w * h && result; i++)
        if (!close_enough(pixels[i], color, tolerance)) {
            char text[128];
            snprintf(text, sizeof text, "pixel (%d, %d) is %06X, expected %06X", x + i % w,
                     y + i / w, pixels[i], color);
            result = testing::AssertionFailure() << text;
        }
    free(pixels);
    return result;
}

bool save_screenshot(const char *path) {
    uint32_t *pixels = (uint32_t *)malloc(sizeof(uint32_t) * WINDOW_WIDTH * WINDOW_HEIGHT);
    read_pixels(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, pixels);
    unsigned char *rgb = (unsigned char *)malloc((size_t)WINDOW_WIDTH * WINDOW_HEIGHT * 3);
    for (int i = 0; i < WINDOW_WIDTH * WINDOW_HEIGHT; i++) {
        // Storing into a byte keeps the low eight bits, so each shift picks out one channel.
        rgb[i * 3] = pixels[i] >> 16;
        rgb[i * 3 + 1] = pixels[i] >> 8;
        rgb[i * 3 + 2] = pixels[i];
    }
    const bool ok = stbi_write_png(path, WINDOW_WIDTH, WINDOW_HEIGHT, 3, rgb, WINDOW_WIDTH * 3);
    free(rgb);
    free(pixels);
    return ok;
}

testing::AssertionResult row_shows(int x, int y, const char *text, uint32_t color) {
    // Text past the last whole cell before the right edge is not checked: from x = 32 in 1280
    // pixels, 78 columns are. An empty text succeeds.
    for (int i = 0; text[i] && x + 16 * i + 16 <= WINDOW_WIDTH; i++) {
        testing::AssertionResult cell =
            cell_shows_glyph(x + 16 * i, y, (unsigned char)text[i], color);
        if (!cell)
            return testing::AssertionFailure()
                   << "column " << i << " of \"" << escaped(text) << "\": " << cell.message();
    }
    return testing::AssertionSuccess();
}

unsigned int upload_texture(const unsigned char *rgba, int w, int h, int internal_format) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Only level 0 is uploaded, and GL's default minifying filter wants mipmaps; without this line
    // the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, internal_format, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return texture;
}
