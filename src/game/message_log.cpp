/*
 * Keeps logged lines in two stores: a short log of heap copies that expire by tick, and a ring of
 * fixed-size lines that holds the turn of each. log_message formats a line, then log_push adds it
 * to the ring, tells the observer and fills the first free slot, dropping the oldest when none is
 * free. Lifetimes count from the tick last given to set_message_time.
 */
#include "game/message_log.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "game/game_state.h"

struct message_entry message_log[MESSAGE_SLOTS];
static uint32_t message_tick;
struct history_line {
    uint32_t turn;
    char text[MESSAGE_LENGTH];
};
static struct history_line history[MESSAGE_HISTORY]; // a ring: line n goes at n % MESSAGE_HISTORY
static uint32_t history_count;                       // lines added since the history was cleared

void set_message_time(uint32_t now) {
    message_tick = now;
}

uint32_t message_time(void) {
    return message_tick;
}

// Clearing the last slot matters: after the shift it still holds the pointer its neighbour now
// owns, which would be freed twice.
static void drop_oldest(void) {
    free(message_log[0].text);
    memmove(&message_log[0], &message_log[1], (MESSAGE_SLOTS - 1) * sizeof message_log[0]);
    message_log[MESSAGE_SLOTS - 1].text = nullptr;
    message_log[MESSAGE_SLOTS - 1].expires_at = 0;
}

int message_history_count(void) {
    return history_count < (uint32_t)MESSAGE_HISTORY ? (int)history_count : MESSAGE_HISTORY;
}

const char *message_history(int k, uint32_t *turn) {
    const int kept = message_history_count();
    if (k < 0 || k >= kept) return nullptr;
    const struct history_line *line =
        &history[(history_count - (uint32_t)kept + (uint32_t)k) % MESSAGE_HISTORY];
    if (turn) *turn = line->turn;
    return line->text;
}

void clear_message_history(void) {
    history_count = 0;
}

void restore_message_history(const char *text, uint32_t turn) {
    struct history_line *line = &history[history_count % MESSAGE_HISTORY];
    line->turn = turn;
    snprintf(line->text, sizeof line->text, "%s", text);
    history_count++;
}

static log_observer observer;

void set_log_observer(log_observer o) {
    observer = o;
}

void log_push(const char *text) {
    restore_message_history(text, game_state()->turn);
    if (observer) observer(text);
    int slot = 0;
    while (slot < MESSAGE_SLOTS && message_log[slot].text)
        slot++;
    if (slot == MESSAGE_SLOTS) {
        drop_oldest();
        slot = MESSAGE_SLOTS - 1;
    }
    message_log[slot].text = strdup(text); // out of memory: the line is lost, the log stays whole
    message_log[slot].expires_at = message_tick + MESSAGE_LIFETIME_MS;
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
    // Only the first slot is tested, so renewing that line holds back those behind it. An empty
    // slot has a null text, which free accepts.
    if (message_log[0].expires_at < now) drop_oldest();
}

void renew_message(const char *text, uint32_t now) {
    for (struct message_entry &entry : message_log)
        if (entry.text && strcmp(entry.text, text) == 0)
            entry.expires_at = now + MESSAGE_LIFETIME_MS;
}
