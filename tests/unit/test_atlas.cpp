// The glyph atlas: the committed image is what tools/make_atlas makes from the console font, and
// it holds the glyphs the game draws in code page 437 order.
#include <SDL2/SDL_filesystem.h>
#include <SDL2/SDL_stdinc.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "fixtures.h"

namespace {

// The folder of the test binaries: the build folder, with make_atlas and data/ beside them.
std::string build_dir(void) {
    // SDL hands over a string that the caller must free, or null when it cannot tell. The path it
    // gives ends in a separator, as "./" does, so callers append a name directly.
    char *base = SDL_GetBasePath();
    std::string dir = base ? base : "./";
    SDL_free(base);
    return dir;
}

// Owns the pixels from loading until its destructor frees them, so it must not be copied: two
// copies would free the same block. A failed load leaves grey null, and a test has to assert on
// that before it calls at().
struct atlas {
    int width = 0, height = 0;
    unsigned char *grey = nullptr;
    atlas() {
        int components;
        const std::string path = build_dir() + "data/terminal8x8_gs_ro.png";
        // The last argument asks for one channel whatever the PNG stores, so a pixel is one byte
        // and width is also the length of a row.
        grey = stbi_load(path.c_str(), &width, &height, &components, 1);
    }
    ~atlas() { stbi_image_free(grey); }
    int cell() const { return width / 16; }
    int at(int code, int x, int y) const {
        // The high four bits of the code choose the row of cells and the low four the column. In a
        // 128-pixel-wide image 'A' (65) is in row 4, column 1, so its top left pixel is at 32 *
        // 128 + 8 = 4104.
        return grey[(code / 16 * cell() + y) * width + code % 16 * cell() + x];
    }
    std::vector<int> bitmap(int code) const {
        std::vector<int> bits;
        for (int y = 0; y < cell(); y++)
            for (int x = 0; x < cell(); x++)
                bits.push_back(at(code, x, y));
        return bits;
    }
    bool empty(int code) const {
        for (int value : bitmap(code))
            if (value) return false;
        return true;
    }
};

TEST(Atlas, TheToolReproducesTheCommittedImage) {
    char out[] = "/tmp/atlas_XXXXXX.png";
    // The 4 is the length of ".png", which has to stay after the six replaced letters. Only the
    // unique name is needed, so the descriptor is closed at once.
    const int fd = mkstemps(out, 4);
    ASSERT_GE(fd, 0);
    close(fd);
    const std::string command = "'" + build_dir() + "make_atlas' " + out;
    const int status = system(command.c_str());
    // Read and removed before the status is asserted, so a failing tool leaves nothing in /tmp.
    const std::string made = read_file(out);
    unlink(out);
    ASSERT_EQ(0, status) << command << " failed; the font comes from Debian's console-setup-linux";
    const std::string committed = read_file(build_dir() + "data/terminal8x8_gs_ro.png");
    // Without this, two empty strings would compare equal and the test would pass.
    ASSERT_FALSE(committed.empty());
    EXPECT_TRUE(made == committed) << "run make_atlas data/terminal8x8_gs_ro.png and commit it";
}

TEST(Atlas, SixteenBySixteenSquareCellsOfCoverage) {
    const atlas a;
    ASSERT_NE(nullptr, a.grey);
    EXPECT_EQ(a.width, a.height);
    EXPECT_EQ(0, a.width % 16);
    EXPECT_GE(a.cell(), 8);
    for (int i = 0; i < a.width * a.height; i++)
        ASSERT_TRUE(a.grey[i] == 0 || a.grey[i] == 255) << "pixel " << i;
}

TEST(Atlas, RockAndBlanksAreEmpty) {
    const atlas a;
    ASSERT_NE(nullptr, a.grey);
    EXPECT_TRUE(a.empty(0)) << "cell 0 is drawn for solid rock";
    EXPECT_TRUE(a.empty(' '));
    EXPECT_TRUE(a.empty(255)) << "no-break space";
}

TEST(Atlas, TheGlyphsTheGameDrawsAreThereAndDistinct) {
    const atlas a;
    ASSERT_NE(nullptr, a.grey);
    // heart, club, spade, inverse circle, sun, light shade, the two box corners, and ASCII.
    std::vector<int> codes = {3,   5,   6,   10,  15,  176, 189, 207, '@', '#',
                              '.', '~', '`', ';', '<', '>', '/', '+', '-', '|'};
    for (int c = 'A'; c <= 'Z'; c++)
        codes.push_back(c);
    for (int c = 'a'; c <= 'z'; c++)
        codes.push_back(c);
    for (int c = '0'; c <= '9'; c++)
        codes.push_back(c);
    // Compares each pair once, against the earlier codes only. A code listed twice would fail
    // here, because its bitmap equals itself.
    for (size_t i = 0; i < codes.size(); i++) {
        EXPECT_FALSE(a.empty(codes[i])) << "code " << codes[i];
        for (size_t j = 0; j < i; j++)
            EXPECT_NE(a.bitmap(codes[i]), a.bitmap(codes[j]))
                << "codes " << codes[i] << " and " << codes[j];
    }
}

TEST(Atlas, ShapesSitWhereCodePage437PutsThem) {
    const atlas a;
    ASSERT_NE(nullptr, a.grey);
    // 219 is the full block, 220 the lower half, 223 the upper half, 176 a sparse shade.
    int full = 0, lower = 0, upper = 0, shade = 0;
    const int n = a.cell();
    for (int y = 0; y < n; y++)
        for (int x = 0; x < n; x++) {
            full += a.at(219, x, y) != 0;
            // Counts only pixels within the expected half: with 8-pixel cells that is 4 rows of 8,
            // so 32 are needed for a solid half.
            lower += a.at(220, x, y) != 0 && y >= n / 2;
            upper += a.at(223, x, y) != 0 && y < n / 2;
            shade += a.at(176, x, y) != 0;
        }
    EXPECT_EQ(n * n, full);
    EXPECT_EQ(n * n / 2, lower);
    EXPECT_EQ(n * n / 2, upper);
    EXPECT_GT(shade, 0);
    EXPECT_LT(shade, n * n / 2);
    // '|' is one vertical stroke, '-' one horizontal stroke.
    int bar_columns = 0, dash_rows = 0;
    for (int x = 0; x < n; x++) {
        int set = 0;
        for (int y = 0; y < n; y++)
            set += a.at('|', x, y) != 0;
        // A column counts as a stroke when more than half of it is set, at least 5 of 8 pixels, so
        // short marks do not count.
        bar_columns += set > n / 2;
    }
    for (int y = 0; y < n; y++) {
        int set = 0;
        for (int x = 0; x < n; x++)
            set += a.at('-', x, y) != 0;
        dash_rows += set > n / 2;
    }
    EXPECT_GE(bar_columns, 1);
    EXPECT_GE(dash_rows, 1);
}

} // namespace
