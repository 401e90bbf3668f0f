#include "game/save.h"

#include <ctype.h>
#include <errno.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>
#include <zlib.h>

#include "game/game_state.h"
#include "game/invariants.h"
#include "game/little_endian.h"

static const char save_magic[8] = {'A', 'S', 'H', 'M', 'O', 'O', 'R', 'S'};

enum : size_t {
    RECORD_SIZE = sizeof(struct game),
    // The record of the version before the kills by kind, read as the first bytes of today's.
    RECORD_WITHOUT_KINDS_SIZE = offsetof(struct game, slain_by_kind),
    // zlib's compressBound for the record, as a constant: the largest file a save can be.
    PAYLOAD_CAPACITY =
        RECORD_SIZE + (RECORD_SIZE >> 12) + (RECORD_SIZE >> 14) + (RECORD_SIZE >> 25) + 13,
    FILE_CAPACITY = SAVE_HEADER_SIZE + PAYLOAD_CAPACITY,
};

// Where the header's fields start.
enum { AT_VERSION = 8, AT_RECORD_SIZE = 12, AT_MODE = 16, AT_PAYLOAD_SIZE = 20, AT_CHECKSUM = 24 };

static unsigned char file_bytes[FILE_CAPACITY]; // the encoded save, or a file read back
static struct game scratch;                     // a record read back, until it is found sound

static uint32_t checksum_of(const unsigned char *header, const unsigned char *payload,
                            size_t payload_size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, header, AT_CHECKSUM);
    crc = crc32(crc, payload, (uInt)payload_size);
    return (uint32_t)crc;
}

bool mode_is_kept(int32_t mode) {
    switch (mode) {
    case UI_PLAY:
    case UI_QUIT_CONFIRM:
    case UI_PICKUP:
    case UI_DROP:
    case UI_INVENTORY:
    case UI_BOSS_SLAIN:
    case UI_VICTORY:
        return true;
    default:
        return false;
    }
}

// The quit question is saved as play.
static int32_t saved_mode(int32_t mode) {
    return mode == UI_QUIT_CONFIRM ? UI_PLAY : mode;
}

const unsigned char *encode_save(const struct game *g, int32_t mode, size_t *size, char *why) {
    mode = saved_mode(mode);
    unsigned char *payload = file_bytes + SAVE_HEADER_SIZE;
    uLongf payload_size = PAYLOAD_CAPACITY;
    // The fastest level: the record is mostly empty item slots, which any level squeezes.
    int z = compress2(payload, &payload_size, (const Bytef *)g, RECORD_SIZE, Z_BEST_SPEED);
    if (z != Z_OK) {
        snprintf(why, SAVE_PROBLEM_SIZE, "zlib could not compress the game: %s", zError(z));
        return nullptr;
    }
    memcpy(file_bytes, save_magic, sizeof save_magic);
    put_u32(file_bytes + AT_VERSION, SAVE_FORMAT_VERSION);
    put_u32(file_bytes + AT_RECORD_SIZE, (uint32_t)RECORD_SIZE);
    put_u32(file_bytes + AT_MODE, (uint32_t)mode);
    put_u32(file_bytes + AT_PAYLOAD_SIZE, (uint32_t)payload_size);
    put_u32(file_bytes + AT_CHECKSUM, checksum_of(file_bytes, payload, payload_size));
    *size = SAVE_HEADER_SIZE + payload_size;
    return file_bytes;
}

