// The saved game's format: a header, then the game record compressed with zlib.
//
//   bytes  field
//   0-7    magic "ASHMOORS"
//   8-11   format version
//   12-15  size of the record in bytes, uncompressed
//   16-19  interface mode to resume in
//   20-23  size of the compressed record that follows
//   24-27  CRC-32 of bytes 0-23 and of the compressed record
//   28-    the record, compressed with compress2
//
// Numbers are little-endian. The record of the version before the kills by kind, which ends where
// they begin, is read too (with no kills told apart). A file is accepted only when every field is
// as written here, the compressed record fills the rest of the file, it inflates to exactly its
// size, and the record passes check_record.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "core/atomic_file.h"

enum {
    SAVE_FORMAT_VERSION = 1,
    SAVE_HEADER_SIZE = 28,
    SAVE_PROBLEM_SIZE = FILE_PROBLEM_SIZE, // room for any reason below
};

struct game;

// The save of record `g` resumed in `mode`, in a static buffer that the next call reuses.
// A quit question is saved as play. Sets *size; null only when zlib fails (then `why`).
const unsigned char *encode_save(const struct game *g, int32_t mode, size_t *size, char *why);

// Checks and inflates a save into *out, a scratch record, and its mode into *mode. Returns 1
// when everything holds; else 0, with the first fault in `why` (SAVE_PROBLEM_SIZE bytes) and
// *out in any state.
int decode_save(const void *data, size_t size, struct game *out, int32_t *mode, char *why);

// Whether a game in this interface mode is worth keeping: not the name entry (nothing played
// yet) and not the game-over notice (a dead hero stays dead).
bool mode_is_kept(int32_t mode);

// Why a game in `mode`, its record found sound by check_record, would be refused when read
// back: a dead hero, a mode not kept, a name of more than letters; or null. The quit question
// counts as play, as it is saved.
const char *kept_game_fault(const struct game *g, int32_t mode);

// The game and ui_mode, written over `path` atomically. Returns 1, or 0 with the reason; a
// game that would be refused when read back (check_record, kept_game_fault) is not written,
// and a failed write leaves the old file as it was.
int write_save(const char *path, char *why);

// How a load went:
//   SAVE_MISSING     no file at the path
//   SAVE_LOADED      the game and ui_mode are the file's
//   SAVE_BROKEN      the file was read, but its bytes are no sound save (also a file larger
//                    than any save)
//   SAVE_UNREADABLE  something is there, but it cannot be read: no permission, a folder, a
//                    FIFO or device, an input/output error; its bytes are unknown
enum load_result { SAVE_MISSING, SAVE_LOADED, SAVE_BROKEN, SAVE_UNREADABLE };
// Reads the save at `path` into a scratch record and, only when every check passes, into the
// game and ui_mode. Any other result leaves the game untouched and says why.
enum load_result load_save(const char *path, char *why);

// The hero's name in the save at `path`, when it holds a sound game; else 0 and why.
int saved_hero_name(const char *path, char *name, size_t name_size, char *why);
