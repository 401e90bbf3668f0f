// The glyph renderer on the real GL: text layout, atlas cells, the glyph shader and textures.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "fixtures.h"
#include "gl_harness.h"
#include "ui/platform/gl_api.h"
#include "ui/shell.h"
#include "ui/views/layout.h"
#include "ui/views/render.h"

namespace {

class Render : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(harness_start());
        harness_begin_frame();
    }
};

// Fills the window with a colour that no glyph paints, to see what a draw covers.
void clear_to(uint32_t color) {
    glClearColor((color >> 16 & 0xFF) / 255.0f, (color >> 8 & 0xFF) / 255.0f,
                 (color & 0xFF) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0.03f, 0.03f, 0.03f, 1.0f);
}

void set_color(uint32_t color) {
    glColor3f((color >> 16 & 0xFF) / 255.0f, (color >> 8 & 0xFF) / 255.0f, (color & 0xFF) / 255.0f);
}

bool cell_is_empty(unsigned char code) {
    for (int y = 0; y < atlas_cell_size(); y++)
        for (int x = 0; x < atlas_cell_size(); x++)
            if (atlas_coverage(code, x, y)) return false;
    return true;
}

const uint32_t MARKER = 0xC01050;

TEST_F(Render, ClearedWindowIsTheGlyphBackground) {
    EXPECT_TRUE(block_is(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, BACKGROUND_PIXEL, 0));
}

TEST_F(Render, TextAdvancesOneCellPerGlyphAndLineFeedsReturnToTheStartColumn) {
    clear_to(MARKER);
    set_color(0xFFFFFF);
    draw_text(10, 20, 16, "ab\ncd");
    EXPECT_TRUE(cell_shows_glyph(10, 20, 'a', 0xFFFFFF));
    EXPECT_TRUE(cell_shows_glyph(26, 20, 'b', 0xFFFFFF));
    EXPECT_TRUE(cell_shows_glyph(10, 36, 'c', 0xFFFFFF));
    EXPECT_TRUE(cell_shows_glyph(26, 36, 'd', 0xFFFFFF));
    // Nothing beyond the glyphs: not after "ab", not after "cd", not below, not the line feed.
    EXPECT_TRUE(block_is(42, 20, 32, 32, MARKER, 0));
    EXPECT_TRUE(block_is(10, 52, 32, 16, MARKER, 0));
    EXPECT_TRUE(block_is(0, 0, 10, 60, MARKER, 0));
}

TEST_F(Render, OtherSizesScaleTheCells) {
    clear_to(MARKER);
    draw_text(100, 100, 32, "@#");
    EXPECT_TRUE(cell_shows_glyph(100, 100, '@', 0xFFFFFF, 32));
    EXPECT_TRUE(cell_shows_glyph(132, 100, '#', 0xFFFFFF, 32));
    EXPECT_TRUE(block_is(164, 100, 8, 32, MARKER, 0));
}

TEST_F(Render, EmptyTextAndALoneLineFeedDrawNothing) {
    clear_to(MARKER);
    draw_text(0, 0, 16, "");
    draw_text(0, 0, 16, "\n");
    EXPECT_TRUE(block_is(0, 0, 64, 64, MARKER, 0));
}

TEST_F(Render, OnlyTheLineFeedIsSpecial) {
    // Tab, carriage return and the sun are drawn from their own cells.
    clear_to(MARKER);
    draw_text(0, 0, 16, "\t\r\x0f");
    EXPECT_TRUE(cell_shows_glyph(0, 0, '\t', 0xFFFFFF));
    EXPECT_TRUE(cell_shows_glyph(16, 0, '\r', 0xFFFFFF));
    EXPECT_TRUE(cell_shows_glyph(32, 0, 15, 0xFFFFFF));
}

