#include "session/save_writer.h"

#include <stdio.h>
#include <stdlib.h>

#include <atomic>

#include "core/atomic_file.h"
#include "game/game_state.h"
#include "game/recording.h"
#include "game/save.h"
#include "session/recorder.h"

#undef rename
#undef access
#include <windows.h>

// One writer thread for the whole run, started with the first autosave and woken for each: a
// frame that starts a save only packs the game and posts it.
static HANDLE writer;
static HANDLE job_posted, job_done; // auto-reset events: a save to write; the save written
static bool in_flight;              // posted, and its end not yet taken
static char path_written[FILE_PROBLEM_SIZE];
static int result; // the writer's, read once its end is taken
static char problem[FILE_PROBLEM_SIZE];
static bool untold; // a write ended whose result was not asked for yet
// A test's hold on the writer: it starts no write while set, nor until a wait for it.
static std::atomic<bool> held_back;

// The save's record as it was packed: checked, and its digest noted in the recording.
static struct game written;

// The recording's entry for the save, flushed before the save replaces the last one, so that
// no save lands that the recording does not hold.
static void note_in_recording(void) {
    record_saved_as(game_digest(&written));
}

static void write_job(void) {
    while (held_back.load())
        Sleep(1);
    result = check_packed_save(&written, problem) &&
             write_prepared_save(path_written, problem, note_in_recording);
}

static DWORD WINAPI write_saves(void *) {
    for (;;) {
        WaitForSingleObject(job_posted, INFINITE);
        write_job();
        SetEvent(job_done);
    }
    return 0;
}

// The write's end taken: the commands given meanwhile go to the recording after its entry.
static void take_end(void) {
    in_flight = false;
    untold = true;
    release_recording();
}

// Waited for, the write goes on at the normal priority: at the idle one it would wait for as
// long as any other work on the machine wants the cores.
static void join_writer(void) {
    if (!in_flight) return;
    held_back.store(false);
    SetThreadPriority(writer, THREAD_PRIORITY_NORMAL);
    WaitForSingleObject(job_done, INFINITE);
    take_end();
}

static void wait_at_exit(void) {
    join_writer();
}

static bool have_writer(void) {
    static bool set_up;
    if (!set_up) {
        set_up = true;
        job_posted = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        job_done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        atexit(wait_at_exit);
    }
    if (!writer && job_posted && job_done)
        writer = CreateThread(nullptr, 0, write_saves, nullptr, 0, nullptr);
    return writer != nullptr;
}

void start_save_write(const char *path) {
    join_writer();
    snprintf(path_written, sizeof path_written, "%s", path);
    pack_save();
    untold = false;
    hold_recording();
    if (!have_writer()) { // no thread to be had: written now
        write_job();
        take_end();
        return;
    }
    // Below every other thread: the frame, and the GL driver's threads drawing it, go first.
    SetThreadPriority(writer, THREAD_PRIORITY_IDLE);
    in_flight = true;
    SetEvent(job_posted);
}

int finished_save_write(bool wait, char *why) {
    if (in_flight && wait) join_writer();
    save_write_on_its_way(); // an end not yet taken is taken now
    if (!untold) return -1;
    untold = false;
    if (!result) snprintf(why, FILE_PROBLEM_SIZE, "%s", problem);
    return result;
}

void wait_for_save_write(void) {
    join_writer();
}

void hurry_save_write(void) {
    if (in_flight) SetThreadPriority(writer, THREAD_PRIORITY_NORMAL);
}

bool save_write_on_its_way(void) {
    if (in_flight && WaitForSingleObject(job_done, 0) == WAIT_OBJECT_0) take_end();
    return in_flight;
}

// Not in the header: only the tests hold the writer back, to see that nothing waits for it.
void hold_back_save_writer(bool hold) {
    held_back.store(hold);
}
