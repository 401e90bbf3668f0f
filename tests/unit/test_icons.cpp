// The committed icons are exactly what the icon tool draws, and each is a square RGBA picture
// of its size with a clear outside and an opaque middle, as the desktop's icon theme expects.
#include <gtest/gtest.h>
#include <stdio.h>

#include <stb_image.h>

#include <string>
#include <vector>

#include "fixtures.h"

static const int icon_sizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

TEST(Icons, ToolReproducesTheCommittedFilesByteForByte) {
    std::vector<std::string> files;
    for (int size : icon_sizes)
        files.push_back("ash-moors-" + std::to_string(size) + ".png");
    expect_tool_reproduces("make_icons", "data/icons", files);
}

TEST(Icons, AreSquareRgbaOfTheirSizeClearInTheCornersOpaqueInTheMiddle) {
    for (int size : icon_sizes) {
        char path[256];
        snprintf(path, sizeof path, "data/icons/ash-moors-%d.png", size);
        int w = 0, h = 0, channels = 0;
        unsigned char *pixels = stbi_load(path, &w, &h, &channels, 4);
        ASSERT_NE(pixels, nullptr) << path;
        EXPECT_EQ(channels, 4) << path;
        EXPECT_EQ(w, size) << path;
        EXPECT_EQ(h, size) << path;
        auto alpha = [&](int x, int y) { return pixels[(y * w + x) * 4 + 3]; };
        EXPECT_EQ(alpha(0, 0), 0) << path;
        EXPECT_EQ(alpha(w - 1, h - 1), 0) << path;
        int opaque = 0;
        for (int i = 0; i < w * h; i++)
            if (pixels[i * 4 + 3] == 255) opaque++;
        EXPECT_GT(opaque, w * h * 3 / 4) << path << ": the tile covers too little";
        EXPECT_EQ(alpha(w / 2, h / 2), 255) << path;
        stbi_image_free(pixels);
    }
}
