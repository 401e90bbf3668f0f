/*
 * Carries a saved game out of the player's folder or into it, by way of the one game record in
 * memory. A load fills that record, checking the file as it does, and write_save then writes the
 * record out, so no bytes are copied from file to file. Export loads the player's save and writes
 * it to the given path; import takes the folder's lock first, then has install_save load the given
 * file and put it in the save's place.
 */
#include "session/save_transfer.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "core/atomic_file.h"
#include "core/player_lock.h"
#include "game/game_state.h"
#include "game/save.h"
#include "session/player_folder.h"

static const char *hero_name(void) {
    return game_state()->player_name[0] ? game_state()->player_name : "a nameless hero";
}

// Returns the exit status 1, so that a caller can report and leave in one statement; save_path
// drops it and returns null.
static int refuse(const char *what, const char *file, const char *why) {
    fprintf(stderr, "ash-moors: %s %s: %s\n", what, file, why);
    return 1;
}

// The player's save's path, or null (and why on standard error).
static const char *save_path(const char *what, const char *file) {
    if (!player_folder()) {
        refuse(what, file, "the player's folder cannot be had");
        fprintf(stderr, "  (%s)\n", player_folder_problem());
        return nullptr;
    }
    // Static, so the returned path outlives the call; the next call overwrites it.
    static char path[FILE_PROBLEM_SIZE];
    const char *found = player_path("save");
    if (!found) {
        refuse(what, file, "the path of the player's folder is too long");
        return nullptr;
    }
    snprintf(path, sizeof path, "%s", found);
    return path;
}

// The game is read and written again by the one writer of saves: the bytes of the same game are
// the same on every build.
int export_save(const char *to) {
    const char *save = save_path("--export", to);
    if (!save) return 1;
    char why[SAVE_PROBLEM_SIZE];
    switch (load_save(save, why)) {
    case SAVE_LOADED:
        break;
    case SAVE_MISSING:
        return refuse("--export", to, "no game is saved for this player");
    default:
        fprintf(stderr, "ash-moors: --export %s: the saved game %s cannot be read: %s\n", to, save,
                why);
        return 1;
    }
    if (!write_save(to, why)) return refuse("--export", to, why);
    printf("The saved game of %s was written to %s.\n", hero_name(), to);
    return 0;
}

int install_save(const char *from, const char *save, char *kept_as, char *why) {
    kept_as[0] = '\0';
    char problem[SAVE_PROBLEM_SIZE];
    // Loaded before the save is touched: a bad or missing file leaves it in place, and from here
    // on the game comes from memory, not from `from`.
    if (load_save(from, problem) != SAVE_LOADED) {
        snprintf(why, INSTALL_PROBLEM_SIZE, "is refused: %s. Nothing was changed.", problem);
        return 0;
    }
    if (access(save, F_OK) == 0 && !move_aside(save, "replaced", kept_as, problem)) {
        snprintf(why, INSTALL_PROBLEM_SIZE,
                 "is refused: the saved game cannot be set aside (%s). Nothing was changed.",
                 problem);
        return 0;
    }
    // The one writer of saves writes the game just read, whole or not at all.
    if (!write_save(save, problem)) {
        char back[FILE_PROBLEM_SIZE] = "";
        // Puts the old save back under its own name. Only when that fails too does `back` get its
        // text, telling the player where the old save is now.
        if (kept_as[0] && move_to_free_name(kept_as, save) != 0)
            snprintf(back, sizeof back, " The saved game stays as %s: %s.", kept_as,
                     strerror(errno));
        snprintf(why, INSTALL_PROBLEM_SIZE, "cannot be written as the save: %s.%s", problem, back);
        return 0;
    }
    return 1;
}

int import_save(const char *from) {
    const char *save = save_path("--import", from);
    if (!save) return 1;
    char why[FILE_PROBLEM_SIZE];
    switch (lock_player_folder(player_folder(), why, sizeof why)) {
    case LOCK_HELD:
        break;
    case LOCK_TAKEN_BY_ANOTHER:
        fprintf(stderr, "ash-moors: --import %s: %s: close the game first. Nothing was changed.\n",
                from, why);
        return 1;
    case LOCK_FAILED:
        return refuse("--import", from, why);
    }
    char kept_as[FILE_PROBLEM_SIZE], problem[INSTALL_PROBLEM_SIZE];
    if (!install_save(from, save, kept_as, problem)) {
        // No colon before the reason: install_save's text begins with its verb ("is refused: ...")
        // and completes the sentence.
        fprintf(stderr, "ash-moors: --import %s %s\n", from, problem);
        return 1;
    }
    if (kept_as[0]) printf("The saved game before was set aside as %s.\n", kept_as);
    // hero_name reads the record that install_save loaded, so this names the imported hero, not
    // the replaced one.
    printf("The game of %s from %s is the saved game now; it goes on at the next start.\n",
           hero_name(), from);
    return 0;
}
