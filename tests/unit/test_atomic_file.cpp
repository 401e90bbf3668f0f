// Whole files and appended lines: what lies at a name (a planted link, a FIFO, a device, an old
// temporary file) never gets written through, blocks the program, or spoils the file.
#include <errno.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "core/atomic_file.h"
#include "fixtures.h"

namespace {

// Long enough for a slow machine: the calls under guard handle only a few bytes, so running out
// means one is stuck.
enum { HANG_LIMIT_SECONDS = 20 }; // a call on a FIFO that blocks fails the test instead

// Ends the whole test process with status 3, so the tests after it don't run. It runs inside a
// signal handler, hence plain write and _exit, which are allowed there; printf or exit could
// deadlock on a lock the stuck call holds.
void on_hang(int) {
    static const char text[] = "a file call blocked: a FIFO or device was opened for real\n";
    if (write(2, text, sizeof text - 1) < 0) {}
    _exit(3);
}

// Arms a watchdog for one call that might block; disarmed when it goes out of scope.
struct hang_guard {
    // The handler goes in before the alarm is set, since an unhandled SIGALRM would kill the
    // process without the message. A process has a single alarm, so guards must not be nested: the
    // inner one's end would disarm the outer.
    hang_guard() {
        signal(SIGALRM, on_hang);
        alarm(HANG_LIMIT_SECONDS);
    }
    ~hang_guard() { alarm(0); }
};

// Replaces whatever the file held. fopen follows symbolic links, so a link at `path` would have
// its target overwritten. A failed ASSERT leaves only this helper, and the calling test goes on.
void put(const std::string &path, const std::string &bytes) {
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// lstat looks at the name itself, so a link to a regular file gives false, as does a missing name.
bool is_regular(const std::string &path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Counts names including hidden ones, but not "." and "..". The folder's path must hold no single
// quote, as it is quoted for the shell. A missing folder gives 0; -1 means the command could not
// be started or printed no number.
int entries(const char *folder) {
    std::string command = std::string("ls -A '") + folder + "' | wc -l";
    FILE *p = popen(command.c_str(), "r");
    int n = -1;
    if (p) {
        if (fscanf(p, "%d", &n) != 1) n = -1;
        pclose(p);
    }
    return n;
}

// A folder with the player's files and, beside it, a file of someone else's.
struct two_folders {
    // The order of members matters: `target` is built from `other`, which must therefore be
    // declared before it.
    scratch_dir mine, other;
    std::string target = other.file("precious");
    two_folders() { put(target, "not the game's to change\n"); }
};

TEST(AtomicFile, AWholeFileNeverWritesThroughWhatLiesAtTheOldTemporaryName) {
    two_folders f;
    const std::string save = f.mine.file("save");
    ASSERT_EQ(symlink(f.target.c_str(), (save + ".new").c_str()), 0);
    char why[FILE_PROBLEM_SIZE];
    ASSERT_TRUE(write_file_atomically(save.c_str(), "fresh", 5, why)) << why;
    EXPECT_EQ(read_file(f.target), "not the game's to change\n");
    EXPECT_TRUE(is_regular(save)) << "the save became the planted link";
    EXPECT_EQ(read_file(save), "fresh");
    struct stat st;
    ASSERT_EQ(stat(save.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    // A longer file left at the old name spoils nothing either.
    unlink((save + ".new").c_str());
    // The unlink has to come first: put would follow a link still lying there and overwrite the
    // other folder's file.
    put(save + ".new", std::string(5000, 'x'));
    ASSERT_TRUE(write_file_atomically(save.c_str(), "shorter", 7, why)) << why;
    EXPECT_EQ(read_file(save), "shorter");
    // The two are the save and the 5000-byte file planted just above, which the write leaves
    // alone; a third would be a temporary.
    EXPECT_EQ(entries(f.mine.path), 2) << "a temporary file was left behind";
}

// The write fails in a forked child, because a lowered file-size limit holds for the whole process
// and would hamper the later tests.
TEST(AtomicFile, AFailedWholeWriteLeavesTheOldFileAndNoTemporary) {
    scratch_dir dir;
    const std::string save = dir.file("save");
    put(save, "old");
    // Empties the stdio buffers, so that the child does not inherit output still waiting to be
    // written.
    fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default SIGXFSZ kills a process that passes its limit; ignored, it lets the write
        // fail with EFBIG. Here 1000 bytes meet a limit of 100.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        char why[FILE_PROBLEM_SIZE];
        const std::string big(1000, 'n');
        if (write_file_atomically(save.c_str(), big.data(), big.size(), why)) _exit(1);
        // The child's status tells the parent what happened: 0 for the expected failure, 1 for a
        // claimed success, 2 for a message lacking the temporary's name or the reason. _exit skips
        // the destructors and exit handlers copied from the parent.
        _exit(strstr(why, "save.new") && strstr(why, strerror(EFBIG)) ? 0 : 2);
    }
    int status;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(read_file(save), "old");
    EXPECT_EQ(entries(dir.path), 1);
}

TEST(AtomicFile, ReadingTellsMissingLargeAndStrangeFilesApart) {
    scratch_dir dir;
    put(dir.file("plain"), "12345");
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0644), 0);
    ASSERT_EQ(symlink("/dev/zero", dir.file("zero").c_str()), 0);
    ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0755), 0);
    // The first two rows mark the edge of the capacity: 5 bytes fit into 5, while a capacity of 4
    // must fail with EFBIG and not return a cut-off file. /dev/zero comes both through a link and
    // directly, as each is refused for its own reason.
    const struct {
        const char *name;
        size_t capacity;
        long size; // -1 for a failure
        int error; // errno after a failure
        const char *said;
    } cases[] = {
        {"plain",       5, 5,  0,       nullptr                       },
        {"plain",       4, -1, EFBIG,   "plain"                       },
        {"missing",     5, -1, ENOENT,  "missing"                     },
        {"plain/below", 5, -1, ENOTDIR, "plain/below"                 },
        {"fifo",        5, -1, EINVAL,  "fifo is not a regular file"  },
        {"zero",        5, -1, ELOOP,   "zero: it is a symbolic link" },
        {"/dev/zero",   5, -1, EINVAL,  "zero is not a regular file"  },
        {"folder",      5, -1, EINVAL,  "folder is not a regular file"},
    };
    for (const auto &c : cases) {
        char data[16], why[FILE_PROBLEM_SIZE] = "";
        // Cleared so that an error from an earlier row cannot pass for this one's.
        errno = 0;
        long size;
        {
            hang_guard guard;
            const std::string path = c.name[0] == '/' ? c.name : dir.file(c.name);
            size = read_whole_file(path.c_str(), data, c.capacity, why);
        }
        // Kept at once, since the checks and their messages make calls that may change errno.
        const int error = errno;
        EXPECT_EQ(size, c.size) << c.name;
        // A row that succeeds stops here; its `said` is null and must not reach strstr.
        if (c.size >= 0) continue;
        EXPECT_EQ(error, c.error) << c.name << ": " << strerror(error);
        EXPECT_NE(strstr(why, c.said), nullptr) << c.name << ": " << why;
    }
}

