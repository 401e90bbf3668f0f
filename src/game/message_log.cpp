#include "game/message_log.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct message_entry message_log[MESSAGE_SLOTS];
static uint32_t message_time;

void set_message_time(uint32_t now) {
    message_time = now;
}

static void drop_oldest(void) {
    free(message_log[0].text);
    memmove(&message_log[0], &message_log[1], (MESSAGE_SLOTS - 1) * sizeof message_log[0]);
    message_log[MESSAGE_SLOTS - 1].text = nullptr;
    message_log[MESSAGE_SLOTS - 1].expires_at = 0;
}

void log_push(const char *text) {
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
