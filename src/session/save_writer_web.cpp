#include "session/save_writer.h"

#include <stdio.h>

#include "core/atomic_file.h"
#include "game/save.h"

static int result;
static char problem[FILE_PROBLEM_SIZE];
static bool untold; // a write whose result was not asked for yet

// The web has no threads to spare: the write is made at once.
void start_save_write(const char *path) {
    result = write_prepared_save(path, problem);
    untold = true;
}

int finished_save_write(bool, char *why) {
    if (!untold) return -1;
    untold = false;
    if (!result) snprintf(why, FILE_PROBLEM_SIZE, "%s", problem);
    return result;
}

void wait_for_save_write(void) {}
