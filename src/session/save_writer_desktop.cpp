#include "session/save_writer.h"

#include <pthread.h>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>

#include <atomic>

#include "core/atomic_file.h"
#include "game/game_state.h"
#include "game/recording.h"
#include "game/save.h"
#include "session/recorder.h"

static pthread_t writer;
static bool running;           // a writer was started and not yet joined
static std::atomic<bool> done; // the writer has returned
static char path_written[FILE_PROBLEM_SIZE];
static int result; // the writer's, read after the join
static char problem[FILE_PROBLEM_SIZE];
static bool untold; // a joined write whose result was not asked for yet
// Whether the write in flight is waited for (the writer then stays in the normal class), and the
// lock that keeps it and the writer's class in step.
static bool waited;
static pthread_mutex_t class_lock = PTHREAD_MUTEX_INITIALIZER;

// The recording's entry for the save, its digest taken here, off the frame's path; synced before
// the save replaces the last one, so that no save lands that the recording does not hold.
static void note_in_recording(void) {
    static struct game written;
    unpack_prepared_save(&written);
    record_saved_as(game_digest(&written));
}

static void *write_in_background(void *) {
    // Below every other thread: the frame, and the GL driver's threads drawing it, go first;
    // unless the write is already waited for.
    pthread_mutex_lock(&class_lock);
    struct sched_param lowest = {};
    if (!waited) pthread_setschedparam(pthread_self(), SCHED_IDLE, &lowest);
    pthread_mutex_unlock(&class_lock);
    result = write_prepared_save(path_written, problem, note_in_recording);
    done.store(true);
    return nullptr;
}

static void join_writer(void) {
    if (!running) return;
    // Waited for, the write goes on in the normal class: in the idle class it would wait for as
    // long as any other work on the machine wants the cores.
    pthread_mutex_lock(&class_lock);
    waited = true;
    struct sched_param normal = {};
    pthread_setschedparam(writer, SCHED_OTHER, &normal);
    pthread_mutex_unlock(&class_lock);
    pthread_join(writer, nullptr);
    running = false;
    untold = true;
}

static void wait_at_exit(void) {
    join_writer();
}

void start_save_write(const char *path) {
    static bool exit_waits;
    if (!exit_waits) exit_waits = atexit(wait_at_exit) == 0;
    join_writer();
    snprintf(path_written, sizeof path_written, "%s", path);
    done.store(false);
    untold = false;
    waited = false;
    const int made = pthread_create(&writer, nullptr, write_in_background, nullptr);
    if (made == 0) {
        running = true;
        return;
    }
    waited = true; // no thread to be had: written now, in this thread's own class
    write_in_background(nullptr);
    untold = true;
}

int finished_save_write(bool wait, char *why) {
    if (running && (wait || done.load())) join_writer();
    if (!untold) return -1;
    untold = false;
    if (!result) snprintf(why, FILE_PROBLEM_SIZE, "%s", problem);
    return result;
}

void wait_for_save_write(void) {
    join_writer();
}
