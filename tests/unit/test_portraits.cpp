// The committed portraits are exactly what the portrait tool paints, and each is a picture the
// side panel can show: RGBA, at a size that stretches evenly to 192 x 240, with a visible subject.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <stb_image.h>

#include <iterator>
#include <string>
#include <vector>

#include "fixtures.h"

static const char *const portrait_files[] = {
    "p_ash_moor.png",     "p_boar.png",   "p_deer.png",         "p_corpse.png",
    "p_sand_worm.png",    "p_scarab.png", "p_black_knight.png", "p_baphomet.png",
    "p_sand_tunnels.png", "p_tomb.png",
};

TEST(Portraits, ToolReproducesTheCommittedFilesByteForByte) {
    expect_tool_reproduces(
        "make_portraits", "data",
        std::vector<std::string>(std::begin(portrait_files), std::end(portrait_files)));
}

TEST(Portraits, AreRgbaAtADivisorOfThePanelSizeWithSubjectAndTransparency) {
    for (const char *file : portrait_files) {
        char path[256];
        snprintf(path, sizeof path, "data/%s", file);
        int w = 0, h = 0, channels = 0;
        unsigned char *pixels = stbi_load(path, &w, &h, &channels, 4);
        ASSERT_NE(pixels, nullptr) << path;
        EXPECT_EQ(channels, 4) << path;
        EXPECT_TRUE(w > 0 && h > 0 && 192 % w == 0 && 240 % h == 0 && 192 / w == 240 / h)
            << path << " is " << w << " x " << h;
        int opaque = 0, clear = 0;
        for (int i = 0; i < w * h; i++) {
            if (pixels[i * 4 + 3] == 255) opaque++;
            if (pixels[i * 4 + 3] == 0) clear++;
        }
        EXPECT_GT(opaque, w * h / 8) << path << ": the subject covers too little";
        // The places fill their frames; every creature stands free on a clear ground.
        const bool place = strcmp(file, "p_ash_moor.png") == 0 ||
                           strcmp(file, "p_sand_tunnels.png") == 0 ||
                           strcmp(file, "p_tomb.png") == 0;
        if (!place) { EXPECT_GT(clear, w * h / 4) << path; }
        stbi_image_free(pixels);
    }
}
