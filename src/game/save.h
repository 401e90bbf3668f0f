// The saved game's format: a header, then the game and its message history compressed with zlib.
//
//   bytes  field
//   0-7    magic "ASHMOORS"
//   8-11   format version, 2
//   12-15  size of the contents below, uncompressed
//   16-19  interface mode to resume in
//   20-23  size of the compressed contents that follow
//   24-27  CRC-32 of bytes 0-23 and of the compressed contents
//   28-    the contents, compressed with compress2
//
// The contents, each part in the bytes the program holds it in (struct game, game_state.h):
//   the record before its levels, then the record after them
//   each level, 0 to 2: its width to up_y (24 bytes), entity_count (4), then the first
//     entity_count creature records; then each cell, row after row: its bytes before the items
//     (glyph to entity, 16), item_count (1), then the first item_count item records
//   the message history: its line count (4, at most MESSAGE_HISTORY), then each line, oldest
//     first: its turn (4), then its text and a zero byte, MESSAGE_LENGTH bytes at most
// What a save leaves out (the records past each count) reads back as zeros.
//
// Version 1, the one before, is read too, with an empty history: the same header with the
// size of the whole record at 12-15, and the whole record compressed; and the record of the
// version before the kills by kind, which ends where they begin (with no kills told apart).
// The header's and the history's numbers are little-endian, as are the record's on every
// machine the game is built for. A file is accepted only when every field is as written here
// (each count within its table), the compressed contents fill the rest of the file and inflate
// to exactly their size, which they fill, the record passes check_record, and every line of
// the history holds no line break (the one byte the log cannot draw) and came at a turn not
// beyond the game's.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "core/atomic_file.h"
#include "game/message_log.h"

enum {
    SAVE_FORMAT_VERSION = 2,
    SAVE_FIRST_FORMAT_VERSION = 1, // the oldest version still read
    SAVE_HEADER_SIZE = 28,
    SAVE_PROBLEM_SIZE = FILE_PROBLEM_SIZE, // room for any reason below
};

struct game;

// A message history as a save holds it: `count` lines, oldest first.
struct saved_history {
    int32_t count;
    uint32_t turn[MESSAGE_HISTORY];
    char text[MESSAGE_HISTORY][MESSAGE_LENGTH];
};

// The save of record `g`, with the message log's history, resumed in `mode`, in a static
// buffer that the next call reuses. A quit question is saved as play. Sets *size; null only
// when zlib fails (then `why`).
const unsigned char *encode_save(const struct game *g, int32_t mode, size_t *size, char *why);

// Checks and inflates a save into *out, a scratch record, its mode into *mode and, when asked,
// its history into *history (empty for version 1). Returns 1 when everything holds; else 0,
// with the first fault in `why` (SAVE_PROBLEM_SIZE bytes) and *out and *history in any state.
int decode_save(const void *data, size_t size, struct game *out, int32_t *mode, char *why,
                struct saved_history *history = nullptr);

// The contents of a save of `g` with the log's history (the format above, uncompressed), into
// `out` of save_contents_capacity() bytes: their size. What a replay's snapshot keeps.
size_t save_contents_capacity(void);
size_t pack_save_contents(const struct game *g, unsigned char *out);
// Those contents read back into *out and *history: 1, or 0 with the fault in `why`.
int unpack_save_contents(const unsigned char *contents, size_t size, struct game *out,
                         struct saved_history *history, char *why);

// Clears in `g` what a save leaves out: the item records past each cell's count and the
// creature records past each level's count. A record read back is the record saved, cleared so.
void clear_unsaved_records(struct game *g);

// Whether a game in this interface mode is worth keeping: not the name entry (nothing played
// yet) and not the game-over notice (a dead hero stays dead).
bool mode_is_kept(int32_t mode);

// Why a game in `mode`, its record found sound by check_record, would be refused when read
// back: a dead hero, a mode not kept, a name of more than letters; or null. The quit question
// counts as play, as it is saved.
const char *kept_game_fault(const struct game *g, int32_t mode);

// The game, ui_mode and the message history, written over `path` atomically. Returns 1, or 0
// with the reason; a game that would be refused when read back (check_record, kept_game_fault,
// the history's checks) is not written, and a failed write leaves the old file as it was.
// `before_rename` is called once the new file is written and synced, just before it replaces
// the old one (write_file_atomically).
int write_save(const char *path, char *why, void (*before_rename)(void) = nullptr);

// The halves of write_save, for a write on another thread. prepare_save checks the game,
// ui_mode and the history as write_save does and packs them (1, or 0 with the reason); pack_save
// only packs them, as they stand, and leaves the checks to check_packed_save, which reads what
// was packed last back into *out as a load would and checks it the same way (1, or 0 with the
// reason, and *out in any state). write_prepared_save compresses what was packed last and writes
// it over `path` atomically. The last two touch nothing of the game's and may run on another
// thread while the game goes on; no second save is packed before they have returned.
int prepare_save(char *why);
void pack_save(void);
int check_packed_save(struct game *out, char *why);
int write_prepared_save(const char *path, char *why, void (*before_rename)(void) = nullptr);

// How a load went:
//   SAVE_MISSING     no file at the path
//   SAVE_LOADED      the game and ui_mode are the file's
//   SAVE_BROKEN      the file was read, but its bytes are no sound save (also a file larger
//                    than any save)
//   SAVE_UNREADABLE  something is there, but it cannot be read: no permission, a folder, a
//                    FIFO or device, an input/output error; its bytes are unknown
enum load_result { SAVE_MISSING, SAVE_LOADED, SAVE_BROKEN, SAVE_UNREADABLE };
// Reads the save at `path` into a scratch record and, only when every check passes, into the
// game, ui_mode and the message history (emptied for a version 1 save). Any other result leaves
// all three untouched and says why.
enum load_result load_save(const char *path, char *why);

// The hero's name in the save at `path`, when it holds a sound game; else 0 and why.
int saved_hero_name(const char *path, char *name, size_t name_size, char *why);
