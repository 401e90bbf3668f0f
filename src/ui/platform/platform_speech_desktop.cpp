#include "ui/platform/platform_speech.h"

#include <SDL2/SDL_events.h>
#include <dlfcn.h>
#include <pthread.h>
#include <speech-dispatcher/libspeechd.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char default_library[] = "libspeechd.so.2";

// The library's entry points, looked up by name.
static struct {
    decltype(&spd_open2) open2;
    decltype(&spd_say) say;
    decltype(&spd_cancel) cancel;
} spd;

// What waits to be said: a ring of messages, the speech thread taking the oldest.
enum { SPEECH_QUEUE = 64 };
struct speech_message {
    char text[SPEECH_TEXT_SIZE];
    enum speech_priority priority;
    int kind;
    bool silence; // stop everything instead of saying anything
};
static struct speech_message queue[SPEECH_QUEUE];
static int queue_first, queue_count;
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t waiting = PTHREAD_COND_INITIALIZER;
static pthread_t speaker;
static bool started, failed, failure_told;
static char failure[256];

// The failure kept for the main thread, which a user event wakes: a game at rest draws no frame
// of its own, and would tell it only at the next key.
static void fail_with(const char *why) {
    pthread_mutex_lock(&lock);
    if (!failed) snprintf(failure, sizeof failure, "%s", why);
    failed = true;
    queue_count = 0;
    pthread_mutex_unlock(&lock);
    SDL_Event wake;
    memset(&wake, 0, sizeof wake);
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
}

// The speech thread: connects, then says what comes, in order, until the connection fails.
static void *speak_on(void *) {
    char *error = nullptr;
    SPDConnection *connection =
        spd.open2("ash-moors", "main", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
    if (!connection) {
        char why[256];
        snprintf(why, sizeof why, "the speech service could not be reached: %s",
                 error ? error : "no reason given");
        free(error);
        fail_with(why);
        return nullptr;
    }
    for (;;) {
        pthread_mutex_lock(&lock);
        while (queue_count == 0)
            pthread_cond_wait(&waiting, &lock);
        struct speech_message m = queue[queue_first];
        queue_first = (queue_first + 1) % SPEECH_QUEUE;
        queue_count--;
        pthread_mutex_unlock(&lock);
        const int said =
            m.silence
                ? spd.cancel(connection)
                : spd.say(connection, m.priority == SPEECH_CUTS ? SPD_TEXT : SPD_MESSAGE, m.text);
        if (said < 0) {
            fail_with("the speech service stopped answering");
            return nullptr; // the connection is left as it is: closing it could block too
        }
    }
}

bool platform_speech_start(char *why, size_t size) {
    if (started) return true;
    const char *name = getenv("ASH_MOORS_SPEECH_LIBRARY");
    if (!name || !name[0]) name = default_library;
    void *library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        snprintf(why, size, "%s could not be loaded (install speech-dispatcher)", name);
        return false;
    }
    spd.open2 = (decltype(spd.open2))dlsym(library, "spd_open2");
    spd.say = (decltype(spd.say))dlsym(library, "spd_say");
    spd.cancel = (decltype(spd.cancel))dlsym(library, "spd_cancel");
    if (!spd.open2 || !spd.say || !spd.cancel) {
        snprintf(why, size, "%s lacks the speech calls", name);
        dlclose(library);
        return false;
    }
    if (pthread_create(&speaker, nullptr, speak_on, nullptr) != 0) {
        snprintf(why, size, "no thread could be started for it");
        return false;
    }
    pthread_detach(speaker); // it may wait on the service for ever: never joined
    started = true;
    return true;
}

bool platform_speech_failure(char *why, size_t size) {
    pthread_mutex_lock(&lock);
    const bool tell = failed && !failure_told;
    if (tell) snprintf(why, size, "%s", failure);
    failure_told = failure_told || failed;
    pthread_mutex_unlock(&lock);
    return tell;
}

// Puts a message at the end of the queue; a message that cuts first takes the waiting ones of
// its kind away. A full queue (a service that stopped taking) drops the oldest.
static void put(const struct speech_message *m) {
    pthread_mutex_lock(&lock);
    if (!started || failed) {
        pthread_mutex_unlock(&lock);
        return;
    }
    if (m->silence) queue_count = 0;
    if (m->priority == SPEECH_CUTS && !m->silence) {
        int kept = 0;
        for (int k = 0; k < queue_count; k++) {
            const struct speech_message *q = &queue[(queue_first + k) % SPEECH_QUEUE];
            if (q->priority == SPEECH_CUTS && q->kind == m->kind && !q->silence) continue;
            if (kept != k) queue[(queue_first + kept) % SPEECH_QUEUE] = *q;
            kept++;
        }
        queue_count = kept;
    }
    if (queue_count == SPEECH_QUEUE) {
        queue_first = (queue_first + 1) % SPEECH_QUEUE;
        queue_count--;
    }
    queue[(queue_first + queue_count) % SPEECH_QUEUE] = *m;
    queue_count++;
    pthread_cond_signal(&waiting);
    pthread_mutex_unlock(&lock);
}

void platform_say(const char *text, enum speech_priority priority, int kind) {
    struct speech_message m;
    snprintf(m.text, sizeof m.text, "%s", text);
    m.priority = priority;
    m.kind = kind;
    m.silence = false;
    put(&m);
}

void platform_speech_silence(void) {
    struct speech_message m = {};
    m.silence = true;
    put(&m);
}
