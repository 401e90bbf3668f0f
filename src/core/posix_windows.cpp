// The POSIX calls of core/posix_windows.h, made with Windows' wide-character calls.
#include "core/posix_windows.h"

// This file calls the system's own functions under their names, and Windows' headers use some.
#undef open
#undef stat
#undef fstat
#undef mkdir
#undef unlink
#undef rename
#undef access
#undef signal
#undef main

#include <stdarg.h>
#include <windows.h>

#include <shellapi.h> // after windows.h, which it needs

enum { WIDE_PATH_SIZE = 4096 };

// `path` as UTF-16 into `wide`; false (errno ENAMETOOLONG or EINVAL) when it cannot be.
static bool widen(const char *path, wchar_t *wide, int size) {
    // The conversion would accept an empty path as an empty string, so it is refused first, with
    // the ENOENT that POSIX gives it.
    if (!path[0]) {
        errno = ENOENT;
        return false;
    }
    // A length of -1 converts up to and including the terminating zero, so `wide` comes out
    // terminated. Bytes that are not UTF-8 fail rather than being replaced, which could name
    // another file.
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide, size) > 0) return true;
    errno = GetLastError() == ERROR_INSUFFICIENT_BUFFER ? ENAMETOOLONG : EINVAL;
    return false;
}

static bool narrow(const wchar_t *wide, char *out, int size) {
    if (WideCharToMultiByte(CP_UTF8, 0, wide, -1, out, size, nullptr, nullptr) > 0) return true;
    errno = ENAMETOOLONG;
    return false;
}

// The system's last error as errno; returns -1.
static int fail_with_system_error(void) {
    // GetLastError holds only the latest error, so call this straight after the failing call,
    // before another Windows call can overwrite it. A code with no case here, such as a move
    // between volumes, becomes EIO.
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
        errno = ENOENT;
        break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        errno = EACCES;
        break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        errno = EEXIST;
        break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        errno = ENOSPC;
        break;
    case ERROR_WRITE_PROTECT:
        errno = EROFS;
        break;
    case ERROR_FILENAME_EXCED_RANGE:
        errno = ENAMETOOLONG;
        break;
    case ERROR_DIR_NOT_EMPTY:
        errno = ENOTEMPTY;
        break;
    case ERROR_DIRECTORY:
        errno = ENOTDIR;
        break;
    case ERROR_INVALID_NAME:
        errno = EINVAL;
        break;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        errno = ENOMEM;
        break;
    default:
        errno = EIO;
        break;
    }
    return -1;
}

