// The shell's last word on start-up failures, and where it finds its data.
#include <SDL2/SDL_filesystem.h>
#include <SDL2/SDL_stdinc.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "core/errors.h"
#include "core/paths.h"
#include "fixtures.h"
#include "ui/shell.h"

namespace {

// Runs fatal_error in a child with no display (so its box cannot be shown and returns at once)
// and stderr in a file of a private folder; gives back what it wrote.
std::string fatal_error_output(const std::string &text, const char *name) {
    const std::string path = death_test_file(name);
    unlink(path.c_str());
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            if (!freopen(path.c_str(), "w", stderr)) _exit(2);
            fatal_error("Level template: %s", text.c_str());
        },
        testing::ExitedWithCode(1), "");
    return read_file(path);
}

TEST(ShellDeathTest, FatalErrorWritesItsTextToStderrAndEndsWithStatus1) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EQ("Level template: can't fopen\n", fatal_error_output("can't fopen", "short.txt"));
}

TEST(ShellDeathTest, FatalErrorCutsItsTextAt1023Characters) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string written = fatal_error_output(std::string(2000, 'x'), "long.txt");
    EXPECT_EQ("Level template: " + std::string(1023 - 16, 'x') + "\n", written);
}

TEST(Shell, DataFilesAreFoundBesideTheProgram) {
    char *base = SDL_GetBasePath();
    ASSERT_NE(nullptr, base);
    const std::string expected = std::string(base) + "data/woods.png";
    SDL_free(base);
    EXPECT_EQ(expected, data_path("data/woods.png"));
    EXPECT_EQ(std::string(atlas_path), "data/terminal8x8_gs_ro.png");
}

} // namespace
