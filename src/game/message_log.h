// The five newest lines of narration, each kept for eight seconds, and the history of the last
// 500 lines this game logged, each with the turn it came at.
#pragma once

#include <stdint.h>

enum { MESSAGE_SLOTS = 5, MESSAGE_LENGTH = 128, MESSAGE_LIFETIME_MS = 8000, MESSAGE_HISTORY = 500 };

struct message_entry {
    uint32_t expires_at; // tick after which the line is removed
    char *text;          // heap copy owned by the log; null marks an empty entry
};

extern struct message_entry message_log[MESSAGE_SLOTS];

// The tick the lines logged from now on count their lifetime from; the caller sets it before
// it applies a command.
void set_message_time(uint32_t now);
uint32_t message_time(void);
void log_message(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// Told of each line as it is logged (the presentation's speech); none by default.
typedef void (*log_observer)(const char *text);
void set_log_observer(log_observer observer);
void log_push(const char *text);
// Removes the oldest line if it expired before tick `now`: at most one line per call.
void expire_messages(uint32_t now);
// Keeps the line of `text`, while the log shows it, for MESSAGE_LIFETIME_MS from `now` on.
void renew_message(const char *text, uint32_t now);
// Lines in the history now, at most MESSAGE_HISTORY.
int message_history_count(void);
// The `k`th of the lines kept, 0 the oldest; null past those kept. *turn, when asked, is the
// game's turn when the line was logged.
const char *message_history(int k, uint32_t *turn = nullptr);
// Forgets every line of the history (a new game, or a save that carries none); the five lines
// on screen stay.
void clear_message_history(void);
// Adds a line to the history only, as logged at `turn`: how a saved history is read back.
void restore_message_history(const char *text, uint32_t turn);