TEST(AtomicFile, AnAppendGoesOnlyIntoARegularFileOfThatName) {
    two_folders f;
    ASSERT_EQ(symlink(f.target.c_str(), f.mine.file("linked").c_str()), 0);
    ASSERT_EQ(symlink("/dev/zero", f.mine.file("zero").c_str()), 0);
    ASSERT_EQ(mkfifo(f.mine.file("fifo").c_str(), 0644), 0);
    // Opening a FIFO to write blocks while nobody reads it, and /dev/zero swallows whatever it
    // gets, so without a check of the file's type the one would hang and the other claim success.
    const struct {
        const char *name;
        const char *said;
    } cases[] = {
        {"linked", "linked"                    },
        {"zero",   "zero"                      },
        {"fifo",   "fifo is not a regular file"},
    };
    for (const auto &c : cases) {
        char why[FILE_PROBLEM_SIZE] = "";
        int appended;
        {
            hang_guard guard;
            appended = append_line(f.mine.file(c.name).c_str(), "a line", why);
        }
        EXPECT_FALSE(appended) << c.name;
        EXPECT_NE(strstr(why, c.said), nullptr) << c.name << ": " << why;
    }
    EXPECT_EQ(read_file(f.target), "not the game's to change\n");
    char why[FILE_PROBLEM_SIZE];
    ASSERT_TRUE(append_line(f.mine.file("plain").c_str(), "one", why)) << why;
    ASSERT_TRUE(append_line(f.mine.file("plain").c_str(), "two", why)) << why;
    // The first append creates the file, and each adds its own newline.
    EXPECT_EQ(read_file(f.mine.file("plain")), "one\ntwo\n");
}