static int refuse(char *why, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
static int refuse(char *why, const char *fmt, ...) {
    va_list args;
    va_start(args, fmt);
    vsnprintf(why, SAVE_PROBLEM_SIZE, fmt, args);
    va_end(args);
    return 0;
}

// What a saved game must be beyond a sound record: a hero alive, in a mode worth keeping,
// named with letters only.
static const char *saved_game_fault(const struct game *g, int32_t mode) {
    if (!mode_is_kept(mode) || mode == UI_QUIT_CONFIRM)
        return "the interface mode is not one a game is saved in";
    if (g->hp <= 0) return "the hero is dead";
    for (const char *c = g->player_name; *c; c++)
        if (!isalpha((unsigned char)*c)) return "the hero's name holds more than letters";
    return nullptr;
}

int decode_save(const void *data, size_t size, struct game *out, int32_t *mode, char *why) {
    const unsigned char *bytes = (const unsigned char *)data;
    if (size < SAVE_HEADER_SIZE)
        return refuse(why, "it is %zu bytes long, shorter than the header", size);
    if (memcmp(bytes, save_magic, sizeof save_magic) != 0)
        return refuse(why, "it is no saved game of Curse of Ash Moors");
    const uint32_t version = get_u32(bytes + AT_VERSION);
    if (version != SAVE_FORMAT_VERSION)
        return refuse(why, "it is of format version %u, and this program reads version %d", version,
                      SAVE_FORMAT_VERSION);
    const uint32_t record_size = get_u32(bytes + AT_RECORD_SIZE);
    if (record_size != RECORD_SIZE && record_size != RECORD_WITHOUT_KINDS_SIZE)
        return refuse(why, "its game record is %u bytes, and this program's is %zu", record_size,
                      (size_t)RECORD_SIZE);
    const uint32_t payload_size = get_u32(bytes + AT_PAYLOAD_SIZE);
    if (payload_size != size - SAVE_HEADER_SIZE)
        return refuse(why, "it says %u bytes follow its header, but %zu do", payload_size,
                      size - SAVE_HEADER_SIZE);
    const unsigned char *payload = bytes + SAVE_HEADER_SIZE;
    if (get_u32(bytes + AT_CHECKSUM) != checksum_of(bytes, payload, payload_size))
        return refuse(why, "its checksum does not match its contents");
    memset(out->slain_by_kind, 0, sizeof out->slain_by_kind);
    uLongf inflated = record_size;
    uLong consumed = payload_size;
    int z = uncompress2((Bytef *)out, &inflated, payload, &consumed);
    if (z != Z_OK) return refuse(why, "its record does not decompress: %s", zError(z));
    if (consumed != payload_size)
        return refuse(why, "%lu bytes follow the end of its compressed record",
                      (unsigned long)(payload_size - consumed));
    if (inflated != record_size)
        return refuse(why, "its record decompresses to %lu bytes, not %u", (unsigned long)inflated,
                      record_size);
    if (const char *fault = check_record(out))
        return refuse(why, "its record is unsound: %s", fault);
    *mode = (int32_t)get_u32(bytes + AT_MODE);
    if (const char *fault = saved_game_fault(out, *mode)) return refuse(why, "%s", fault);
    return 1;
}

const char *kept_game_fault(const struct game *g, int32_t mode) {
    return saved_game_fault(g, saved_mode(mode));
}

// A game the next start would refuse is not written: the save it would replace is kept.
int write_save(const char *path, char *why) {
    const char *fault = check_record(game_state());
    if (!fault) fault = kept_game_fault(game_state(), ui_mode);
    if (fault) return refuse(why, "the game is unsound: %s; the last save is kept", fault);
    size_t size;
    const unsigned char *bytes = encode_save(game_state(), ui_mode, &size, why);
    if (!bytes) return 0;
    return write_file_atomically(path, bytes, size, why);
}

// Reads and checks the file into the scratch record; the result says how it went.
static enum load_result read_save(const char *path, int32_t *mode, char *why) {
    char problem[FILE_PROBLEM_SIZE];
    long size = read_whole_file(path, file_bytes, sizeof file_bytes, problem);
    if (size < 0) {
        const int error = errno;
        snprintf(why, SAVE_PROBLEM_SIZE, "%s", problem);
        if (error == ENOENT) return SAVE_MISSING;
        if (error == EFBIG) return SAVE_BROKEN; // larger than any save
        return SAVE_UNREADABLE;
    }
    char fault[SAVE_PROBLEM_SIZE];
    if (!decode_save(file_bytes, (size_t)size, &scratch, mode, fault)) {
        snprintf(why, SAVE_PROBLEM_SIZE, "%s", fault);
        return SAVE_BROKEN;
    }
    return SAVE_LOADED;
}

enum load_result load_save(const char *path, char *why) {
    int32_t mode;
    enum load_result result = read_save(path, &mode, why);
    if (result != SAVE_LOADED) return result;
    memcpy(game_state(), &scratch, sizeof scratch);
    ui_mode = mode;
    return SAVE_LOADED;
}

int saved_hero_name(const char *path, char *name, size_t name_size, char *why) {
    int32_t mode;
    if (read_save(path, &mode, why) != SAVE_LOADED) return 0;
    snprintf(name, name_size, "%s", scratch.player_name);
    return 1;
}
