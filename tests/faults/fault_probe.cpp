// The session's file work, step by step, for the tests of its order and of a kill at each step
// (run under fs_order_shim). The player's folder is XDG_DATA_HOME's; ASH_FS_ARM names the root
// the shim is to watch from the moment the step under test begins (it sets ASH_FS_ROOT then).
//
//   fault_probe autosave SEED   a new game of SEED named Ash, waited on to turn 199 (saved at
//                               100), then the wait whose autosave at 200 is watched
//   fault_probe held SEED       the same, with the writer held back: five waits given while
//                               its save is on its way, then, let go, its end taken as frames
//                               take it (never waiting) and three waits more
//   fault_probe held_long SEED  the autosave at 200 held back while the inventory is opened
//                               and closed for more commands than the recorder holds, which
//                               the next one waits for; then the quit's save
//   fault_probe held_end SEED   the autosave at 200 held back while two waits are given, the
//                               hero dies and a new game is begun; then let go, the frames
//                               take its end and do the death's work held for it (never
//                               waiting), and the new hero waits a turn, left unsaved; all
//                               of it watched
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
#include <sys/stat.h>

#include <string>

#include "core/atomic_file.h"
#include "game/command.h"
#include "game/game_state.h"
#include "game/recording.h"
#include "play/dispatch.h"
#include "session/recorder.h"
#include "session/save_writer.h"
#include "session/session.h"

static void arm(void) {
    if (const char *root = getenv("ASH_FS_ARM")) setenv("ASH_FS_ROOT", root, 1);
}

// The recorder's own answer, declared for this probe alone: a file is being recorded to.
bool recording_active(void);
// The save writer's hold, for the tests alone: no write begins while it is set.
void hold_back_save_writer(bool hold);

enum { HELD_WAITS = 5, WAITS_AFTER = 3, WRITE_LIMIT_MS = 10000 };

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
    if (strcmp(step, "held") == 0 && argc == 3) {
        if (play_to((unsigned)atoi(argv[2]), 199)) return 1;
        arm();
        hold_back_save_writer(true);
        give(COMMAND_WAIT);
        for (int k = 0; k < HELD_WAITS; k++)
            give(COMMAND_WAIT);
        if (game_state()->turn != 200 + HELD_WAITS) return fail("the held waits were not played");
        if (finished_save_write(false, why) != -1) return fail("the held save was written");
        hold_back_save_writer(false);
        int told = -1;
        for (uint32_t start = SDL_GetTicks(); told == -1; SDL_Delay(1)) {
            if (SDL_GetTicks() - start > WRITE_LIMIT_MS) return fail("the save was never written");
            told = finished_save_write(false, why);
        }
        for (int k = 0; k < WAITS_AFTER; k++)
            give(COMMAND_WAIT);
        return told == 1 ? 0 : fail(why);
    }
    if (strcmp(step, "held_end") == 0 && argc == 3) {
        if (play_to((unsigned)atoi(argv[2]), 199)) return 1;
        arm();
        hold_back_save_writer(true);
        for (int k = 0; k < 3; k++)
            give(COMMAND_WAIT);
        game_state()->hp = 0; // the rules' death, as a creature's blow sets it off
        ui_mode = UI_GAME_OVER;
        post_game_event(GAME_EVENT_HERO_DIED);
        session_note_events(take_game_events());
        give(COMMAND_ACKNOWLEDGE);
        give(COMMAND_NAME_DONE);
        if (finished_save_write(false, why) != -1) return fail("the held save was written");
        hold_back_save_writer(false);
        for (uint32_t start = SDL_GetTicks(); save_write_on_its_way(); SDL_Delay(1)) {
            if (SDL_GetTicks() - start > WRITE_LIMIT_MS) return fail("the save was never written");
            session_after_frame();
        }
        give(COMMAND_WAIT);
        return 0; // no quit's save: no replay reaches a death that no command dealt
    }
    if (strcmp(step, "held_long") == 0 && argc == 3) {
        if (play_to((unsigned)atoi(argv[2]), 199)) return 1;
        hold_back_save_writer(true);
        give(COMMAND_WAIT);
        for (int k = 0; k < HELD_ENTRY_LIMIT / 2 + 50; k++) {
            give(COMMAND_OPEN_INVENTORY);
            give(COMMAND_CLOSE_BOX);
        }
        // Waited for, the save let the commands held go to the file.
        struct stat st;
        const std::string rec =
            std::string(getenv("XDG_DATA_HOME")) + "/ash-moors/recordings/current.rec";
        if (stat(rec.c_str(), &st) != 0 ||
            st.st_size < RECORDING_HEADER_SIZE + HELD_ENTRY_LIMIT * RECORDING_ENTRY_SIZE)
            return fail("the save held back was not waited for once its commands filled memory");
        return end_session(false, why) ? 0 : fail(why);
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
