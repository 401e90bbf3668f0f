#include "game/message_log.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct message_entry message_log[MESSAGE_SLOTS];
static uint32_t message_time;
static char history[MESSAGE_HISTORY][MESSAGE_LENGTH]; // a ring: the next line goes at history_next
static uint32_t history_count;                        // lines ever logged

void set_message_time(uint32_t now) {
    message_time = now;
}

static void drop_oldest(void) {
    free(message_log[0].text);
    memmove(&message_log[0], &message_log[1], (MESSAGE_SLOTS - 1) * sizeof message_log[0]);
    message_log[MESSAGE_SLOTS - 1].text = nullptr;
    message_log[MESSAGE_SLOTS - 1].expires_at = 0;
}

const char *message_history(int k) {
    const uint32_t kept =
        history_count < (uint32_t)MESSAGE_HISTORY ? history_count : (uint32_t)MESSAGE_HISTORY;
    if (k < 0 || (uint32_t)k >= kept) return nullptr;
    return history[(history_count - kept + (uint32_t)k) % MESSAGE_HISTORY];
}

void log_push(const char *text) {
    snprintf(history[history_count % MESSAGE_HISTORY], MESSAGE_LENGTH, "%s", text);
    history_count++;
    int slot = 0;
    while (slot < MESSAGE_SLOTS && message_log[slot].text)
        slot++;
    if (slot == MESSAGE_SLOTS) {
        drop_oldest();
        slot = MESSAGE_SLOTS - 1;
    }
    message_log[slot].text = strdup(text); // out of memory: the line is lost, the log stays whole
    message_log[slot].expires_at = message_time + MESSAGE_LIFETIME_MS;
}

void log_message(const char *fmt, ...) {
    char line[MESSAGE_LENGTH];
    va_list args;
    va_start(args, fmt);
    vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    log_push(line);
}

void expire_messages(uint32_t now) {
    if (message_log[0].expires_at < now) drop_oldest();
}
