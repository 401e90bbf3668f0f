// Recorded games played again: checked without a window (--replay FILE --check) or shown in one
// at a speed the viewer sets (--replay FILE). A replay never touches the save, the records or
// the settings.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "game/recording.h"

struct replay {
    unsigned char *data; // the whole file
    size_t size;
    struct recording_header header;
    size_t entries;                   // whole entries in the file
    size_t next;                      // the next to apply
    uint32_t check;                   // the check of the entry before `next`
    uint32_t time;                    // the recorded time (ms) of the entry before `next`
    bool ended;                       // its ENTRY_END was applied
    int32_t won;                      // that entry's outcome
    char why[RECORDING_PROBLEM_SIZE]; // why it was refused
    bool digest_known;                // `digest` is the game's as it stands
    uint32_t digest;                  //
};

// Reads the recording at `path` and checks it whole: its header, its random numbers and every
// entry's check and fields. 1, or 0 with the reason in r->why (nothing to free then).
int load_replay(const char *path, struct replay *r);
// Checks bytes already in memory, which `r` then owns (freed by free_replay).
int take_replay(unsigned char *data, size_t size, struct replay *r);
void free_replay(struct replay *r);

// The game back at the recording's start: srand(seed), a new game, an empty log.
void restart_replay(struct replay *r);
// Applies the next entry at its recorded time, as the game did: the frame's update first, then
// the command. 1 with the game events it set off in *events, 0 at the end, -1 when the game the
// replay reaches is not the one recorded (a save, a resume or the end does not match; r->why).
int step_replay(struct replay *r, uint32_t *events);
// When the next entry is due, in recorded ms; the time so far at the end.
uint32_t next_entry_time(const struct replay *r);
// True when the next entry is a command (a step of the viewer's `.`).
bool next_entry_is_command(const struct replay *r);

// --replay FILE --check: plays the whole recording at once and prints its outcome and the
// final record's digest. 0 for a whole, sound recording; 1 with the reason on standard error.
int check_replay(const char *path);