// Every code is drawn from column code % 16, row code / 16 of the atlas.
TEST_F(Render, EveryCodeShowsItsAtlasCell) {
    // 0 ends a text and 10 is the line feed; their cells are reached through draw_quad.
    const uint32_t colors[] = {0xFFFFFF, 0x40C0FF, 0xB00000};
    for (uint32_t color : colors) {
        harness_begin_frame();
        clear_to(MARKER);
        set_color(color);
        char text[2] = {0, 0};
        for (int code = 1; code < 256; code++) {
            text[0] = (char)code;
            if (code != '\n') draw_text(code % 16 * 16, code / 16 * 16, 16, text);
        }
        for (int code = 1; code < 256; code++)
            if (code != '\n') {
                ASSERT_TRUE(
                    cell_shows_glyph(code % 16 * 16, code / 16 * 16, (unsigned char)code, color));
            }
    }
}

// An atlas whose every cell spells its own code: the top row of cell c holds the bits of c
// (most significant on the left), the rows below are empty, and the bottom row is full.
GLuint numbered_atlas(void) {
    static unsigned char grey[128 * 128 * 4];
    for (int code = 0; code < 256; code++) {
        const int x0 = code % 16 * 8, y0 = code / 16 * 8;
        for (int x = 0; x < 8; x++) {
            unsigned char *top = grey + ((y0 * 128) + x0 + x) * 4;
            unsigned char *bottom = grey + (((y0 + 7) * 128) + x0 + x) * 4;
            top[0] = (code & (0x80 >> x)) ? 255 : 0;
            bottom[0] = 255;
            top[3] = bottom[3] = 255;
        }
    }
    return upload_texture(grey, 128, 128, GL_R8);
}

// Reads back the code that the numbered atlas shows in the 16-pixel cell at (x, y).
int code_shown_at(int x, int y) {
    uint32_t pixels[256];
    read_pixels(x, y, 16, 16, pixels);
    if (pixels[15 * 16 + 8] != 0xFFFFFF) return -1; // the cell is upside down or missing
    int code = 0;
    for (int bit = 0; bit < 8; bit++)
        code = code << 1 | (pixels[16 + bit * 2 + 1] == 0xFFFFFF);
    return code;
}

TEST_F(Render, CellsByCode) {
    const GLuint texture = numbered_atlas();
    // The codes the map uses for rock (0, through its quad), the first cell of the second row,
    // the hero, and the bottom-right cell; then every code through draw_text.
    draw_quad(0, 0, 16, 16, 0.0f, 0.0f, 0.0625f, 0.0625f);
    EXPECT_EQ(0, code_shown_at(0, 0));
    const unsigned char codes[] = {16, 64, 255};
    for (unsigned char code : codes) {
        const char text[2] = {(char)code, 0};
        draw_text(32, 0, 16, text);
        EXPECT_EQ(code, code_shown_at(32, 0));
    }
    char text[2] = {0, 0};
    for (int code = 1; code < 256; code++) {
        text[0] = (char)code;
        if (code == '\n') continue;
        draw_text(code % 16 * 16, 100 + code / 16 * 16, 16, text);
        EXPECT_EQ(code, code_shown_at(code % 16 * 16, 100 + code / 16 * 16));
    }
    glDeleteTextures(1, &texture);
}

TEST_F(Render, CellZeroIsAnEmptySquareThatCoversWhatWasThere) {
    // Solid rock: a NUL ends a text, so the map view draws cell 0 through its quad.
    EXPECT_TRUE(cell_is_empty(0));
    clear_to(MARKER);
    set_color(0xFFFFFF);
    draw_quad(0, 0, 16, 16, 0.0f, 0.0f, 0.0625f, 0.0625f);
    EXPECT_TRUE(block_is(0, 0, 16, 16, BACKGROUND_PIXEL, 0));
}

TEST_F(Render, FullCoverageShowsExactlyTheCurrentColour) {
    // Code 219 is the full block: coverage 255 everywhere.
    ASSERT_EQ(255, atlas_coverage(219, 0, 0));
    const uint32_t colors[] = {0xFFFFFF, 0x000000, 0xFF0000, 0x00FF00,
                               0x0000FF, 0x3A7FC2, 0x808080};
    for (uint32_t color : colors) {
        set_color(color);
        draw_text(200, 200, 16, "\xdb");
        EXPECT_TRUE(block_is(200, 200, 16, 16, color, 1));
    }
}

