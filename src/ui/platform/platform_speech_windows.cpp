#include "ui/platform/platform_speech.h"

#include <stdio.h>

// The desktop's speech service is speech-dispatcher's, which Windows has not.
bool platform_speech_start(char *why, size_t size) {
    snprintf(why, size, "the speech service of this build is Linux's speech-dispatcher");
    return false;
}

bool platform_speech_failure(char *, size_t) {
    return false;
}

void platform_say(const char *, enum speech_priority, int) {}

void platform_speech_silence(void) {}
