#include "core/player_lock.h"

#include <stdio.h>
#include <string.h>

#undef rename
#undef access
#include <windows.h>

static const char lock_name[] = "lock";
enum { WIDE_PATH_SIZE = 4096 };

static HANDLE held =
    INVALID_HANDLE_VALUE; // open for the whole run; closing it would release the lock

// LockFileEx on the whole file "lock", exclusive and never waiting: Windows releases it when
// the process ends, however it ends.
enum lock_result lock_player_folder(const char *folder, char *why, int why_size) {
    if (held != INVALID_HANDLE_VALUE) return LOCK_HELD;
    char path[PATH_MAX];
    wchar_t wide[WIDE_PATH_SIZE];
    if (snprintf(path, sizeof path, "%s%s", folder, lock_name) >= (int)sizeof path ||
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide, WIDE_PATH_SIZE) <= 0) {
        snprintf(why, why_size, "the path of the lock file in %s is too long", folder);
        return LOCK_FAILED;
    }
    // Never through a link; read-only, so that the lock never keeps the folder from turning
    // read-only.
    HANDLE h = CreateFileW(
        wide, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        snprintf(why, why_size, "the lock file %s could not be opened (Windows error %lu)", path,
                 (unsigned long)GetLastError());
        return LOCK_FAILED;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        CloseHandle(h);
        snprintf(why, why_size, "the lock file %s is not a regular file", path);
        return LOCK_FAILED;
    }
    OVERLAPPED whole = {};
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                    &whole)) {
        const DWORD error = GetLastError();
        CloseHandle(h);
        if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
            snprintf(why, why_size, "the game is already running for this player (folder %s)",
                     folder);
            return LOCK_TAKEN_BY_ANOTHER;
        }
        snprintf(why, why_size, "the lock file %s could not be locked (Windows error %lu)", path,
                 (unsigned long)error);
        return LOCK_FAILED;
    }
    held = h;
    return LOCK_HELD;
}
