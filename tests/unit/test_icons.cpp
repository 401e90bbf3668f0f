// The committed icons are exactly what the icon tool draws, and each is a square RGBA picture
// of its size with a clear outside and an opaque middle, as the desktop's icon theme expects.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <stb_image.h>

#include "fixtures.h"

static const int icon_sizes[] = {48, 64, 128, 256};

TEST(Icons, ToolReproducesTheCommittedFilesByteForByte) {
    char dir[] = "/tmp/icons_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    char command[256];
    snprintf(command, sizeof command, "./make_icons %s", dir);
    ASSERT_EQ(system(command), 0) << "the tool beside the test binaries failed: " << command;
    for (int size : icon_sizes) {
        char made[256], committed[256];
        snprintf(made, sizeof made, "%s/ash-moors-%d.png", dir, size);
        snprintf(committed, sizeof committed, "data/icons/ash-moors-%d.png", size);
        std::string a = read_file(made), b = read_file(committed);
        EXPECT_FALSE(a.empty()) << made;
        EXPECT_FALSE(b.empty()) << committed;
        EXPECT_TRUE(a == b) << committed << " differs from what the tool draws";
        remove(made);
    }
    rmdir(dir);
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
