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
#include "game/message_log.h"

static const char save_magic[8] = {'A', 'S', 'H', 'M', 'O', 'O', 'R', 'S'};

enum : size_t {
    RECORD_SIZE = sizeof(struct game),
    // The record of the version before the kills by kind, read as the first bytes of today's.
    RECORD_WITHOUT_KINDS_SIZE = offsetof(struct game, slain_by_kind),
    // The parts of the record a save holds whole, and the parts of each level and cell.
    LEVELS_AT = offsetof(struct game, levels),
    LEVELS_END = LEVELS_AT + sizeof(((struct game *)nullptr)->levels),
    LEVEL_NUMBERS_SIZE = offsetof(struct level, entities) - offsetof(struct level, width),
    CELL_HEAD_SIZE = offsetof(struct cell, items),
    LEVEL_CAPACITY =
        LEVEL_NUMBERS_SIZE + sizeof(int32_t) + ENTITY_CAPACITY * sizeof(struct entity) +
        MAP_WIDTH * MAP_HEIGHT * (CELL_HEAD_SIZE + 1 + CELL_ITEM_CAPACITY * sizeof(struct item)),
    HISTORY_CAPACITY = 4 + MESSAGE_HISTORY * (4 + MESSAGE_LENGTH),
    // The largest contents: every slot of every table live, and a full history.
    CONTENTS_CAPACITY =
        RECORD_SIZE - (LEVELS_END - LEVELS_AT) + LEVEL_COUNT * LEVEL_CAPACITY + HISTORY_CAPACITY,
    LARGEST_INFLATED = CONTENTS_CAPACITY > RECORD_SIZE ? CONTENTS_CAPACITY : RECORD_SIZE,
    // zlib's compressBound for the largest contents, as a constant: the largest file a save can be.
    PAYLOAD_CAPACITY = LARGEST_INFLATED + (LARGEST_INFLATED >> 12) + (LARGEST_INFLATED >> 14) +
                       (LARGEST_INFLATED >> 25) + 13,
    FILE_CAPACITY = SAVE_HEADER_SIZE + PAYLOAD_CAPACITY,
};
static_assert(offsetof(struct cell, entity) + sizeof(int32_t) == CELL_HEAD_SIZE,
              "a cell's head ends with its entity");
static_assert(offsetof(struct level, entity_count) ==
                  offsetof(struct level, entities) + sizeof(((struct level *)nullptr)->entities),
              "entity_count follows the entity table");

// Where the header's fields start.
enum { AT_VERSION = 8, AT_RECORD_SIZE = 12, AT_MODE = 16, AT_PAYLOAD_SIZE = 20, AT_CHECKSUM = 24 };

static unsigned char file_bytes[FILE_CAPACITY];   // the encoded save, or a file read back
static unsigned char contents[CONTENTS_CAPACITY]; // a save's contents, uncompressed
// A save prepared by prepare_save, and its file once sealed: apart from the buffers above, so
// that a write on another thread shares nothing with a load.
static unsigned char prepared[CONTENTS_CAPACITY];
static size_t prepared_size;
static int32_t prepared_mode;
static unsigned char prepared_file[FILE_CAPACITY];
static struct game scratch;                  // a record read back, until it is found sound
static struct saved_history scratch_history; // its history, likewise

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

static unsigned char *put_bytes(unsigned char *at, const void *bytes, size_t n) {
    memcpy(at, bytes, n);
    return at + n;
}

// How many of a table's `capacity` records a count outside it copies: none below, all above.
static size_t records_copied(int32_t count, int capacity) {
    return count < 0 ? 0 : count > capacity ? (size_t)capacity : (size_t)count;
}

// The contents of a save of `g` with the log's history, into `out`; returns their size. A count
// out of its table's range is written as it is, with the records the table holds, and refused
// when read.
static size_t pack_contents(const struct game *g, unsigned char *out) {
    const unsigned char *record = (const unsigned char *)g;
    unsigned char *at = put_bytes(out, record, LEVELS_AT);
    at = put_bytes(at, record + LEVELS_END, RECORD_SIZE - LEVELS_END);
    for (const struct level &level : g->levels) {
        at = put_bytes(at, &level.width, LEVEL_NUMBERS_SIZE);
        at = put_bytes(at, &level.entity_count, sizeof level.entity_count);
        at = put_bytes(at, level.entities,
                       records_copied(level.entity_count, ENTITY_CAPACITY) * sizeof(struct entity));
        for (const struct cell &c : level.cells) {
            at = put_bytes(at, &c, CELL_HEAD_SIZE);
            at = put_bytes(at, &c.item_count, 1);
            at = put_bytes(at, c.items,
                           records_copied(c.item_count, CELL_ITEM_CAPACITY) * sizeof(struct item));
        }
    }
    const int lines = message_history_count();
    put_u32(at, (uint32_t)lines);
    at += 4;
    for (int k = 0; k < lines; k++) {
        uint32_t turn;
        const char *text = message_history(k, &turn);
        put_u32(at, turn);
        at = put_bytes(at + 4, text, strnlen(text, MESSAGE_LENGTH - 1) + 1);
    }
    return (size_t)(at - out);
}

