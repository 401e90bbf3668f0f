// The POSIX calls the game's files make, on Windows: the Windows build includes this header
// before every C++ source (windows/CMakeLists.txt), so that the shared code compiles unchanged,
// and core/posix_windows.cpp implements them with Windows' wide-character calls. Paths are
// UTF-8 in the game; every file is opened in binary mode and shared for reading, writing and
// deleting, as a POSIX file is.
#pragma once

#ifndef _POSIX_THREAD_SAFE_FUNCTIONS
#define _POSIX_THREAD_SAFE_FUNCTIONS 200112L // localtime_r
#endif

// The system's headers first, with their own names; the game's calls are renamed below.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <limits.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

// Flags Windows' C library lacks. No FIFO lives among its files and no program is executed,
// so O_NONBLOCK and O_CLOEXEC ask for nothing; O_NOFOLLOW refuses a reparse point (a link).
#define O_NOFOLLOW 0x100000
#define O_NONBLOCK 0x200000
#define O_CLOEXEC 0x400000
#define O_DIRECTORY 0x800000
#ifndef ELOOP
#define ELOOP 114
#endif
#define S_IFLNK 0xA000
#define S_ISLNK(m) (((m)&S_IFMT) == S_IFLNK)
#ifndef S_ISREG
#define S_ISREG(m) (((m)&S_IFMT) == S_IFREG)
#endif
#ifndef S_ISDIR
#define S_ISDIR(m) (((m)&S_IFMT) == S_IFDIR)
#endif
#define AT_FDCWD (-100)
#define AT_SYMLINK_NOFOLLOW 0x100
#define F_GETFL 3
#define F_SETFL 4

struct ash_stat {
    unsigned st_mode;
    long long st_size;
};
int ash_open(const char *path, int flags, ...);
int ash_stat(const char *path, struct ash_stat *st);
int ash_lstat(const char *path, struct ash_stat *st);
int ash_fstat(int fd, struct ash_stat *st);
int ash_fstatat(int dir_fd, const char *name, struct ash_stat *st, int flags);
int ash_mkdir(const char *path, int mode);
int ash_unlink(const char *path);
int ash_unlinkat(int dir_fd, const char *name, int flags);
// Replaces `to`, the bytes on disk before the call returns (MOVEFILE_WRITE_THROUGH).
int ash_rename(const char *from, const char *to);
int ash_access(const char *path, int mode);
int ash_ftruncate(int fd, long long size);

enum { ASH_NAME_SIZE = 1024 }; // a file's name of 255 UTF-16 units, as UTF-8
#ifndef NAME_MAX
#define NAME_MAX (ASH_NAME_SIZE - 1)
#endif
struct ash_dirent {
    char d_name[ASH_NAME_SIZE];
};
struct ash_dir;
struct ash_dir *ash_opendir(const char *path);
struct ash_dirent *ash_readdir(struct ash_dir *dir);
int ash_closedir(struct ash_dir *dir);
int ash_dirfd(struct ash_dir *dir);

char *realpath(const char *path, char *resolved);
// FlushFileBuffers: the file's bytes and size on disk.
int fsync(int fd);
int fdatasync(int fd);
// Reads at `offset`; the descriptor's position is left where it was.
ssize_t pread(int fd, void *data, size_t size, off_t offset);
int mkostemp(char *pattern, int flags);
int fchmod(int fd, int mode); // Windows' files have no mode bits
int fcntl(int fd, int command, ...);

// Signals: Windows' C library raises SIGINT and SIGTERM; there is no hang-up and no file-size
// limit to be signalled.
#define SIGHUP 1
#define SIGXFSZ 25
struct sigaction {
    void (*sa_handler)(int);
    unsigned long sa_mask;
    int sa_flags;
};
int sigemptyset(unsigned long *set);
int sigaction(int signal_number, const struct sigaction *action, struct sigaction *before);
void (*ash_signal(int signal_number, void (*handler)(int)))(int);

// Windows' C library names some of them itself (stat as _stat64 and so on).
#undef stat
#undef fstat
#undef ftruncate
// The program's main is called with its arguments in UTF-8 (core/posix_windows.cpp's main
// reads them from Windows' wide command line), not in the system's code page.
#define main ash_main
int ash_main(int argc, char **argv);
#define open ash_open
#define stat ash_stat
#define lstat ash_lstat
#define fstat ash_fstat
#define fstatat ash_fstatat
#define mkdir ash_mkdir
#define unlink ash_unlink
#define unlinkat ash_unlinkat
#define rename ash_rename
#define access ash_access
#define ftruncate ash_ftruncate
#define DIR ash_dir
#define dirent ash_dirent
#define opendir ash_opendir
#define readdir ash_readdir
#define closedir ash_closedir
#define dirfd ash_dirfd
#define signal ash_signal