// An append cut short by a file-size limit leaves the file as it was before, byte for byte.
TEST(AtomicFile, ANotWholeAppendIsTakenBack) {
    scratch_dir dir;
    const std::string path = dir.file("lines");
    const std::string before = "first line\n";
    const std::string line(60, 'z');
    // `before` has 11 bytes and the line with its newline 61, so a whole append would end at 72.
    // The limits are 21, 71 and 11.
    const rlim_t limits[] = {
        before.size() + 10,          // a part of the line fits
        before.size() + line.size(), // all but its newline fits
        before.size(),               // nothing fits
    };
    for (rlim_t limit : limits) {
        // Each round starts from the same content, so a failed round cannot spoil the next.
        put(path, before);
        fflush(nullptr);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit l = {limit, limit};
            setrlimit(RLIMIT_FSIZE, &l);
            char why[FILE_PROBLEM_SIZE];
            // The status is turned round: 0 when the append reports failure, as it must here.
            _exit(append_line(path.c_str(), line.c_str(), why) ? 1 : 0);
        }
        int status;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "limit " << limit << ": the append claimed success";
        EXPECT_EQ(read_file(path), before) << "limit " << limit;
    }
}

TEST(AtomicFile, LeftoverTemporariesAreRemovedAndNothingElse) {
    two_folders f;
    // Removed are regular files and links whose name is a stem, ".new." and exactly six letters or
    // digits, and also plain "save.new" and "settings.new". A folder or FIFO of a fitting name
    // stays, and so does a name with five or seven characters, a dash, or no stem.
    const struct {
        const char *name;
        char kind; // f file, l link to the other folder's file, n link to nothing, L link to a
                   // folder, d folder, p FIFO
        bool removed;
    } cases[] = {
        {"save.new.Ab12Cd",     'f', true },
        {"settings.new.zzzzzz", 'l', true },
        {"save.new",            'l', true },
        {"settings.new",        'f', true },
        {"records.new.AAAAAA",  'd', false},
        {"x.new.ABCDEF",        'p', false},
        {"save",                'f', false},
        {"records",             'f', false},
        {"save.newer",          'f', false},
        {"save.new.12345",      'f', false},
        {"save.new.1234567",    'f', false},
        {".new.abcdef",         'f', false},
        {"save.new.ab-def",     'f', false},
        {"records.new",         'f', false},
        {"x.new.QWERTY",        'n', true },
        {"y.new.QWERTY",        'L', true },
    };
    int expected = 0;
    for (const auto &c : cases) {
        const std::string path = f.mine.file(c.name);
        switch (c.kind) {
        case 'f':
            put(path, "x");
            break;
        case 'l':
            ASSERT_EQ(symlink(f.target.c_str(), path.c_str()), 0);
            break;
        case 'n':
            // No file "none" is ever made, so this link dangles.
            ASSERT_EQ(symlink(f.other.file("none").c_str(), path.c_str()), 0);
            break;
        case 'L':
            ASSERT_EQ(symlink(f.other.path, path.c_str()), 0);
            break;
        case 'd':
            ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
            break;
        case 'p':
            ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
            break;
        }
        // A true adds 1; the table comes to 6 of its 16 names.
        expected += c.removed;
    }
    EXPECT_EQ(remove_leftover_temporaries(f.mine.path), expected);
    for (const auto &c : cases) {
        struct stat st;
        // lstat again: stat would report a dangling link as missing even if it had been left in
        // place.
        EXPECT_EQ(lstat(f.mine.file(c.name).c_str(), &st) != 0, c.removed) << c.name;
    }
    EXPECT_EQ(read_file(f.target), "not the game's to change\n");
    // Removing the link to the folder must leave the folder itself.
    EXPECT_EQ(access(f.other.path, F_OK), 0);
    EXPECT_EQ(remove_leftover_temporaries(f.mine.path), 0);
    // A folder that cannot be read gives -1, unlike the 0 of one with nothing to remove.
    EXPECT_EQ(remove_leftover_temporaries(f.mine.file("missing").c_str()), -1);
}

} // namespace