// The file of contents `packed` in `mode` into `file`, FILE_CAPACITY bytes; its size, or 0
// when zlib fails (then `why`).
static size_t seal(const unsigned char *packed, size_t packed_size, int32_t mode,
                   unsigned char *file, char *why) {
    unsigned char *payload = file + SAVE_HEADER_SIZE;
    uLongf payload_size = PAYLOAD_CAPACITY;
    int z = compress2(payload, &payload_size, packed, packed_size, Z_BEST_SPEED);
    if (z != Z_OK) {
        snprintf(why, SAVE_PROBLEM_SIZE, "zlib could not compress the game: %s", zError(z));
        return 0;
    }
    memcpy(file, save_magic, sizeof save_magic);
    put_u32(file + AT_VERSION, SAVE_FORMAT_VERSION);
    put_u32(file + AT_RECORD_SIZE, (uint32_t)packed_size);
    put_u32(file + AT_MODE, (uint32_t)mode);
    put_u32(file + AT_PAYLOAD_SIZE, (uint32_t)payload_size);
    put_u32(file + AT_CHECKSUM, checksum_of(file, payload, payload_size));
    return SAVE_HEADER_SIZE + payload_size;
}

const unsigned char *encode_save(const struct game *g, int32_t mode, size_t *size, char *why) {
    const size_t packed_size = pack_contents(g, contents);
    *size = seal(contents, packed_size, saved_mode(mode), file_bytes, why);
    return *size ? file_bytes : nullptr;
}

