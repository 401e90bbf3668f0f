// A recorded game's format: the seed, then one entry for every command the player gave and for
// every save, resume and new game, each entry checked against all that came before it.
//
//   header, 52 bytes                       entry, 20 bytes
//   0-7    magic "ASHRECRD"                0      entry_type
//   8-11   format version                  1      command_target, the resumed mode, the outcome
//   12-15  the seed given to srand         2-6    the command: kind, dx, dy, slot, letter
//   16-31  the C library's rand, named     7      zero
//   32-47  its first four draws after      8-11   ms since the entry before (commands), the new
//          srand(seed)                            seed (resume), where the game began (end)
//   48-51  CRC-32 of bytes 0-47            12-15  digest of the game record (save, resume, end)
//                                          16-19  CRC-32 of bytes 0-15, begun from the check of
//                                                 the entry before (the header's for the first)
//
// Numbers are little-endian. A recording is accepted only when every field is as written here
// and it ends at the end of an entry.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "game/command.h"

enum {
    RECORDING_FORMAT_VERSION = 1,
    RECORDING_HEADER_SIZE = 52,
    RECORDING_ENTRY_SIZE = 20,
    RECORDING_PROBLEM_SIZE = 512,
    RANDOM_SOURCE_SIZE = 16,
    RANDOM_PROBE_DRAWS = 4,
    RECORDING_SIZE_LIMIT = 64 << 20, // about 3.3 million entries, far beyond any game
};

enum entry_type {
    ENTRY_COMMAND = 1,  // a command the player gave, to `target`
    ENTRY_SAVED = 2,    // the game was saved as it stood: `digest`
    ENTRY_RESUMED = 3,  // a later run went on from that save: srand(`value`), ui_mode `mode`
    ENTRY_NEW_GAME = 4, // a new game began at its name entry (after a victory or a death)
    ENTRY_END = 5,      // the last entry of a finished game's recording
};

enum command_target {
    TO_BOXES = 1,   // apply_box_command
    TO_PLAY = 2,    // apply_command
    OPEN_HELP = 3,  // open_help
    CLOSE_HELP = 4, // close_help
};

struct recording_entry {
    int32_t type;   // entry_type
    int32_t target; // ENTRY_COMMAND: command_target
    struct command command;
    int32_t mode;    // ENTRY_RESUMED: the ui_mode the save held
    int32_t won;     // ENTRY_END: 1 for a victory, 0 for a death
    uint32_t value;  // as the table above says
    uint32_t digest; // ENTRY_SAVED, ENTRY_RESUMED, ENTRY_END
};

struct recording_header {
    uint32_t seed;
    char source[RANDOM_SOURCE_SIZE]; // the generator that drew the numbers
    uint32_t draws[RANDOM_PROBE_DRAWS];
    uint32_t check; // read back: the header's CRC, where the entries' chain begins
};

// The name of this build's rand (glibc's, built in where the C library is another), and the header
// of a recording made here from `seed` (draws rand: seed it again afterwards).
const char *random_source(void);
void describe_recording_start(uint32_t seed, struct recording_header *out);

// The 52 header bytes of `h`, and its check (the chain's start).
uint32_t encode_recording_header(const struct recording_header *h, unsigned char *out);
// The 20 bytes of `e`, chained to `previous_check`; returns the entry's own check.
uint32_t encode_recording_entry(const struct recording_entry *e, uint32_t previous_check,
                                unsigned char *out);

// Checks the header of `data` (`size` bytes): the magic, the version, the check, and that its
// random numbers are this program's (draws rand). Sets *h and *entries (the whole entries that
// follow). 1, or 0 with the reason (RECORDING_PROBLEM_SIZE bytes).
int read_recording_header(const unsigned char *data, size_t size, struct recording_header *h,
                          size_t *entries, char *why);
// Entry `index` of the recording `data`, its check taken from the entry before it (the
// caller walks them in order, starting from the header's check in *check). 1, or 0 with the
// reason; *check becomes this entry's.
int read_recording_entry(const unsigned char *data, size_t index, uint32_t *check,
                         struct recording_entry *out, char *why);

// A digest of the game record, field by field (no padding, no dead records): what a save,
// a resume and the end of a recording are checked by.
struct game;
uint32_t game_digest(const struct game *g);