TEST_F(Render, PartialCoverageIsTheColourTimesCoverageSquaredOverTheBackground) {
    // A one-row texture of five coverage levels, drawn through the glyph program.
    const int levels[] = {0, 64, 128, 192, 255};
    unsigned char rgba[5 * 4] = {};
    for (int i = 0; i < 5; i++) {
        rgba[i * 4] = (unsigned char)levels[i];
        rgba[i * 4 + 3] = 255;
    }
    GLuint texture = upload_texture(rgba, 5, 1, GL_R8);
    const uint32_t colors[] = {0xFFFFFF, 0xFF8000, 0x2060C0};
    for (uint32_t color : colors) {
        set_color(color);
        draw_quad(0, 0, 80, 16, 0.0f, 0.0f, 1.0f, 1.0f);
        for (int i = 0; i < 5; i++)
            EXPECT_TRUE(block_is(i * 16, 0, 16, 16, glyph_pixel(levels[i], color), 1))
                << "coverage " << levels[i] << " in " << std::hex << color;
    }
    glDeleteTextures(1, &texture);
}

TEST_F(Render, ASpaceShowsTheBackgroundAndCoversWhatWasUnderIt) {
    set_color(0xFFFFFF);
    draw_text(300, 300, 16, "\xdb\xdb");
    ASSERT_TRUE(block_is(300, 300, 32, 16, 0xFFFFFF, 0));
    set_color(0xFF00FF); // the colour does not matter to an empty cell
    draw_text(300, 300, 16, " ");
    EXPECT_TRUE(block_is(300, 300, 16, 16, BACKGROUND_PIXEL, 0));
    EXPECT_TRUE(block_is(316, 300, 16, 16, 0xFFFFFF, 0));
}

TEST_F(Render, GlyphsTheGameDrawsAreInTheAtlas) {
    const char *codes = "\x03\x05\x06\x0a\x0f\xb0\xbd\xcf@#.~`;<>/+-|"
                        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (const char *p = codes; *p; p++)
        EXPECT_FALSE(cell_is_empty((unsigned char)*p)) << "code " << (int)(unsigned char)*p;
    EXPECT_TRUE(cell_is_empty(' '));
}

TEST_F(Render, LoadTextureOnAMissingFileReturnsZeroAndKeepsTheBinding) {
    glBindTexture(GL_TEXTURE_2D, font_texture);
    EXPECT_EQ(0u, load_texture("data/no_such_image.png", GL_RGBA, GL_LINEAR));
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ((GLint)font_texture, bound);
    EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
}

