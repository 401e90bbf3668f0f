#include "session/save_writer.h"

#include <pthread.h>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>

#include <atomic>

#include "core/atomic_file.h"
#include "game/save.h"

static pthread_t writer;
static bool running;           // a writer was started and not yet joined
static std::atomic<bool> done; // the writer has returned
static char path_written[FILE_PROBLEM_SIZE];
static int result; // the writer's, read after the join
static char problem[FILE_PROBLEM_SIZE];
static bool untold; // a joined write whose result was not asked for yet

static void *write_in_background(void *) {
    // Below every other thread: the frame, and the GL driver's threads drawing it, go first.
    struct sched_param lowest = {};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &lowest);
    result = write_prepared_save(path_written, problem);
    done.store(true);
    return nullptr;
}

static void join_writer(void) {
    if (!running) return;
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
    if (pthread_create(&writer, nullptr, write_in_background, nullptr) == 0) {
        running = true;
        return;
    }
    write_in_background(nullptr); // no thread to be had: written now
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
