/*
 * Runs the drawing tool into a scratch folder and compares its pictures with the committed ones,
 * then reads the committed pictures alone and checks the header packed into their first row and
 * the colours of their last pixels. Both tests go through one list of names, so a picture added
 * there is covered by both.
 */
#include <gtest/gtest.h>
#include <limits.h>
#include <stb_image.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/paths.h"

#include "fixtures.h"

namespace {

const char *const template_names[] = {
    "woods.png",
    "sand_tunnels.png",
    "template_rooms_limit_connectivity.png",
};

// The tool is built beside the test program.
std::string tool_path(void) {
    char self[PATH_MAX];
    // readlink adds no terminating zero, so one byte is kept back for the one written below.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "make_templates";
    self[n] = 0;
    std::string dir(self);
    return dir.substr(0, dir.rfind('/')) + "/make_templates";
}

TEST(Templates, TheToolRedrawsTheCommittedTemplatesByteForByte) {
    char dir[] = "/tmp/templates_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string command = "'" + tool_path() + "' '" + dir + "'";
    ASSERT_EQ(system(command.c_str()), 0) << command;
    for (const char *name : template_names) {
        SCOPED_TRACE(name);
        std::string made = read_file(std::string(dir) + "/" + name);
        std::string committed = read_file(data_path((std::string("data/") + name).c_str()));
        // Two empty strings would compare equal, so a picture that was not drawn must fail here.
        ASSERT_FALSE(made.empty());
        EXPECT_TRUE(made == committed) << "run make_templates data to redraw them";
    }
    std::string clean = std::string("rm -rf '") + dir + "'";
    EXPECT_EQ(system(clean.c_str()), 0);
}

TEST(Templates, EdgeModeTilesThatFitTheMapWithRockColoursAtTheEnd) {
    for (const char *name : template_names) {
        SCOPED_TRACE(name);
        int w, h;
        unsigned char *pixels =
            stbi_load(data_path((std::string("data/") + name).c_str()), &w, &h, nullptr, 3);
        ASSERT_NE(pixels, nullptr);
        unsigned char header[9];
        // The header is read backwards from the last byte of the first row, each byte XORed with
        // the low eight bits of i * 55. For i = 8 that is 440 - 256 = 184, so a side of 10 is
        // stored as 178. The offsets hold because stbi_load is asked for three channels.
        for (int i = 0; i < 9; i++)
            header[i] = pixels[w * 3 - 1 - i] ^ (i * 55);
        EXPECT_NE(header[7], 0xc0) << "edge mode";
        int side = header[8];
        ASSERT_GT(side, 0);
        EXPECT_EQ(60 % side, 0) << "tiles of side " << side << " cut the map's edge";
        // The rock colours: three distinct pixels that are not the template's white.
        const unsigned char *last = pixels + ((size_t)w * h - 3) * 3;
        for (int i = 0; i < 3; i++)
            EXPECT_FALSE(last[i * 3] == 255 && last[i * 3 + 1] == 255);
        EXPECT_NE(memcmp(last, last + 3, 3), 0);
        EXPECT_NE(memcmp(last + 3, last + 6, 3), 0);
        stbi_image_free(pixels);
    }
}

} // namespace
