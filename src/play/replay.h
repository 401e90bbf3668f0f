// Recorded games played again: checked without a window (--replay FILE --check) or shown in one
// at a speed the viewer sets (--replay FILE). A replay never touches the save, the records or
// the settings.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "game/recording.h"

// The game after an entry, as the seeks look for it.
struct replay_mark {
    uint32_t turn; // the game's turn
    int8_t level;  // the hero's level
    bool command;  // the entry is a command (a step back goes back to one)
};
struct replay_snapshot; // the game as it stood before an entry (replay.cpp)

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
    // Made by index_replay, for the seeks: the game after each of the first `indexed` entries
    // (all but a refused tail), and a snapshot every `snapshot_every` entries from 0.
    struct replay_mark *marks;
    size_t indexed;
    size_t snapshot_every;
    struct replay_snapshot *snapshots;
    size_t snapshot_count;
};

// Entries between two snapshots: a seek replays fewer than that many after its snapshot. A
// recording too long for REPLAY_SNAPSHOT_LIMIT snapshots that far apart has them further
// apart, so that its snapshots never hold more than that many games.
enum { REPLAY_SNAPSHOT_EVERY = 512, REPLAY_SNAPSHOT_LIMIT = 256 };

// The places a seek goes to from entry r->next.
enum replay_seek {
    REPLAY_TO_STEP_BACK,      // before the last command applied
    REPLAY_TO_PREVIOUS_LEVEL, // where the hero came to this level (or, there already, the one
                              // before)
    REPLAY_TO_NEXT_LEVEL,     // where the hero next comes to another level (or the end)
    REPLAY_TO_END,            // after the last entry the replay reaches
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

// Plays the whole recording once from the start, noting each entry's game and keeping
// snapshots (in memory) for the seeks, then goes back to the start. 1; 0 when the recording is
// refused on the way (r->why; the index then covers the entries before it), or -1 when no
// memory is left for the snapshots (the replay still plays forwards).
int index_replay(struct replay *r);
// The entry a seek from r->next goes to.
size_t seek_target(const struct replay *r, enum replay_seek where);
// The game as it stood before entry `entry` (at most r->indexed): from the snapshot before it,
// the entries up to it applied. 1, or -1 as step_replay refuses.
int seek_replay(struct replay *r, size_t entry);
// The turn after the last entry indexed: the total a position is told against.
uint32_t replay_total_turns(const struct replay *r);
// The memory the snapshots hold.
size_t replay_snapshot_bytes(const struct replay *r);

// Plays the whole recording at `path` once from the start: 1 with its outcome and the final
// record's digest in `line` ("victory: Bob, level 1, turn 812, 40 slain, 2210 entries; record
// 0123abcd"), or 0 with why it is refused. The game record is the replay's afterwards.
enum { REPLAY_OUTCOME_SIZE = RECORDING_PROBLEM_SIZE + 4096 };
int replay_outcome(const char *path, char *line, size_t size);
// --replay FILE --check: plays the whole recording at once and prints its outcome and the
// final record's digest. 0 for a whole, sound recording; 1 with the reason on standard error.
int check_replay(const char *path);
