/*
 * Stands in for speech with stubs: starting fails with a reason in `why`, and messages are dropped
 * unspoken.
 */
#include "ui/platform/platform_speech.h"

#include <stdio.h>

bool platform_speech_start(char *why, size_t size) {
    snprintf(why, size, "the page's log is read by the screen reader instead");
    return false;
}

bool platform_speech_failure(char *, size_t) {
    return false;
}

void platform_say(const char *, enum speech_priority, int) {}

void platform_speech_silence(void) {}
