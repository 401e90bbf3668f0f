// The session's file work, step by step, for the tests of its order and of a kill at each step
// (run under fs_order_shim). The player's folder is XDG_DATA_HOME's; ASH_FS_ARM names the root
// the shim is to watch from the moment the step under test begins (it sets ASH_FS_ROOT then).
//
//   fault_probe autosave SEED   a new game of SEED named Ash, waited on to turn 199 (saved at
//                               100), then the wait whose autosave at 200 is watched
//   fault_probe quit SEED       the same game to turn 150, then the quit's save watched
//   fault_probe resume          the start of the next run: prints "resumed R recorded C turn T
//                               digest D" (R and C 0 or 1, D in hex)
//   fault_probe aside FILE      FILE set aside as FILE.bad, watched
//   fault_probe append FILE     a line appended to FILE, watched
// Exits 0, or 1 with the reason on standard error.
#include <SDL2/SDL_timer.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/atomic_file.h"
#include "game/command.h"
#include "game/game_state.h"
#include "game/recording.h"
#include "session/recorder.h"
#include "session/save_writer.h"
#include "session/session.h"
#include "play/dispatch.h"

static void arm(void) {
    if (const char *root = getenv("ASH_FS_ARM")) setenv("ASH_FS_ROOT", root, 1);
}

// The recorder's own answer, declared for this probe alone: a file is being recorded to.
bool recording_active(void);

static int fail(const char *why) {
    fprintf(stderr, "fault_probe: %s\n", why);
    return 1;
}

// A command given as the frame loop gives it, recorded, and the session told what it set off.
static void give(int kind, char letter = 0) {
    struct command c = {};
    c.kind = kind;
    c.letter = letter;
    give_command(&c, SDL_GetTicks());
    session_note_events(take_game_events());
}

static int play_to(unsigned seed, uint32_t turn) {
    const struct start_options seeded = {true, seed, false, false};
    if (prepare_session(&seeded) >= 0) return fail("the session would not start");
    start_session(&seeded);
    for (const char *c = "ash"; *c; c++)
        give(COMMAND_NAME_LETTER, *c);
    give(COMMAND_NAME_DONE);
    while (game_state()->turn < turn && ui_mode == UI_PLAY)
        give(COMMAND_WAIT);
    if (ui_mode != UI_PLAY) return fail("the hero did not live to that turn");
    wait_for_save_write(); // the autosave of turn 100 on the files before the step watched
    return 0;
}

int main(int argc, char **argv) {
    if (argc < 2) return fail("no step named");
    const char *step = argv[1];
    char why[FILE_PROBLEM_SIZE];
    if (strcmp(step, "autosave") == 0 && argc == 3) {
        if (play_to((unsigned)atoi(argv[2]), 199)) return 1;
        arm();
        give(COMMAND_WAIT);
        wait_for_save_write();
        return finished_save_write(true, why) == 1 ? 0 : fail(why);
    }
    if (strcmp(step, "quit") == 0 && argc == 3) {
        if (play_to((unsigned)atoi(argv[2]), 150)) return 1;
        arm();
        return end_session(false, why) ? 0 : fail(why);
    }
    if (strcmp(step, "resume") == 0) {
        const struct start_options plain = {false, 0, false, false};
        if (prepare_session(&plain) >= 0) return fail("the session would not start");
        start_session(&plain);
        printf("resumed %d recorded %d turn %u digest %08x\n", ui_mode == UI_PLAY ? 1 : 0,
               recording_active() ? 1 : 0, game_state()->turn, game_digest(game_state()));
        return 0;
    }
    if (strcmp(step, "aside") == 0 && argc == 3) {
        char kept_as[FILE_PROBLEM_SIZE];
        arm();
        return move_aside(argv[2], "bad", kept_as, why) ? 0 : fail(why);
    }
    if (strcmp(step, "append") == 0 && argc == 3) {
        arm();
        return append_line(argv[2], "a line", why) ? 0 : fail(why);
    }
    return fail("no such step");
}