void clear_unsaved_records(struct game *g) {
    for (struct level &level : g->levels) {
        const size_t live = records_copied(level.entity_count, ENTITY_CAPACITY);
        memset(&level.entities[live], 0, (ENTITY_CAPACITY - live) * sizeof(struct entity));
        for (struct cell &c : level.cells) {
            const size_t count = records_copied(c.item_count, CELL_ITEM_CAPACITY);
            memset(&c.items[count], 0, (CELL_ITEM_CAPACITY - count) * sizeof(struct item));
            const size_t after_count = offsetof(struct cell, item_count) + 1;
            memset((unsigned char *)&c + after_count, 0, sizeof c - after_count);
        }
    }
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

// Why a history line, `text` logged at `turn`, is no line the log keeps in a game at turn
// `game_turn`; or null. The drawing shows every byte as its glyph but the line break.
static const char *history_line_fault(const char *text, uint32_t turn, uint32_t game_turn) {
    if (turn > game_turn) return "came at a turn after the game's";
    if (strchr(text, '\n')) return "holds a line break";
    return nullptr;
}

// Takes `n` bytes of the contents at *at into `to`; 0 when fewer are left.
static int take(const unsigned char **at, const unsigned char *end, void *to, size_t n) {
    if ((size_t)(end - *at) < n) return 0;
    memcpy(to, *at, n);
    *at += n;
    return 1;
}

// Reads the contents of a version 2 save into the record *out and the history *history.
static int unpack_contents(const unsigned char *at, size_t size, struct game *out,
                           struct saved_history *history, char *why) {
    const unsigned char *end = at + size;
    const char *short_of = "its contents end inside %s";
    memset(out, 0, sizeof *out);
    unsigned char *record = (unsigned char *)out;
    if (!take(&at, end, record, LEVELS_AT) ||
        !take(&at, end, record + LEVELS_END, RECORD_SIZE - LEVELS_END))
        return refuse(why, short_of, "the game record");
    for (int l = 0; l < LEVEL_COUNT; l++) {
        struct level *level = &out->levels[l];
        if (!take(&at, end, &level->width, LEVEL_NUMBERS_SIZE) ||
            !take(&at, end, &level->entity_count, sizeof level->entity_count))
            return refuse(why, short_of, "a level's numbers");
        if (level->entity_count < 0 || level->entity_count > ENTITY_CAPACITY)
            return refuse(why, "level %d holds %d creature records, not 0 to %d", l,
                          level->entity_count, ENTITY_CAPACITY);
        if (!take(&at, end, level->entities, (size_t)level->entity_count * sizeof(struct entity)))
            return refuse(why, short_of, "the creature records");
        for (int i = 0; i < MAP_WIDTH * MAP_HEIGHT; i++) {
            struct cell *c = &level->cells[i];
            if (!take(&at, end, c, CELL_HEAD_SIZE) || !take(&at, end, &c->item_count, 1))
                return refuse(why, short_of, "a cell");
            if (c->item_count < 0 || c->item_count > CELL_ITEM_CAPACITY)
                return refuse(why, "cell (%d, %d) of level %d holds %d items, not 0 to %d",
                              i % MAP_WIDTH, i / MAP_WIDTH, l, c->item_count, CELL_ITEM_CAPACITY);
            if (!take(&at, end, c->items, (size_t)c->item_count * sizeof(struct item)))
                return refuse(why, short_of, "a cell's items");
        }
    }
    unsigned char number[4];
    if (!take(&at, end, number, 4)) return refuse(why, short_of, "the message history");
    const uint32_t lines = get_u32(number);
    if (lines > MESSAGE_HISTORY)
        return refuse(why, "its message history holds %u lines, more than %d", lines,
                      MESSAGE_HISTORY);
    history->count = (int32_t)lines;
    for (uint32_t k = 0; k < lines; k++) {
        if (!take(&at, end, number, 4)) return refuse(why, short_of, "the message history");
        history->turn[k] = get_u32(number);
        const size_t left = (size_t)(end - at);
        const unsigned char *zero = (const unsigned char *)memchr(at, 0, left);
        if (!zero || zero - at >= MESSAGE_LENGTH)
            return refuse(why, "line %u of its message history %s", k + 1,
                          zero ? "is longer than a line of the log" : "has no end");
        memcpy(history->text[k], at, (size_t)(zero - at) + 1);
        at = zero + 1;
    }
    if (at != end)
        return refuse(why, "%zu bytes follow the end of its message history", (size_t)(end - at));
    return 1;
}

int decode_save(const void *data, size_t size, struct game *out, int32_t *mode, char *why,
                struct saved_history *history) {
    const unsigned char *bytes = (const unsigned char *)data;
    if (size < SAVE_HEADER_SIZE)
        return refuse(why, "it is %zu bytes long, shorter than the header", size);
    if (memcmp(bytes, save_magic, sizeof save_magic) != 0)
        return refuse(why, "it is no saved game of Curse of Ash Moors");
    const uint32_t version = get_u32(bytes + AT_VERSION);
    if (version != SAVE_FORMAT_VERSION && version != SAVE_FIRST_FORMAT_VERSION)
        return refuse(why, "it is of format version %u, and this program reads versions %d to %d",
                      version, SAVE_FIRST_FORMAT_VERSION, SAVE_FORMAT_VERSION);
    const uint32_t inflated_size = get_u32(bytes + AT_RECORD_SIZE);
    if (version == SAVE_FIRST_FORMAT_VERSION && inflated_size != RECORD_SIZE &&
        inflated_size != RECORD_WITHOUT_KINDS_SIZE)
        return refuse(why, "its game record is %u bytes, and this program's is %zu", inflated_size,
                      (size_t)RECORD_SIZE);
    if (version == SAVE_FORMAT_VERSION && inflated_size > CONTENTS_CAPACITY)
        return refuse(why, "its contents are %u bytes, more than any game's %zu", inflated_size,
                      (size_t)CONTENTS_CAPACITY);
    const uint32_t payload_size = get_u32(bytes + AT_PAYLOAD_SIZE);
    if (payload_size != size - SAVE_HEADER_SIZE)
        return refuse(why, "it says %u bytes follow its header, but %zu do", payload_size,
                      size - SAVE_HEADER_SIZE);
    const unsigned char *payload = bytes + SAVE_HEADER_SIZE;
    if (get_u32(bytes + AT_CHECKSUM) != checksum_of(bytes, payload, payload_size))
        return refuse(why, "its checksum does not match its contents");
    // Version 1 inflates straight into the record; version 2 into its contents, read after.
    unsigned char *inflate_to = contents;
    if (version == SAVE_FIRST_FORMAT_VERSION) {
        memset(out->slain_by_kind, 0, sizeof out->slain_by_kind);
        inflate_to = (unsigned char *)out;
    }
    uLongf inflated = inflated_size;
    uLong consumed = payload_size;
    int z = uncompress2(inflate_to, &inflated, payload, &consumed);
    if (z != Z_OK) return refuse(why, "its record does not decompress: %s", zError(z));
    if (consumed != payload_size)
        return refuse(why, "%lu bytes follow the end of its compressed record",
                      (unsigned long)(payload_size - consumed));
    if (inflated != inflated_size)
        return refuse(why, "its record decompresses to %lu bytes, not %u", (unsigned long)inflated,
                      inflated_size);
    struct saved_history *lines = history ? history : &scratch_history;
    lines->count = 0;
    if (version == SAVE_FORMAT_VERSION && !unpack_contents(contents, inflated, out, lines, why))
        return 0;
    if (const char *fault = check_record(out))
        return refuse(why, "its record is unsound: %s", fault);
    for (int k = 0; k < lines->count; k++)
        if (const char *fault = history_line_fault(lines->text[k], lines->turn[k], out->turn))
            return refuse(why, "line %d of its message history %s", k + 1, fault);
    *mode = (int32_t)get_u32(bytes + AT_MODE);
    if (const char *fault = saved_game_fault(out, *mode)) return refuse(why, "%s", fault);
    return 1;
}

const char *kept_game_fault(const struct game *g, int32_t mode) {
    return saved_game_fault(g, saved_mode(mode));
}

// Why a game `g` in the saved mode `mode` with the history given line by line would be refused
// when read back, beyond what unpack_contents refuses; 0 and the reason in `why`, or 1.
static int refuse_unsound(const struct game *g, int32_t mode, int lines,
                          const char *(*line)(int k, uint32_t *turn), char *why) {
    const char *fault = check_record(g);
    if (!fault) fault = saved_game_fault(g, mode);
    if (fault) return refuse(why, "the game is unsound: %s; the last save is kept", fault);
    for (int k = 0; k < lines; k++) {
        uint32_t turn;
        const char *text = line(k, &turn);
        if (const char *fault = history_line_fault(text, turn, g->turn))
            return refuse(why,
                          "the game is unsound: line %d of the message history %s; the last "
                          "save is kept",
                          k + 1, fault);
    }
    return 1;
}

void pack_save(void) {
    prepared_size = pack_contents(game_state(), prepared);
    prepared_mode = saved_mode(ui_mode);
}

// A game the next start would refuse is not prepared: the save it would replace is kept.
int prepare_save(char *why) {
    if (!refuse_unsound(game_state(), saved_mode(ui_mode), message_history_count(), message_history,
                        why))
        return 0;
    pack_save();
    return 1;
}

static struct saved_history packed_history; // read back by check_packed_save, on its thread

static const char *packed_line(int k, uint32_t *turn) {
    *turn = packed_history.turn[k];
    return packed_history.text[k];
}

int check_packed_save(struct game *out, char *why) {
    char fault[SAVE_PROBLEM_SIZE];
    if (!unpack_contents(prepared, prepared_size, out, &packed_history, fault))
        return refuse(why, "the game is unsound: %.*s; the last save is kept",
                      SAVE_PROBLEM_SIZE - 64, fault);
    return refuse_unsound(out, prepared_mode, packed_history.count, packed_line, why);
}

int write_prepared_save(const char *path, char *why, void (*before_rename)(void)) {
    const size_t size = seal(prepared, prepared_size, prepared_mode, prepared_file, why);
    if (!size) return 0;
    return write_file_atomically(path, prepared_file, size, why, before_rename);
}

size_t save_contents_capacity(void) {
    return CONTENTS_CAPACITY;
}

size_t pack_save_contents(const struct game *g, unsigned char *out) {
    return pack_contents(g, out);
}

int unpack_save_contents(const unsigned char *contents, size_t size, struct game *out,
                         struct saved_history *history, char *why) {
    return unpack_contents(contents, size, out, history, why);
}

int write_save(const char *path, char *why, void (*before_rename)(void)) {
    return prepare_save(why) && write_prepared_save(path, why, before_rename);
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
    if (!decode_save(file_bytes, (size_t)size, &scratch, mode, fault, &scratch_history)) {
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
    clear_message_history();
    for (int k = 0; k < scratch_history.count; k++)
        restore_message_history(scratch_history.text[k], scratch_history.turn[k]);
    return SAVE_LOADED;
}

int saved_hero_name(const char *path, char *name, size_t name_size, char *why) {
    int32_t mode;
    if (read_save(path, &mode, why) != SAVE_LOADED) return 0;
    snprintf(name, name_size, "%s", scratch.player_name);
    return 1;
}
