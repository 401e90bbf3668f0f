#include "session/save_writer.h"

#include <stdio.h>

#include "core/atomic_file.h"
#include "game/save.h"
#include "session/recorder.h"

static int result;
static char problem[FILE_PROBLEM_SIZE];
static bool untold; // a write whose result was not asked for yet

// The web has no threads to spare: the write is made at once, the recording's entry synced
// before the save replaces the last one (the game is still the one saved).
void start_save_write(const char *path) {
    result = prepare_save(problem) && write_prepared_save(path, problem, record_saved);
    untold = true;
}

int finished_save_write(bool, char *why) {
    if (!untold) return -1;
    untold = false;
    if (!result) snprintf(why, FILE_PROBLEM_SIZE, "%s", problem);
    return result;
}

void wait_for_save_write(void) {}

bool save_write_on_its_way(void) {
    return false;
}

void hurry_save_write(void) {}
