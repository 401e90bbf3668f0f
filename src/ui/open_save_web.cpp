// The page's "Open a save": a save from another build or machine, written by the page into its
// memory file system, checked and installed as the player's save, once the game has ended in
// the page (nothing runs then that could save over it).
#include <emscripten.h>
#include <stdio.h>
#include <string.h>

#include "core/atomic_file.h"
#include "game/game_state.h"
#include "session/player_folder.h"
#include "session/save_transfer.h"

// Where the page writes the file opened (shell.html's OPENED_SAVE).
static const char opened_save[] = "/tmp/opened.save";

// The page's answer, which it shows: Module.saveOpened(1, the hero's name) or (0, the reason).
extern "C" EMSCRIPTEN_KEEPALIVE int ash_open_save(void) {
    char why[INSTALL_PROBLEM_SIZE], kept_as[FILE_PROBLEM_SIZE];
    const char *save = player_path("save");
    if (!save) {
        snprintf(why, sizeof why, "is refused: the player's folder cannot be had.");
    } else {
        char save_file[FILE_PROBLEM_SIZE];
        snprintf(save_file, sizeof save_file, "%s", save);
        if (install_save(opened_save, save_file, kept_as, why)) {
            const char *name = game_state()->player_name;
            EM_ASM({ Module.saveOpened(1, UTF8ToString($0)); }, name);
            return 1;
        }
    }
    EM_ASM({ Module.saveOpened(0, UTF8ToString($0)); }, why);
    return 0;
}
