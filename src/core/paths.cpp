#include "core/paths.h"

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/errors.h"
#include "core/system.h"

// A path the system accepts is at most PATH_MAX bytes with its terminating zero.
enum { PATH_SIZE = PATH_MAX };

// Where an installed program finds its data, relative to its own folder, and the data folder of
// the prefix it was built for; both come from the build.
#ifndef ASH_INSTALLED_DATA
#define ASH_INSTALLED_DATA ""
#endif
#ifndef ASH_BUILT_FOR_DATA
#define ASH_BUILT_FOR_DATA ""
#endif

static const char data_prefix[] = "data/";

static bool is_folder(const char *path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// An existing folder as its real path with a trailing slash; false when it is not there.
static bool real_folder(const char *path, char *folder, int size) {
    char resolved[PATH_SIZE];
    if (!path[0] || !realpath(path, resolved) || !is_folder(resolved)) return false;
    const bool root = strcmp(resolved, "/") == 0;
    const int n = snprintf(folder, size, "%s%s", resolved, root ? "" : "/");
    return n > 0 && n < size;
}

enum data_place choose_data_folder(const char *program_folder, const char *installed,
                                   const char *built_for, char *folder, int size) {
    char candidate[PATH_SIZE];
    int n = snprintf(candidate, sizeof candidate, "%s%s", program_folder, data_prefix);
    if (n > 0 && n < (int)sizeof candidate && is_folder(candidate)) return DATA_BESIDE_PROGRAM;
    // Relative to the program's folder only when that folder is known.
    n = snprintf(candidate, sizeof candidate, "%s%s", program_folder, installed);
    if (program_folder[0] && installed[0] && n < (int)sizeof candidate &&
        real_folder(candidate, folder, size))
        return DATA_INSTALLED;
    if (real_folder(built_for, folder, size)) return DATA_BUILT_FOR;
    return DATA_NOWHERE;
}

const char *data_path(const char *relative) {
    static char base[PATH_SIZE], folder[PATH_SIZE];
    static bool have_base = false;
    static enum data_place place;
    if (!have_base) {
        if (find_program_folder(base, (int)sizeof base) < 0) {
            // The system cannot name a folder whose path is longer than it allows.
            if (errno == ENAMETOOLONG)
                fatal_error("The program's folder path is too long (the system allows at most %d "
                            "characters)",
                            PATH_SIZE - 1);
            fatal_error("The program's folder cannot be found: %s", strerror(errno));
        }
        place = choose_data_folder(base, ASH_INSTALLED_DATA, ASH_BUILT_FOR_DATA, folder,
                                   (int)sizeof folder);
        have_base = true;
    }
    // Beside the program (and when no data folder is anywhere, so that a missing file is
    // reported there) the name is joined to the program's folder as it is.
    const bool elsewhere = place == DATA_INSTALLED || place == DATA_BUILT_FOR;
    const bool in_data = strncmp(relative, data_prefix, sizeof data_prefix - 1) == 0;
    static char path[PATH_SIZE];
    const int n = elsewhere && in_data
                      ? snprintf(path, sizeof path, "%s%s", folder, relative + strlen(data_prefix))
                      : snprintf(path, sizeof path, "%s%s", base, relative);
    if (n < 0 || n >= (int)sizeof path)
        fatal_error("The path of %s is too long (%d characters; the system allows at most %d)",
                    relative, n, PATH_SIZE - 1);
    return path;
}