static void fill_stat(DWORD attributes, DWORD type, unsigned long long size, bool links,
                      struct ash_stat *st) {
    // The order decides the kind: a link to a folder carries both the reparse and the directory
    // attribute, so the link test must come before the folder test.
    if (type != FILE_TYPE_DISK)
        st->st_mode = S_IFCHR;
    else if (links && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        st->st_mode = S_IFLNK;
    else if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        st->st_mode = S_IFDIR;
    else
        st->st_mode = S_IFREG;
    st->st_mode |= (attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0644;
    st->st_size = (long long)size;
}

static int stat_handle(HANDLE h, bool links, struct ash_stat *st) {
    // A pipe or console has no file information: `info` stays zeroed, and the result is a
    // character device of size 0.
    const DWORD type = GetFileType(h);
    BY_HANDLE_FILE_INFORMATION info = {};
    if (type == FILE_TYPE_DISK && !GetFileInformationByHandle(h, &info))
        return fail_with_system_error();
    // The size comes in two 32-bit halves: high 1 and low 5 give 4294967301. The cast must precede
    // the shift, as a 32-bit value cannot be shifted by 32.
    fill_stat(info.dwFileAttributes, type,
              ((unsigned long long)info.nFileSizeHigh << 32) | info.nFileSizeLow, links, st);
    return 0;
}

int ash_open(const char *path, int flags, ...) {
    wchar_t wide[WIDE_PATH_SIZE];
    if (!widen(path, wide, WIDE_PATH_SIZE)) return -1;
    const int access_mode = flags & (O_RDONLY | O_WRONLY | O_RDWR);
    DWORD access = GENERIC_READ;
    if (access_mode == O_WRONLY) access = GENERIC_WRITE;
    if (access_mode == O_RDWR) access = GENERIC_READ | GENERIC_WRITE;
    // The first match wins: O_CREAT | O_EXCL | O_TRUNC gives CREATE_NEW, which fails on an
    // existing file rather than emptying it. O_EXCL without O_CREAT changes nothing.
    DWORD creation = OPEN_EXISTING;
    if ((flags & O_CREAT) && (flags & O_EXCL))
        creation = CREATE_NEW;
    else if ((flags & O_CREAT) && (flags & O_TRUNC))
        creation = CREATE_ALWAYS;
    else if (flags & O_CREAT)
        creation = OPEN_ALWAYS;
    else if (flags & O_TRUNC)
        creation = TRUNCATE_EXISTING;
    // Backup semantics open folders too, as POSIX opens them for reading.
    DWORD attributes = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS;
    // Opens the link itself rather than its target, so that stat_handle sees the reparse attribute
    // and the ELOOP below can refuse it.
    if (flags & O_NOFOLLOW) attributes |= FILE_FLAG_OPEN_REPARSE_POINT;
    HANDLE h = CreateFileW(wide, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, creation, attributes, nullptr);
    if (h == INVALID_HANDLE_VALUE) return fail_with_system_error();
    struct ash_stat st;
    if (stat_handle(h, true, &st) != 0) {
        const int saved = errno;
        CloseHandle(h);
        errno = saved;
        return -1;
    }
    // Backup semantics lets CreateFileW open a folder even for writing, so these refusals are made
    // here, on the open handle. Later tests override earlier ones: a link opened with O_NOFOLLOW |
    // O_DIRECTORY ends as ENOTDIR, not ELOOP.
    int refused = 0;
    if (S_ISLNK(st.st_mode)) refused = ELOOP;
    if (S_ISDIR(st.st_mode) && access_mode != O_RDONLY) refused = EISDIR;
    if (!S_ISDIR(st.st_mode) && (flags & O_DIRECTORY)) refused = ENOTDIR;
    if (refused) {
        CloseHandle(h);
        errno = refused;
        return -1;
    }
    int crt_flags = _O_BINARY | (flags & O_APPEND ? _O_APPEND : 0);
    if (access_mode == O_RDONLY) crt_flags |= _O_RDONLY;
    // On success the descriptor owns the handle, and closing the descriptor closes both; only on
    // failure must the handle be closed here.
    const int fd = _open_osfhandle((intptr_t)h, crt_flags);
    if (fd < 0) {
        CloseHandle(h);
        errno = EMFILE;
    }
    return fd;
}

int ash_fstat(int fd, struct ash_stat *st) {
    const HANDLE h = (HANDLE)_get_osfhandle(fd);
    if (h == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    return stat_handle(h, false, st);
}

static int stat_path(const char *path, bool links, struct ash_stat *st) {
    wchar_t wide[WIDE_PATH_SIZE];
    if (!widen(path, wide, WIDE_PATH_SIZE)) return -1;
    const DWORD attributes =
        FILE_FLAG_BACKUP_SEMANTICS | (links ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    // Asking for no access reads the attributes alone, so this can succeed on a file that may not
    // be read. Folders need the backup semantics to be opened at all.
    HANDLE h = CreateFileW(wide, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, attributes, nullptr);
    if (h == INVALID_HANDLE_VALUE) return fail_with_system_error();
    const int result = stat_handle(h, links, st);
    CloseHandle(h);
    return result;
}

int ash_stat(const char *path, struct ash_stat *st) {
    return stat_path(path, false, st);
}

int ash_lstat(const char *path, struct ash_stat *st) {
    return stat_path(path, true, st);
}

int ash_mkdir(const char *path, int) {
    wchar_t wide[WIDE_PATH_SIZE];
    if (!widen(path, wide, WIDE_PATH_SIZE)) return -1;
    return CreateDirectoryW(wide, nullptr) ? 0 : fail_with_system_error();
}

int ash_unlink(const char *path) {
    wchar_t wide[WIDE_PATH_SIZE];
    if (!widen(path, wide, WIDE_PATH_SIZE)) return -1;
    // DeleteFileW takes files only: a folder fails with access denied, which reaches the caller as
    // EACCES.
    return DeleteFileW(wide) ? 0 : fail_with_system_error();
}

int ash_rename(const char *from, const char *to) {
    wchar_t wide_from[WIDE_PATH_SIZE], wide_to[WIDE_PATH_SIZE];
    if (!widen(from, wide_from, WIDE_PATH_SIZE) || !widen(to, wide_to, WIDE_PATH_SIZE)) return -1;
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a copy
    // and a delete.
    return MoveFileExW(wide_from, wide_to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : fail_with_system_error();
}

int ash_access(const char *path, int mode) {
    wchar_t wide[WIDE_PATH_SIZE];
    if (!widen(path, wide, WIDE_PATH_SIZE)) return -1;
    const DWORD attributes = GetFileAttributesW(wide);
    if (attributes == INVALID_FILE_ATTRIBUTES) return fail_with_system_error();
    // A folder's read-only mark is not kept by Windows for its files.
    if ((mode & W_OK) && (attributes & FILE_ATTRIBUTE_READONLY) &&
        !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        errno = EACCES;
        return -1;
    }
    return 0;
}

int ash_ftruncate(int fd, long long size) {
    const int error = _chsize_s(fd, size);
    if (error == 0) return 0;
    errno = error;
    return -1;
}

// A folder being read, with its descriptor's slot for the calls *at.
enum { OPEN_FOLDERS = 16, FOLDER_FD_BASE = 1 << 20 };
struct ash_dir {
    HANDLE find;
    WIN32_FIND_DATAW data;
    bool have_data;
    // Index in open_folders, or -1 when the table was full: the folder can still be read, but
    // ash_dirfd fails with EMFILE.
    int slot;
    char path[PATH_MAX];
    // Reused by ash_readdir, so a returned name lasts only until the next call or ash_closedir.
    struct ash_dirent entry;
};
static struct ash_dir *open_folders[OPEN_FOLDERS];

struct ash_dir *ash_opendir(const char *path) {
    wchar_t wide[WIDE_PATH_SIZE];
    char pattern[PATH_MAX + 3];
    if (snprintf(pattern, sizeof pattern, "%s\\*", path) >= (int)sizeof pattern) {
        errno = ENAMETOOLONG;
        return nullptr;
    }
    if (!widen(pattern, wide, WIDE_PATH_SIZE)) return nullptr;
    struct ash_dir *dir = (struct ash_dir *)calloc(1, sizeof *dir);
    if (!dir) {
        errno = ENOMEM;
        return nullptr;
    }
    dir->find = FindFirstFileW(wide, &dir->data);
    if (dir->find == INVALID_HANDLE_VALUE) {
        fail_with_system_error();
        free(dir);
        return nullptr;
    }
    // FindFirstFileW has already delivered the first entry, so `data` runs one entry ahead of what
    // ash_readdir has returned.
    dir->have_data = true;
    snprintf(dir->path, sizeof dir->path, "%s", path);
    dir->slot = -1;
    for (int k = 0; k < OPEN_FOLDERS && dir->slot < 0; k++)
        if (!open_folders[k]) {
            open_folders[k] = dir;
            dir->slot = k;
        }
    return dir;
}

struct ash_dirent *ash_readdir(struct ash_dir *dir) {
    while (dir->have_data) {
        // The name is converted before FindNextFileW overwrites `data`. An entry whose name cannot
        // be converted is passed over and the loop goes on.
        const bool named = narrow(dir->data.cFileName, dir->entry.d_name, ASH_NAME_SIZE);
        dir->have_data = FindNextFileW(dir->find, &dir->data) != 0;
        if (named) return &dir->entry;
    }
    return nullptr;
}

int ash_closedir(struct ash_dir *dir) {
    FindClose(dir->find);
    if (dir->slot >= 0) open_folders[dir->slot] = nullptr;
    free(dir);
    return 0;
}

int ash_dirfd(struct ash_dir *dir) {
    if (dir->slot < 0) {
        errno = EMFILE;
        return -1;
    }
    // Not a descriptor of the C library: slot 3 gives 1048579, which path_at turns back into the
    // folder. It is good until ash_closedir, after which another folder may take the slot.
    return FOLDER_FD_BASE + dir->slot;
}

// The path of `name` in the folder of `dir_fd` (one of ash_dirfd's, or AT_FDCWD).
static bool path_at(int dir_fd, const char *name, char *path, int size) {
    const int slot = dir_fd - FOLDER_FD_BASE;
    int n;
    if (dir_fd == AT_FDCWD)
        n = snprintf(path, (size_t)size, "%s", name);
    else if (slot >= 0 && slot < OPEN_FOLDERS && open_folders[slot])
        n = snprintf(path, (size_t)size, "%s\\%s", open_folders[slot]->path, name);
    else {
        errno = EBADF;
        return false;
    }
    // snprintf returns the length it wanted, so n >= size means a cut path, which could name
    // another file.
    if (n < 0 || n >= size) {
        errno = ENAMETOOLONG;
        return false;
    }
    return true;
}

int ash_fstatat(int dir_fd, const char *name, struct ash_stat *st, int flags) {
    char path[PATH_MAX * 2];
    if (!path_at(dir_fd, name, path, (int)sizeof path)) return -1;
    return stat_path(path, (flags & AT_SYMLINK_NOFOLLOW) != 0, st);
}

int ash_unlinkat(int dir_fd, const char *name, int) {
    char path[PATH_MAX * 2];
    if (!path_at(dir_fd, name, path, (int)sizeof path)) return -1;
    return ash_unlink(path);
}

char *realpath(const char *path, char *resolved) {
    wchar_t wide[WIDE_PATH_SIZE], full[WIDE_PATH_SIZE];
    if (!widen(path, wide, WIDE_PATH_SIZE)) return nullptr;
    // This works on the text alone: it neither follows links nor asks whether the file exists,
    // hence the attribute query below. When the buffer is too small it returns the size needed, so
    // n >= WIDE_PATH_SIZE is a failure.
    const DWORD n = GetFullPathNameW(wide, WIDE_PATH_SIZE, full, nullptr);
    if (n == 0) return fail_with_system_error(), nullptr;
    if (n >= WIDE_PATH_SIZE) {
        errno = ENAMETOOLONG;
        return nullptr;
    }
    if (GetFileAttributesW(full) == INVALID_FILE_ATTRIBUTES)
        return fail_with_system_error(), nullptr;
    // `resolved` must hold PATH_MAX bytes; when it is null the caller gets a buffer to free.
    char *out = resolved ? resolved : (char *)malloc(PATH_MAX);
    if (!out) {
        errno = ENOMEM;
        return nullptr;
    }
    if (!narrow(full, out, PATH_MAX)) {
        if (!resolved) free(out);
        return nullptr;
    }
    return out;
}

int fsync(int fd) {
    const HANDLE h = (HANDLE)_get_osfhandle(fd);
    if (h == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    // FlushFileBuffers needs write access, so a descriptor opened O_RDONLY fails with EACCES.
    return FlushFileBuffers(h) ? 0 : fail_with_system_error();
}

int fdatasync(int fd) {
    return fsync(fd);
}

ssize_t pread(int fd, void *data, size_t size, off_t offset) {
    // The position is moved and put back in separate steps, so nothing else may use the same
    // descriptor meanwhile.
    const long long before = _lseeki64(fd, 0, SEEK_CUR);
    if (before < 0 || _lseeki64(fd, offset, SEEK_SET) < 0) return -1;
    // _read takes at most INT_MAX bytes, so a request for 3 GiB is cut to 1 GiB and the caller
    // must ask again for the rest.
    const unsigned chunk = size > (1u << 30) ? (1u << 30) : (unsigned)size;
    const int n = _read(fd, data, chunk);
    const int saved = errno;
    _lseeki64(fd, before, SEEK_SET);
    errno = saved;
    return n;
}

// The six letters or digits come from a generator of this file's own: rand() is the game's.
int mkostemp(char *pattern, int flags) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const size_t n = strlen(pattern);
    if (n < 6 || strcmp(pattern + n - 6, "XXXXXX") != 0) {
        errno = EINVAL;
        return -1;
    }
    // Kept between calls, so that calls within one clock tick go on from different states; the
    // process id in the upper half sets programs started together apart.
    static unsigned long long state;
    state ^= GetTickCount64() ^ ((unsigned long long)GetCurrentProcessId() << 32);
    for (int attempt = 0; attempt < 100; attempt++) {
        for (size_t k = n - 6; k < n; k++) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            // The high bits are used because the low bits of such a generator repeat quickly.
            // sizeof counts the terminating zero, so 1 is taken off, leaving 62 characters.
            pattern[k] = letters[(state >> 33) % (sizeof letters - 1)];
        }
        // O_CREAT | O_EXCL becomes CREATE_NEW, so an existing file is never opened. Only a taken
        // name is tried again; another error returns at once, with the last name tried left in
        // `pattern`.
        const int fd = ash_open(pattern, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | flags, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

int fchmod(int, int) {
    return 0;
}

int fcntl(int, int command, ...) {
    // Reading the flags gives 0 and setting them has no effect, so a caller that clears O_NONBLOCK
    // after opening can go on.
    if (command == F_GETFL || command == F_SETFL) return 0;
    errno = EINVAL;
    return -1;
}

int sigemptyset(unsigned long *set) {
    *set = 0;
    return 0;
}

// Other numbers, such as the header's SIGHUP and SIGXFSZ, must not reach the C library's signal(),
// which does not know them; sigaction and ash_signal accept them and install nothing.
static bool raised_here(int signal_number) {
    return signal_number == SIGINT || signal_number == SIGTERM;
}

int sigaction(int signal_number, const struct sigaction *action, struct sigaction *before) {
    if (before) memset(before, 0, sizeof *before);
    if (!action || !raised_here(signal_number)) return 0;
    return signal(signal_number, action->sa_handler) == SIG_ERR ? -1 : 0;
}

void (*ash_signal(int signal_number, void (*handler)(int)))(int) {
    if (!raised_here(signal_number)) return SIG_DFL;
    return signal(signal_number, handler);
}

// The arguments as Windows has them, in UTF-16, each made UTF-8 for the game's main.
int main(int, char **system_argv) {
    int argc = 0;
    wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &argc);
    // One pointer more than argc, left null by calloc, since argv must end in a null pointer. The
    // strings are not freed, as the game's main uses them while it runs.
    char **argv = wide ? (char **)calloc((size_t)argc + 1, sizeof *argv) : nullptr;
    for (int k = 0; argv && k < argc; k++) {
        const int n = WideCharToMultiByte(CP_UTF8, 0, wide[k], -1, nullptr, 0, nullptr, nullptr);
        argv[k] = n > 0 ? (char *)malloc((size_t)n) : nullptr;
        if (!argv[k] ||
            WideCharToMultiByte(CP_UTF8, 0, wide[k], -1, argv[k], n, nullptr, nullptr) <= 0) {
            argv = nullptr; // short of memory: the system's own arguments
            break;
        }
    }
    if (wide) LocalFree(wide);
    if (!argv) {
        // argc may still hold the count of the wide list, so it is counted again from the list
        // passed on.
        for (argc = 0; system_argv[argc]; argc++) {}
        argv = system_argv;
    }
    return ash_main(argc, argv);
}
