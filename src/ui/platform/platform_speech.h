// The desktop's speech service: speech-dispatcher's client library, loaded at run time when
// speech is first asked for, so that the game starts and plays where it is missing. What is said
// goes to the service on a thread of its own: no frame waits for it. The web build has none (the
// page mirrors the log into a live region for the screen reader).
#pragma once

#include <stddef.h>

enum speech_priority {
    SPEECH_QUEUED = 0, // said in turn, never cut short (a log line, a notice)
    SPEECH_CUTS,       // cuts short the one before it of its kind, said or waiting (a cursor move)
};

enum { SPEECH_TEXT_SIZE = 4096 }; // the help box, said whole

// Loads the library (the environment's ASH_MOORS_SPEECH_LIBRARY names another in its place) and
// opens the connection on the speech thread; true once the library is there. False, with the
// reason in `why`, when it is not; the connection's own failure is told by speech_failure.
bool platform_speech_start(char *why, size_t size);
// Why the connection could not be had or was lost, once: true the first time it asks after a
// failure, with the reason in `why`.
bool platform_speech_failure(char *why, size_t size);
// `text` (UTF-8) to be said; of `kind` (the caller's own numbering) when it cuts.
void platform_say(const char *text, enum speech_priority priority, int kind);
// Everything said and waiting is stopped (speech turned off).
void platform_speech_silence(void);
