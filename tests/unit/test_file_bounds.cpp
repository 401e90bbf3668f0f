// Files at their bounds: a data file's path of exactly the longest length the system takes and
// one byte more, and a lock file that is no regular file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "core/paths.h"
#include "core/player_lock.h"
#include "fixtures.h"

namespace {

// The program's folder, as data_path joins names to it here (the data folder is beside it).
std::string program_folder(void) {
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "";
    exe[n] = '\0';
    std::string folder = exe;
    return folder.substr(0, folder.rfind('/') + 1);
}

} // namespace

// PATH_MAX bytes with the terminating zero is the longest path: it is given whole; one byte
// more ends the program with the reason.
TEST(FileBoundsDeathTest, ADataPathOfExactlyPathMaxBytesIsTheLongestTaken) {
    const std::string folder = program_folder();
    ASSERT_FALSE(folder.empty());
    ASSERT_EQ(std::string(data_path("data/woods.png")), folder + "data/woods.png");
    const size_t room = PATH_MAX - 1 - folder.size(); // the name's letters that fit
    const std::string longest = "data/" + std::string(room - 5, 'n');
    // Each in a child: a path refused ends the program.
    EXPECT_EXIT(
        {
            const char *path = data_path(longest.c_str());
            exit(strlen(path) == PATH_MAX - 1 && folder + longest == path ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EXIT(data_path((longest + "n").c_str()), testing::ExitedWithCode(1),
                "The path of data/nnn");
}

// A folder or a FIFO in the lock file's place is refused with what it is, and left as it was;
// a regular file is locked. Each lock in a child: a lock taken stays for the process's life.
TEST(FileBounds, ALockFileThatIsNoRegularFileIsRefused) {
    const struct {
        const char *what;
        int (*make)(const char *path);
        enum lock_result result;
        const char *why;
    } cases[] = {
        {"a folder",       [](const char *path) { return mkdir(path, 0755); },        LOCK_FAILED,
         "could not be opened: Is a directory"                                                       },
        {"a FIFO",         [](const char *path) { return mkfifo(path, 0644); },       LOCK_FAILED,
         "is not a regular file"                                                                     },
        {"a regular file", [](const char *path) { return close(creat(path, 0644)); }, LOCK_HELD,
         ""                                                                                          },
        {"nothing yet",    [](const char *) { return 0; },                            LOCK_HELD,   ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        scratch_dir dir;
        const std::string folder = std::string(dir.path) + "/", lock = folder + "lock";
        ASSERT_EQ(c.make(lock.c_str()), 0);
        struct stat before = {};
        lstat(lock.c_str(), &before);
        const std::string answer = dir.file("answer");
        const pid_t child = fork();
        if (child == 0) {
            alarm(10); // an open that waits on the FIFO ends here, and fails the case
            char why[512] = "";
            const enum lock_result result = lock_player_folder(folder.c_str(), why, sizeof why);
            FILE *f = fopen(answer.c_str(), "w");
            if (f) fprintf(f, "%d %s", (int)result, why);
            if (f) fclose(f);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const std::string said = read_file(answer);
        EXPECT_EQ(atoi(said.c_str()), (int)c.result) << said;
        EXPECT_NE(said.find(c.why), std::string::npos) << said;
        struct stat after = {};
        ASSERT_EQ(lstat(lock.c_str(), &after), 0);
        if (c.result == LOCK_HELD) {
            EXPECT_TRUE(S_ISREG(after.st_mode));
        } else {
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_ino, before.st_ino);
        }
    }
}
