#include "session/save_writer.h"

#include <stdio.h>
#include <stdlib.h>

#include "core/atomic_file.h"
#include "game/game_state.h"
#include "game/recording.h"
#include "game/save.h"
#include "session/recorder.h"

#undef rename
#undef access
#include <windows.h>

static HANDLE writer;
static bool running; // a writer was started and its end not yet taken
static char path_written[FILE_PROBLEM_SIZE];
static int result; // the writer's, read once its end is taken
static char problem[FILE_PROBLEM_SIZE];
static bool untold; // a write ended whose result was not asked for yet

// The save's record as it was packed: checked, and its digest noted in the recording.
static struct game written;

// The recording's entry for the save, flushed before the save replaces the last one, so that
// no save lands that the recording does not hold.
static void note_in_recording(void) {
    record_saved_as(game_digest(&written));
}

static DWORD WINAPI write_in_background(void *) {
    result = check_packed_save(&written, problem) &&
             write_prepared_save(path_written, problem, note_in_recording);
    return 0;
}

// The write's end taken: the commands given meanwhile go to the recording after its entry.
static void take_end(void) {
    CloseHandle(writer);
    running = false;
    untold = true;
    release_recording();
}

// Waited for, the write goes on at the normal priority: at the idle one it would wait for as
// long as any other work on the machine wants the cores.
static void join_writer(void) {
    if (!running) return;
    SetThreadPriority(writer, THREAD_PRIORITY_NORMAL);
    WaitForSingleObject(writer, INFINITE);
    take_end();
}

static void wait_at_exit(void) {
    join_writer();
}

void start_save_write(const char *path) {
    static bool exit_waits;
    if (!exit_waits) exit_waits = atexit(wait_at_exit) == 0;
    join_writer();
    snprintf(path_written, sizeof path_written, "%s", path);
    pack_save();
    untold = false;
    hold_recording();
    // Below every other thread: the frame, and the GL driver's threads drawing it, go first.
    writer = CreateThread(nullptr, 0, write_in_background, nullptr, CREATE_SUSPENDED, nullptr);
    if (writer) {
        SetThreadPriority(writer, THREAD_PRIORITY_IDLE);
        ResumeThread(writer);
        running = true;
        return;
    }
    write_in_background(nullptr); // no thread to be had: written now
    untold = true;
    release_recording();
}

int finished_save_write(bool wait, char *why) {
    if (running && wait) join_writer();
    if (running && WaitForSingleObject(writer, 0) == WAIT_OBJECT_0) take_end();
    if (!untold) return -1;
    untold = false;
    if (!result) snprintf(why, FILE_PROBLEM_SIZE, "%s", problem);
    return result;
}

void wait_for_save_write(void) {
    join_writer();
}

void hurry_save_write(void) {
    if (running) SetThreadPriority(writer, THREAD_PRIORITY_NORMAL);
}

bool save_write_on_its_way(void) {
    if (running && WaitForSingleObject(writer, 0) == WAIT_OBJECT_0) take_end();
    return running;
}
