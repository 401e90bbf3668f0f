/*
 * Renames a file only onto a free name and finds the program's folder, through Windows'
 * wide-character calls. Names pass between UTF-8 and UTF-16 in stack buffers of fixed size, and
 * nothing is kept between calls. Failures return -1 with errno set.
 */
#include "core/system.h"

#include "core/glibc_random.h"

#include <string.h>

#undef rename // Windows' headers name it
#include <windows.h>

enum { WIDE_PATH_SIZE = 4096 };

// MoveFileExW without MOVEFILE_REPLACE_EXISTING fails on a name that is taken, in one step.
int rename_without_replacing(const char *from, const char *to) {
    wchar_t wide_from[WIDE_PATH_SIZE], wide_to[WIDE_PATH_SIZE];
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, from, -1, wide_from, WIDE_PATH_SIZE) <=
            0 ||
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, to, -1, wide_to, WIDE_PATH_SIZE) <= 0) {
        errno = ENAMETOOLONG;
        return -1;
    }
    if (MoveFileExW(wide_from, wide_to, MOVEFILE_WRITE_THROUGH)) return 0;
    switch (GetLastError()) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        errno = EEXIST;
        break;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        errno = ENOENT;
        break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        errno = EACCES;
        break;
    default:
        errno = EIO;
        break;
    }
    return -1;
}

// The program's file as the system has it, in UTF-8, cut after its last backslash.
int find_program_folder(char *folder, int size) {
    wchar_t wide[WIDE_PATH_SIZE];
    const DWORD n = GetModuleFileNameW(nullptr, wide, WIDE_PATH_SIZE);
    // A path that does not fit comes back cut, with the buffer's size as its length.
    if (n == 0 || n >= WIDE_PATH_SIZE) {
        errno = n == 0 ? ENOENT : ENAMETOOLONG;
        return -1;
    }
    // `folder` must have room for the whole path, file name included, before the cut below.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, -1, folder, size, nullptr, nullptr);
    if (bytes <= 0) {
        errno = ENAMETOOLONG;
        return -1;
    }
    char *slash = strrchr(folder, '\\');
    if (!slash) slash = strrchr(folder, '/');
    if (!slash) {
        errno = ENOENT;
        return -1;
    }
    slash[1] = '\0';
    return (int)(slash + 1 - folder);
}
