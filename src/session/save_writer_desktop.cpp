#include "session/save_writer.h"

#include <errno.h>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>

#include "core/atomic_file.h"
#include "game/game_state.h"
#include "game/recording.h"
#include "game/save.h"
#include "session/recorder.h"

// One writer thread for the whole run, started with the first autosave and woken for each: a
// frame that starts a save only packs the game and posts it.
static pthread_t writer;
static bool writer_started;
static sem_t job_posted, job_done; // a save to write; the save written
static bool in_flight;             // posted, and its end not yet taken
static char path_written[FILE_PROBLEM_SIZE];
static int result; // the writer's, read once its end is taken
static char problem[FILE_PROBLEM_SIZE];
static bool untold; // a write ended whose result was not asked for yet
// A test's hold on the writer: it starts no write while set, nor until a wait for it.
static std::atomic<bool> held_back;

// The save's record as it was packed: checked, and its digest noted in the recording.
static struct game written;

// The recording's entry for the save, synced before the save replaces the last one, so that no
// save lands that the recording does not hold.
static void note_in_recording(void) {
    record_saved_as(game_digest(&written));
}

static void write_job(void) {
    while (held_back.load())
        usleep(1000);
    result = check_packed_save(&written, problem) &&
             write_prepared_save(path_written, problem, note_in_recording);
}

static void *write_saves(void *) {
    for (;;) {
        while (sem_wait(&job_posted) != 0) {}
        write_job();
        sem_post(&job_done);
    }
    return nullptr;
}

static void set_writer_class(int policy) {
    struct sched_param param = {};
    pthread_setschedparam(writer, policy, &param);
}

// The write's end taken: the commands given meanwhile go to the recording after its entry.
static void take_end(void) {
    in_flight = false;
    untold = true;
    release_recording();
}

static void join_writer(void) {
    if (!in_flight) return;
    held_back.store(false);
    // Waited for, the write goes on in the normal class: in the idle class it would wait for as
    // long as any other work on the machine wants the cores.
    if (writer_started) set_writer_class(SCHED_OTHER); // (a forked child's has none)
    while (sem_wait(&job_done) != 0) {}
    take_end();
}

static void wait_at_exit(void) {
    join_writer();
}

// A child forked from the game has no writer thread: it starts one of its own when it saves,
// and records on as though the write on its way had ended, once its end is next asked for (the
// work held for it is not done in the middle of a fork).
static void forget_writer(void) {
    writer_started = false;
    sem_init(&job_posted, 0, 0);
    sem_init(&job_done, 0, in_flight ? 1 : 0);
}

static bool have_writer(void) {
    static bool set_up;
    if (!set_up) {
        set_up = true;
        sem_init(&job_posted, 0, 0);
        sem_init(&job_done, 0, 0);
        atexit(wait_at_exit);
        pthread_atfork(nullptr, nullptr, forget_writer);
    }
    if (!writer_started)
        writer_started = pthread_create(&writer, nullptr, write_saves, nullptr) == 0;
    return writer_started;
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
    set_writer_class(SCHED_IDLE);
    in_flight = true;
    sem_post(&job_posted);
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

bool save_write_on_its_way(void) {
    if (in_flight && sem_trywait(&job_done) == 0) take_end();
    return in_flight;
}

void hurry_save_write(void) {
    if (in_flight && writer_started) set_writer_class(SCHED_OTHER);
}

// Not in the header: only the tests hold the writer back, to see that nothing waits for it.
void hold_back_save_writer(bool hold) {
    held_back.store(hold);
}
