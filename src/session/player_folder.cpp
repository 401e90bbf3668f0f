/*
 * Looks the player's folder up once, on the first call that needs it, and answers later calls from
 * static buffers. A failure is remembered as an empty path with its reason beside it.
 */
#include "session/player_folder.h"

#include <SDL2/SDL_error.h>
#include <SDL2/SDL_filesystem.h>
#include <SDL2/SDL_stdinc.h>
#include <limits.h>
#include <stdio.h>

#include "core/errors.h"

// A path the system accepts is at most PATH_MAX bytes with its terminating zero.
enum { PATH_SIZE = PATH_MAX };

static char player_dir[PATH_SIZE];
static char player_problem[ERROR_TEXT_SIZE];
static bool player_dir_looked_up = false;

static void look_up_player_folder(void) {
    // Set before the lookup, so a failed one is not tried again in this run.
    player_dir_looked_up = true;
    char *found = SDL_GetPrefPath("", "ash-moors"); // XDG_DATA_HOME/ash-moors/, made if missing
    if (!found) {
        snprintf(player_problem, sizeof player_problem, "%s", SDL_GetError());
        return;
    }
    const int n = snprintf(player_dir, sizeof player_dir, "%s", found);
    SDL_free(found);
    // snprintf returns the length it needed, without the zero: a result equal to the buffer's size
    // is already cut.
    if (n < 0 || n >= (int)sizeof player_dir) {
        player_dir[0] = '\0';
        snprintf(player_problem, sizeof player_problem, "the folder's path is too long");
    }
}

const char *player_folder(void) {
    if (!player_dir_looked_up) look_up_player_folder();
    return player_dir[0] ? player_dir : nullptr;
}

const char *player_folder_problem(void) {
    if (!player_dir_looked_up) look_up_player_folder();
    return player_problem;
}

const char *player_path(const char *name) {
    const char *folder = player_folder();
    if (!folder) return nullptr;
    static char path[PATH_SIZE];
    // The folder ends in a slash, so the name follows directly. A path that does not fit gives
    // null, as a missing folder does.
    const int n = snprintf(path, sizeof path, "%s%s", folder, name);
    if (n < 0 || n >= (int)sizeof path) return nullptr;
    return path;
}
