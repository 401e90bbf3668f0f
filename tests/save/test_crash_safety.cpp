// A child that saves two different games in turn, killed with SIGKILL at random moments: the
// file left behind always loads as one of the two, whole, and the temporary files the kills
// left are found and removed afterwards.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "../quest/summary_line.h"
#include "core/atomic_file.h"
#include "fixtures.h"
#include "game/save.h"
#include "world/level_gen.h"

namespace {

// These are filled by whole-struct memcpy, so the memcmp in the test can compare every byte,
// padding included.
struct game first_game, second_game, read_back;

// Builds the game in the global state and copies it out, because the next call overwrites that
// state. The last game built stays current.
void named_game(unsigned seed, const char *name, struct game *out) {
    srand(seed);
    new_game();
    snprintf(game_state()->player_name, sizeof game_state()->player_name, "%s", name);
    ui_mode = UI_PLAY;
    memcpy(out, game_state(), sizeof *out);
}

// The files in `folder` other than `save`.
int other_files(const char *folder) {
    // A folder that cannot be opened gives -1, which keeps it apart from an empty one.
    DIR *dir = opendir(folder);
    if (!dir) return -1;
    int n = 0;
    while (const struct dirent *e = readdir(dir))
        n += strcmp(e->d_name, ".") && strcmp(e->d_name, "..") && strcmp(e->d_name, "save");
    closedir(dir);
    return n;
}

TEST(SaveCrashSafety, AKilledSaveLeavesTheOldOrTheNewFile) {
    const int KILLS = 200;
    char folder[] = "/tmp/ash-crash.XXXXXX";
    // mkdtemp writes the final name over the X's, so folder must be a writable array.
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/save";
    named_game(1, "Ada", &first_game);
    named_game(2, "Bea", &second_game);
    char why[FILE_PROBLEM_SIZE];
    // This first save, of the second game, ensures that a complete file exists even if the first
    // child dies before finishing one.
    ASSERT_TRUE(write_save(path.c_str(), why)) << why;

    // A fixed seed repeats the same sequence of pauses on each run, though where a kill lands
    // still depends on timing.
    srand(2024);
    int as_first = 0, as_second = 0, mid_write = 0, left = 0;
    for (int k = 0; k < KILLS; k++) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        // Empties the stdio buffers so that the child does not inherit unwritten output.
        fflush(nullptr);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            char started = 1;
            // _exit leaves without running the exit handlers or flushing the buffers copied from
            // the parent.
            if (write(ready[1], &started, 1) != 1) _exit(3);
            for (int n = 0;; n++) {
                // Even turns save the first game and odd turns the second. After fork this changes
                // the child's own copy of the state, not the parent's.
                memcpy(game_state(), n % 2 ? &second_game : &first_game, sizeof first_game);
                if (!write_save(path.c_str(), why)) _exit(2);
            }
        }
        // With the parent's write end closed, a child that dies early makes the read return 0
        // instead of blocking forever.
        close(ready[1]);
        char started;
        ASSERT_EQ(read(ready[0], &started, 1), 1);
        close(ready[0]);
        // A save takes some milliseconds: random moments over several saves.
        struct timespec pause = {0, (long)(rand() % 40000) * 1000};
        // The pause runs from 0 to 39.999 ms and starts once the child has reported in, so the
        // time fork takes does not count.
        nanosleep(&pause, nullptr);
        kill(child, SIGKILL);
        int status;
        // Waiting for the child's end ensures that nothing is still writing when the folder is
        // counted.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself: " << status;
        // Each kill leaves at most one temporary file more.
        const int now_left = other_files(folder);
        ASSERT_LE(now_left, left + 1) << "after kill " << k;
        // A rise in the count means that this kill fell between creating the temporary file and
        // renaming it.
        mid_write += now_left > left;
        left = now_left;

        ASSERT_EQ(load_save(path.c_str(), why), SAVE_LOADED) << "after kill " << k << ": " << why;
        memcpy(&read_back, game_state(), sizeof read_back);
        if (memcmp(&read_back, &first_game, sizeof read_back) == 0)
            as_first++;
        else if (memcmp(&read_back, &second_game, sizeof read_back) == 0)
            as_second++;
        else
            FAIL() << "after kill " << k << " the file holds neither game";
    }
    EXPECT_EQ(as_first + as_second, KILLS);
    // The cleanup must report as many files as the last count found, and the save itself must
    // survive it.
    EXPECT_EQ(remove_leftover_temporaries(folder), left);
    EXPECT_EQ(other_files(folder), 0);
    ASSERT_EQ(load_save(path.c_str(), why), SAVE_LOADED) << why;
    char line[200];
    snprintf(line, sizeof line,
             "save crash safety: %d kills of a saving child, the file loaded whole every time "
             "(%d as the one game, %d as the other; %d kills left a half-written temporary file)",
             KILLS, as_first, as_second, mid_write);
    report_summary("save_crash_safety", line);
    // A failed ASSERT returns before this point, so the folder then stays on disk.
    std::string rm = std::string("rm -rf ") + folder;
    EXPECT_EQ(system(rm.c_str()), 0);
}

} // namespace
