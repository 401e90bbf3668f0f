// The settings file: read at any reasonable length, rewritten by F2 with only its look's line
// changed, refused when it is no regular file, and never written without a player folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "fixtures.h"
#include "session/player_folder.h"
#include "ui/settings.h"
#include "ui/views/palette.h"

namespace {

void put(const std::string &path, const std::string &bytes) {
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// What a newer version may have written around the look's line.
const std::string newer_lines = "volume=7\n# a comment\n\nzoom=2";

// Each file, the look read from it, and the file after F2 from that look.
TEST(Settings, OnlyTheLookChangesInTheFile) {
    const std::string filler = "# " + std::string(10000, '-') + "\n";
    const struct {
        std::string before;
        int high_contrast;
        std::string after;
    } cases[] = {
  // clang-format off
        {"", 0, "high_contrast=1\n"},
        {"high_contrast=1\n", 1, "high_contrast=0\n"},
        {"high_contrast=1", 1, "high_contrast=0\n"},
        {"volume=7\nhigh_contrast=0\nzoom=2\n", 0, "volume=7\nhigh_contrast=1\nzoom=2\n"},
        {newer_lines, 0, newer_lines + "\nhigh_contrast=1\n"},
        {filler + "high_contrast=1\n" + filler, 1, filler + "high_contrast=0\n" + filler},
        {std::string(SETTINGS_CAPACITY - 17, '#') + "\nhigh_contrast=1\n", 1,
         std::string(SETTINGS_CAPACITY - 17, '#') + "\nhigh_contrast=0\n"},
        {"high_contrast=yes\nkeep=me\n", 0, "high_contrast=1\nkeep=me\n"},
        {"high_contrast=10\n", 0, "high_contrast=1\n"},
        {"high_contrast=01\n", 0, "high_contrast=1\n"},
        {"high_contrast=\n", 0, "high_contrast=1\n"},
        {std::string("a\0b\n", 4) + "high_contrast=1\n", 1,
         std::string("a\0b\n", 4) + "high_contrast=0\n"},
  // clang-format on
    };
    for (const auto &c : cases) {
        scratch_dir dir;
        const std::string path = dir.file("settings");
        put(path, c.before);
        current_look = LOOK_DEFAULT;
        load_settings_from(path.c_str());
        const std::string shown = c.before.substr(0, 60);
        EXPECT_EQ(current_look == LOOK_HIGH_CONTRAST, c.high_contrast == 1) << shown;
        current_look = current_look == LOOK_HIGH_CONTRAST ? LOOK_DEFAULT : LOOK_HIGH_CONTRAST;
        EXPECT_TRUE(save_settings_to(path.c_str())) << shown;
        EXPECT_TRUE(read_file(path) == c.after) << shown << "\nbecame\n" << read_file(path);
    }
    current_look = LOOK_DEFAULT;
}

// The colour-blind looks have a line of their own beside the high-contrast one, which an older
// game reads and writes as before: each file, the look read from it, and the file after F2.
TEST(Settings, TheColourBlindLooksHaveALineOfTheirOwn) {
    const struct {
        std::string before;
        enum look read;
        std::string after;
    } cases[] = {
  // clang-format off
        {"high_contrast=1\n", LOOK_HIGH_CONTRAST, "high_contrast=0\ncolour_blind=red_green\n"},
        {"high_contrast=0\ncolour_blind=red_green\n", LOOK_RED_GREEN,
         "high_contrast=0\ncolour_blind=blue_yellow\n"},
        {"colour_blind=blue_yellow\nzoom=2\n", LOOK_BLUE_YELLOW, "colour_blind=0\nzoom=2\nhigh_contrast=0\n"},
        // high contrast chosen by an older game that kept the colour-blind line
        {"high_contrast=1\ncolour_blind=red_green\n", LOOK_HIGH_CONTRAST,
         "high_contrast=0\ncolour_blind=red_green\n"},
        {"colour_blind=purple\n", LOOK_DEFAULT, "colour_blind=0\nhigh_contrast=1\n"},
        {"colour_blind=0\nhigh_contrast=0\n", LOOK_DEFAULT, "colour_blind=0\nhigh_contrast=1\n"},
  // clang-format on
    };
    for (const auto &c : cases) {
        scratch_dir dir;
        const std::string path = dir.file("settings");
        put(path, c.before);
        current_look = LOOK_DEFAULT;
        load_settings_from(path.c_str());
        EXPECT_EQ(current_look, c.read) << c.before;
        current_look = (enum look)((current_look + 1) % LOOK_COUNT); // F2's next look
        EXPECT_TRUE(save_settings_to(path.c_str())) << c.before;
        EXPECT_EQ(read_file(path), c.after) << c.before;
    }
    current_look = LOOK_DEFAULT;
}

// Only a missing file is a first start: an empty one was written by an earlier start, and one
// that cannot be used is the player's own.
TEST(Settings, OnlyAMissingFileIsAFirstStart) {
    scratch_dir dir;
    const std::string missing = dir.file("missing"), empty = dir.file("empty"),
                      kept = dir.file("kept"), fifo = dir.file("fifo"), folder = dir.file("folder");
    put(empty, "");
    put(kept, "high_contrast=0\n");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    EXPECT_EQ(load_settings_from(missing.c_str()), 1);
    for (const std::string &path : {empty, kept, fifo, folder})
        EXPECT_EQ(load_settings_from(path.c_str()), 0) << path;
    EXPECT_EQ(access(missing.c_str(), F_OK), -1) << "reading writes nothing";
    current_look = LOOK_DEFAULT;
}

void on_hang(int) {
    static const char text[] = "the settings blocked the program\n";
    if (write(2, text, sizeof text - 1) < 0) {}
    _exit(3);
}

// A file that is not one to read is refused: the default look, and F2 leaves the file as it is.
TEST(Settings, AStrangeFileIsNeitherUsedNorReplaced) {
    scratch_dir dir;
    const std::string big = dir.file("big"), fifo = dir.file("fifo"), zero = dir.file("zero");
    const std::string too_much = "high_contrast=1\n" + std::string(SETTINGS_CAPACITY, '#');
    put(big, too_much);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    for (const std::string &path : {big, fifo, zero}) {
        signal(SIGALRM, on_hang);
        alarm(20);
        current_look = LOOK_DEFAULT;
        load_settings_from(path.c_str());
        EXPECT_EQ(current_look, LOOK_DEFAULT) << path;
        current_look = LOOK_HIGH_CONTRAST;
        EXPECT_FALSE(save_settings_to(path.c_str())) << path;
        alarm(0);
    }
    current_look = LOOK_DEFAULT;
    EXPECT_TRUE(read_file(big) == too_much);
    struct stat st;
    EXPECT_TRUE(lstat(fifo.c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
    EXPECT_TRUE(lstat(zero.c_str(), &st) == 0 && S_ISLNK(st.st_mode));
}

// The player's folder is looked up once a run, so the look-up under a plain file for a home
// happens in a child of its own, in a working folder of its own.
TEST(Settings, WithoutAPlayerFolderF2WritesNothing) {
    scratch_dir cwd, home;
    const std::string plain = home.file("plain");
    put(plain, "a plain file\n");
    fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (chdir(cwd.path) != 0) _exit(2);
        setenv("XDG_DATA_HOME", plain.c_str(), 1);
        setenv("HOME", plain.c_str(), 1);
        if (player_folder()) _exit(3); // looked up before the fork: this test proves nothing
        for (int look = 0; look < LOOK_COUNT; look++)
            next_look();
        _exit(current_look == LOOK_DEFAULT && !save_settings() ? 0 : 4);
    }
    int status;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(system((std::string("test -z \"$(ls -A '") + cwd.path + "')\"").c_str()), 0)
        << "something was written in the working folder";
    EXPECT_EQ(read_file(plain), "a plain file\n");
}

} // namespace
