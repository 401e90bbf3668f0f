#include "core/paths.h"

#include <SDL2/SDL_filesystem.h>
#include <SDL2/SDL_stdinc.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>

#include "core/errors.h"

// A path the system accepts is at most PATH_MAX bytes with its terminating zero.
enum { PATH_SIZE = PATH_MAX };

const char *data_path(const char *relative) {
    static char base[PATH_SIZE];
    static bool have_base = false;
    if (!have_base) {
        char *found = SDL_GetBasePath(); // the program's folder, with a trailing slash
        const int n = snprintf(base, sizeof base, "%s", found ? found : "");
        SDL_free(found);
        if (n < 0 || n >= (int)sizeof base)
            fatal_error("The program's folder path is too long (%d characters; the system "
                        "allows at most %d)",
                        n, PATH_SIZE - 1);
        have_base = true;
    }
    static char path[PATH_SIZE];
    const int n = snprintf(path, sizeof path, "%s%s", base, relative);
    if (n < 0 || n >= (int)sizeof path)
        fatal_error("The path of %s is too long (%d characters; the system allows at most %d)",
                    relative, n, PATH_SIZE - 1);
    return path;
}
