// The five newest lines of narration, each kept for eight seconds, and the last thirty for the
// story of a finished game.
#pragma once

#include <stdint.h>

enum { MESSAGE_SLOTS = 5, MESSAGE_LENGTH = 128, MESSAGE_LIFETIME_MS = 8000, MESSAGE_HISTORY = 30 };

struct message_entry {
    uint32_t expires_at; // tick after which the line is removed
    char *text;          // heap copy owned by the log; null marks an empty entry
};

extern struct message_entry message_log[MESSAGE_SLOTS];

// The tick the lines logged from now on count their lifetime from; the caller sets it before
// it applies a command.
void set_message_time(uint32_t now);
void log_message(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void log_push(const char *text);
// Removes the oldest line if it expired before tick `now`: at most one line per call.
void expire_messages(uint32_t now);
// The `k`th of the last MESSAGE_HISTORY lines logged, 0 the oldest; null past those logged.
const char *message_history(int k);
