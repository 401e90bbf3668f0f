// No link in the player's folder is followed, reading or writing: a link in place of each of
// its files and folders is refused with a message naming it, and both the link and what it
// points at are left as they were.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "core/atomic_file.h"
#include "fixtures.h"
#include "game/records.h"
#include "game/save.h"
#include "session/player_folder.h"
#include "session/recorder.h"
#include "session/session.h"
#include "ui/settings.h"
#include "world/level_gen.h"

namespace {

// Runs `body` in a child whose XDG_DATA_HOME is `home`; its standard error, and its status in
// *status.
std::string in_child(const std::string &home, int *status, const std::function<int()> &body) {
    const std::string err = home + "/err.txt";
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        if (!freopen("/dev/null", "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(99);
        const int result = body();
        fflush(nullptr);
        _exit(result);
    }
    waitpid(child, status, 0);
    return read_file(err);
}

int start_plainly(void) {
    const struct start_options plain = {false, 0, false, false};
    if (prepare_session(&plain) >= 0) return 2;
    start_session(&plain);
    return 0;
}

struct linked_file {
    const char *name;         // in the player's folder
    bool folder;              // a link to a folder rather than to a file
    std::function<int()> use; // what the game does with it, in the child
    const char *said;         // on standard error
};

TEST(Links, NoFileOfThePlayersFolderIsFollowed) {
    const linked_file cases[] = {
  // A save elsewhere, sound and of another game: not loaded, not replaced.
        {"save",                   false,
         [] {
             start_plainly();
             char why[FILE_PROBLEM_SIZE];
             keep_game(why);
             return ui_mode == UI_NAME_ENTRY ? 0 : 3; // a new game, not the linked one
         },                                              "save: it is a symbolic link, not a regular file"    },
        {"settings",               false,
         [] {
             load_settings();
             next_look();
             return 0;
         },                                              "settings: it is a symbolic link, not a regular file"},
        {"records",                false,
         [] {
             const char *problem;
             const char *path = records_path(&problem);
             struct finished_game rows[4], f;
             int skipped, dropped;
             char why[FILE_PROBLEM_SIZE];
             if (read_records(path, rows, 4, &skipped, &dropped, why) != -1) return 3;
             fprintf(stderr, "%s\n", why);
             describe_finished_game(game_state(), 0, 0, &f);
             if (append_record(path, &f, why)) return 4;
             fprintf(stderr, "%s\n", why);
             return 0;
         },                                              "records: it is a symbolic link, not a regular file" },
        {"recordings/current.rec", false, start_plainly,
         "current.rec: it is a symbolic link, not a regular file"                                             },
        {"lock",                   false, start_plainly, "lock: it is a symbolic link, not a regular file"    },
        {"recordings",             true,  start_plainly, "recordings: Not a directory"                        },
        {"morgue",                 true,
         [] {
             start_plainly();
             char stem[RECORDING_STEM_SIZE], why[FILE_PROBLEM_SIZE];
             finish_recording(0, stem, why, sizeof why);
             fprintf(stderr, "%s\n", why);
             return stem[0] ? 3 : 0;
         },                                              "morgue: Not a directory"                            },
    };
    for (const auto &c : cases) {
        scratch_dir home;
        const std::string folder = home.file("ash-moors"), elsewhere = home.file("elsewhere");
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        ASSERT_EQ(mkdir((folder + "/recordings").c_str(), 0755), 0);
        ASSERT_EQ(mkdir(elsewhere.c_str(), 0755), 0);
        const std::string link = folder + "/" + c.name;
        if (strcmp(c.name, "recordings") == 0) { ASSERT_EQ(rmdir(link.c_str()), 0); }
        std::string target = elsewhere + "/target", bytes;
        if (c.folder) {
            ASSERT_EQ(mkdir(target.c_str(), 0755), 0);
        } else {
            if (strcmp(c.name, "save") == 0) { // a sound save of another game
                srand(4);
                new_game();
                snprintf(game_state()->player_name, sizeof game_state()->player_name, "Other");
                ui_mode = UI_PLAY;
                char why[FILE_PROBLEM_SIZE];
                ASSERT_TRUE(write_save(target.c_str(), why)) << why;
            } else {
                FILE *f = fopen(target.c_str(), "w");
                ASSERT_NE(f, nullptr);
                fputs("high_contrast=1\nkept as it is\n", f);
                fclose(f);
            }
            bytes = read_file(target);
        }
        ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
        int status = 0;
        const std::string err = in_child(home.path, &status, c.use);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name << ": " << status;
        EXPECT_NE(err.find(c.said), std::string::npos) << c.name << " said: " << err;
        struct stat st;
        ASSERT_EQ(lstat(link.c_str(), &st), 0) << c.name << ": the link is gone";
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << c.name << ": the link was replaced";
        if (c.folder) {
            EXPECT_EQ(rmdir(target.c_str()), 0) << c.name << ": something was written through it";
        } else {
            EXPECT_EQ(read_file(target), bytes) << c.name << ": its target changed";
        }
    }
}

} // namespace
