// Preloaded into a program under test (LD_PRELOAD): notes each write, fsync, fdatasync and
// rename on a file under the folder ASH_FS_ROOT, in the order they return, one line each in the
// file ASH_FS_LOG ("write PATH", "fsync PATH", "rename FROM TO", paths from the root on); with
// ASH_FS_KILL_AT=N the program is killed with SIGKILL right after the N-th call noted. Without
// ASH_FS_ROOT every call goes straight through.
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

static std::atomic<int> noted{0};

// The path from the root on, or null when `path` lies outside it.
static const char *under_root(const char *path) {
    const char *root = getenv("ASH_FS_ROOT");
    if (!root || !root[0] || !path) return nullptr;
    const size_t n = strlen(root);
    if (strncmp(path, root, n) != 0) return nullptr;
    if (path[n] == '/') return path + n + 1;
    return path[n] == '\0' ? "." : nullptr;
}

static const char *path_of(int fd, char *path) {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, PATH_MAX - 1);
    if (n < 0) return nullptr;
    path[n] = '\0';
    return path;
}

// Notes the call, when on a file under the root, and kills the program at its turn.
static void note(const char *call, const char *path, const char *to = nullptr) {
    const char *relative = under_root(path);
    if (!relative) return;
    const char *relative_to = to ? under_root(to) : nullptr;
    char line[2 * PATH_MAX + 32];
    const int n = snprintf(line, sizeof line, "%s %s%s%s\n", call, relative, relative_to ? " " : "",
                           relative_to ? relative_to : "");
    const int count = ++noted;
    if (const char *log = getenv("ASH_FS_LOG")) {
        const int fd = (int)syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_APPEND | O_CREAT, 0644);
        if (fd >= 0) {
            if (syscall(SYS_write, fd, line, (size_t)n) < 0) {}
            syscall(SYS_close, fd);
        }
    }
    const char *kill_at = getenv("ASH_FS_KILL_AT");
    if (kill_at && atoi(kill_at) == count) raise(SIGKILL);
}

template <typename F> static F real(const char *name) {
    return (F)dlsym(RTLD_NEXT, name);
}

extern "C" {

ssize_t write(int fd, const void *data, size_t size) {
    static auto next = real<ssize_t (*)(int, const void *, size_t)>("write");
    const ssize_t n = next(fd, data, size);
    char path[PATH_MAX];
    if (getenv("ASH_FS_ROOT") && path_of(fd, path)) note("write", path);
    return n;
}

int fsync(int fd) {
    static auto next = real<int (*)(int)>("fsync");
    const int r = next(fd);
    char path[PATH_MAX];
    if (getenv("ASH_FS_ROOT") && path_of(fd, path)) note("fsync", path);
    return r;
}

int fdatasync(int fd) {
    static auto next = real<int (*)(int)>("fdatasync");
    const int r = next(fd);
    char path[PATH_MAX];
    if (getenv("ASH_FS_ROOT") && path_of(fd, path)) note("fdatasync", path);
    return r;
}

int rename(const char *from, const char *to) {
    static auto next = real<int (*)(const char *, const char *)>("rename");
    const int r = next(from, to);
    if (r == 0) note("rename", from, to);
    return r;
}

int renameat2(int from_dir, const char *from, int to_dir, const char *to, unsigned flags) {
    static auto next = real<int (*)(int, const char *, int, const char *, unsigned)>("renameat2");
    const int r = next(from_dir, from, to_dir, to, flags);
    if (r == 0) note("rename", from, to);
    return r;
}
}