TEST_F(Render, LoadTextureUploadsTheImageAndUnbinds) {
    char path[] = "/tmp/render_test_XXXXXX.png";
    const int fd = mkstemps(path, 4);
    ASSERT_GE(fd, 0);
    close(fd);
    // A 2 x 1 image: a red and a blue texel.
    const unsigned char rgba[8] = {255, 0, 0, 255, 0, 0, 255, 255};
    ASSERT_TRUE(stbi_write_png(path, 2, 1, 4, rgba, 8));
    const GLuint texture = load_texture(path, GL_RGBA, GL_NEAREST);
    unlink(path);
    ASSERT_NE(0u, texture);
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(0, bound);

    glUseProgram_(image_program);
    glBindTexture(GL_TEXTURE_2D, texture);
    glColor3f(1.0f, 1.0f, 1.0f);
    draw_quad(0, 0, 64, 32, 0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_TRUE(block_is(0, 0, 32, 32, 0xFF0000, 0));
    EXPECT_TRUE(block_is(32, 0, 32, 32, 0x0000FF, 0));
}

// Every cell of the window in 8-pixel glyphs of random codes and colours, then a second layer of
// 16-pixel glyphs overlapping them: more quads than one batch holds.
void draw_two_layers(unsigned seed) {
    srand(seed);
    for (int layer = 0; layer < 2; layer++) {
        const int size = 8 << layer, offset = 4 * layer;
        for (int y = offset; y < WINDOW_HEIGHT; y += size)
            for (int x = offset; x < WINDOW_WIDTH; x += size) {
                glColor3f((float)(rand() % 256) / 255.0f, (float)(rand() % 256) / 255.0f,
                          (float)(rand() % 256) / 255.0f);
                if (layer == 1 && rand() % 3) continue;
                draw_glyph(x, y, size, (unsigned char)(rand() % 256));
            }
    }
}

TEST_F(Render, ABatchDrawsWhatTheQuadsDrawOneByOne) {
    std::vector<uint32_t> alone((size_t)WINDOW_WIDTH * WINDOW_HEIGHT), batched(alone.size());
    draw_two_layers(7);
    read_pixels(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, alone.data());

    harness_begin_frame();
    begin_quad_batch();
    draw_two_layers(7);
    glColor3f(0.25f, 0.5f, 0.75f);
    end_quad_batch();
    read_pixels(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, batched.data());
    size_t differ = 0;
    for (size_t i = 0; i < alone.size(); i++)
        differ += alone[i] != batched[i];
    EXPECT_EQ(0u, differ) << "of " << alone.size() << " pixels";

    GLfloat color[4];
    glGetFloatv(GL_CURRENT_COLOR, color);
    EXPECT_EQ(0.25f, color[0]); // the colour set last stays current after the batch
    EXPECT_EQ(0.75f, color[2]);
    harness_begin_frame();
    draw_text(0, 0, 16, "@"); // after the batch, each quad is drawn at once
    EXPECT_TRUE(cell_shows_glyph(0, 0, '@', 0xFFFFFF));
}

TEST_F(Render, DrawQuadPutsTheFirstTextureCornerAtTheTopLeft) {
    // The atlas's '@' drawn upright and then flipped by swapping t0 and t1.
    const int col = '@' % 16, row = '@' / 16;
    draw_quad(0, 0, 16, 16, col / 16.0f, row / 16.0f, (col + 1) / 16.0f, (row + 1) / 16.0f);
    EXPECT_TRUE(cell_shows_glyph(0, 0, '@', 0xFFFFFF));
    draw_quad(16, 0, 16, 16, col / 16.0f, (row + 1) / 16.0f, (col + 1) / 16.0f, row / 16.0f);
    uint32_t upright[256], flipped[256];
    read_pixels(0, 0, 16, 16, upright);
    read_pixels(16, 0, 16, 16, flipped);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            ASSERT_EQ(upright[y * 16 + x], flipped[(15 - y) * 16 + x]) << x << "," << y;
}

// A shader that fails to compile ends the program with status 1 after its box; the title and
// the log also go to stderr. No box can be shown here (no display), so the call returns at once.
std::string shader_failure_log(const char *vertex, const char *fragment, const char *name) {
    const std::string path = death_test_file((std::string("shader_error_") + name).c_str());
    unlink(path.c_str());
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            if (!harness_start()) exit(3);
            if (!freopen(path.c_str(), "w", stderr)) exit(2);
            compile_program(vertex, fragment);
            exit(0);
        },
        testing::ExitedWithCode(1), "");
    std::string text = read_file(path);
    unlink(path.c_str());
    return text;
}

const char *const broken_source = "#version 110\nvoid main() { this is not glsl }";

TEST(RenderDeathTest, BothShadersBrokenShowsOnlyTheVertexError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string log = shader_failure_log(broken_source, broken_source, "both");
    EXPECT_NE(std::string::npos, log.find("Vertex Shader Error")) << log;
    EXPECT_EQ(std::string::npos, log.find("Fragment Shader Error")) << log;
    EXPECT_NE(std::string::npos, log.find("error")) << "the driver's log is shown: " << log;
}

TEST(RenderDeathTest, BrokenFragmentShaderShowsTheFragmentError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string log = shader_failure_log(vertex_source, broken_source, "fragment");
    EXPECT_EQ(std::string::npos, log.find("Vertex Shader Error")) << log;
    EXPECT_NE(std::string::npos, log.find("Fragment Shader Error")) << log;
}

TEST_F(Render, TheGameSourcesCompileAndLink) {
    const char *fragments[] = {glyph_fragment_source, image_fragment_source};
    for (const char *fragment : fragments) {
        const GLuint program = compile_program(vertex_source, fragment);
        GLint linked = 0;
        glGetProgramiv_(program, GL_LINK_STATUS, &linked);
        EXPECT_EQ(1, linked);
        // Both declare u_texture, which keeps its default unit 0.
        EXPECT_GE(glGetUniformLocation_(program, "u_texture"), 0);
    }
}

} // namespace
