/*
 * Turns a game's recording into bytes and back, and reduces the game record to a 32-bit digest.
 * The checks form a chain: encoding the header gives the first, and each entry takes the check
 * before it and returns its own, so a reader must walk the entries in the order they were written.
 * Reading stops at the first fault it reports and puts the reason in the caller's buffer.
 * Describing or reading a header reseeds rand and draws from it, so the caller must seed again
 * before play goes on.
 */
#include "game/recording.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <zlib.h>

#include "core/system.h"
#include "game/game_state.h"
#include "game/little_endian.h"

static const char recording_magic[8] = {'A', 'S', 'H', 'R', 'E', 'C', 'R', 'D'};

// Where the header's fields start.
enum { AT_VERSION = 8, AT_SEED = 12, AT_SOURCE = 16, AT_DRAWS = 32, AT_HEADER_CHECK = 48 };
// Where an entry's fields start.
enum {
    AT_TYPE = 0,
    AT_TARGET = 1,
    AT_KIND = 2,
    AT_DX = 3,
    AT_DY = 4,
    AT_SLOT = 5,
    AT_LETTER = 6,
    AT_ZERO = 7,
    AT_VALUE = 8,
    AT_DIGEST = 12,
    AT_CHECK = 16
};

static int refuse(char *why, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
// Returns 0 so that a caller can refuse in a single return statement. `why` must have room for
// RECORDING_PROBLEM_SIZE bytes; a longer reason is cut.
static int refuse(char *why, const char *fmt, ...) {
    va_list args;
    va_start(args, fmt);
    vsnprintf(why, RECORDING_PROBLEM_SIZE, fmt, args);
    va_end(args);
    return 0;
}

const char *random_source(void) {
    return random_stream_name();
}

void describe_recording_start(uint32_t seed, struct recording_header *out) {
    memset(out, 0, sizeof *out);
    out->seed = seed;
    snprintf(out->source, sizeof out->source, "%s", random_source());
    srand(seed);
    for (uint32_t &d : out->draws)
        d = (uint32_t)rand();
}

// Clearing the output first gives the bytes after a short source name a fixed value, which matters
// because the check covers them. At most 15 bytes of the name are copied, so its sixteenth byte
// stays zero.
uint32_t encode_recording_header(const struct recording_header *h, unsigned char *out) {
    memset(out, 0, RECORDING_HEADER_SIZE);
    memcpy(out, recording_magic, sizeof recording_magic);
    put_u32(out + AT_VERSION, RECORDING_FORMAT_VERSION);
    put_u32(out + AT_SEED, h->seed);
    memcpy(out + AT_SOURCE, h->source, strnlen(h->source, RANDOM_SOURCE_SIZE - 1));
    for (int k = 0; k < RANDOM_PROBE_DRAWS; k++)
        put_u32(out + AT_DRAWS + 4 * k, h->draws[k]);
    const uint32_t check = (uint32_t)crc32(crc32(0L, Z_NULL, 0), out, AT_HEADER_CHECK);
    put_u32(out + AT_HEADER_CHECK, check);
    return check;
}

uint32_t encode_recording_entry(const struct recording_entry *e, uint32_t previous_check,
                                unsigned char *out) {
    // Whatever a type does not use stays zero, and read_recording_entry refuses an entry whose
    // unused command bytes are not.
    memset(out, 0, RECORDING_ENTRY_SIZE);
    out[AT_TYPE] = (unsigned char)e->type;
    if (e->type == ENTRY_COMMAND) {
        out[AT_TARGET] = (unsigned char)e->target;
        out[AT_KIND] = (unsigned char)e->command.kind;
        // A step of -1 is stored as the byte 255; the reader casts it through int8_t to get -1
        // back.
        out[AT_DX] = (unsigned char)(int8_t)e->command.dx;
        out[AT_DY] = (unsigned char)(int8_t)e->command.dy;
        out[AT_SLOT] = (unsigned char)e->command.slot;
        out[AT_LETTER] = (unsigned char)e->command.letter;
    } else if (e->type == ENTRY_RESUMED) {
        // The mode and the outcome share the target's byte, so the type has to be known before
        // that byte can be read.
        out[AT_TARGET] = (unsigned char)e->mode;
    } else if (e->type == ENTRY_END) {
        out[AT_TARGET] = (unsigned char)(e->won != 0);
    }
    put_u32(out + AT_VALUE, e->value);
    put_u32(out + AT_DIGEST, e->digest);
    // Starting from the previous check instead of zero ties the entry to its place: the same 16
    // bytes after another entry give another check.
    const uint32_t check = (uint32_t)crc32(previous_check, out, AT_CHECK);
    put_u32(out + AT_CHECK, check);
    return check;
}

int read_recording_header(const unsigned char *data, size_t size, struct recording_header *h,
                          size_t *entries, char *why) {
    // The order of these tests matters: the size comes first because the others read header bytes,
    // and the version comes before the checksum so that a file of another version is reported as
    // that.
    if (size < RECORDING_HEADER_SIZE)
        return refuse(why, "it is %zu bytes long, shorter than a recording's header", size);
    if (memcmp(data, recording_magic, sizeof recording_magic) != 0)
        return refuse(why, "it is no recording of Curse of Ash Moors");
    const uint32_t version = get_u32(data + AT_VERSION);
    if (version != RECORDING_FORMAT_VERSION)
        return refuse(why, "it is of format version %u, and this program reads version %d", version,
                      RECORDING_FORMAT_VERSION);
    if (get_u32(data + AT_HEADER_CHECK) !=
        (uint32_t)crc32(crc32(0L, Z_NULL, 0), data, AT_HEADER_CHECK))
        return refuse(why, "its header's checksum does not match the header");
    memset(h, 0, sizeof *h);
    h->seed = get_u32(data + AT_SEED);
    h->check = get_u32(data + AT_HEADER_CHECK);
    // The struct was cleared and the last byte is not copied, so the name ends in a NUL whatever
    // the file holds.
    memcpy(h->source, data + AT_SOURCE, RANDOM_SOURCE_SIZE - 1);
    for (int k = 0; k < RANDOM_PROBE_DRAWS; k++)
        h->draws[k] = get_u32(data + AT_DRAWS + 4 * k);
    // The name is printed in the refusals below, so bytes outside printable ASCII become question
    // marks.
    for (char &c : h->source)
        if (c && (c < ' ' || c > '~')) c = '?';
    // A file of 112 bytes leaves 60 after the header, three entries; one of 115 bytes leaves 3
    // over and is refused.
    const size_t rest = size - RECORDING_HEADER_SIZE;
    if (rest % RECORDING_ENTRY_SIZE != 0)
        return refuse(why, "it ends inside an entry: %zu bytes follow its last whole entry",
                      rest % RECORDING_ENTRY_SIZE);
    *entries = rest / RECORDING_ENTRY_SIZE;
    // Draws from this program's rand with the file's seed, to compare with the draws the file
    // holds. By now *h and *entries are already set, so they hold values even when the header is
    // refused below.
    struct recording_header here;
    describe_recording_start(h->seed, &here);
    // Made by this C library, the numbers it holds are the seed's: another seed was put in.
    if (memcmp(here.draws, h->draws, sizeof here.draws) != 0 && strcmp(h->source, here.source) == 0)
        return refuse(why,
                      "its header does not match its seed: the first random numbers it holds are "
                      "not those that seed %u gives in %s, the C library it names",
                      h->seed, here.source);
    // The names differ here, so the generator is blamed and not the seed. Equal draws pass
    // whatever the source is called.
    if (memcmp(here.draws, h->draws, sizeof here.draws) != 0)
        return refuse(why,
                      "it was made where the random numbers differ: its game drew them from %s, "
                      "and the same seed gives other numbers in this program's %s",
                      h->source[0] ? h->source : "an unnamed C library", here.source);
    return 1;
}

// Relies on the order of the command kinds: one placed after COMMAND_ACKNOWLEDGE would be refused
// until this bound is moved.
static bool known_kind(int kind) {
    return kind > COMMAND_NONE && kind <= COMMAND_ACKNOWLEDGE;
}

// What is wrong with the fields of a command entry, or null.
static const char *command_fault(const unsigned char *at) {
    if (at[AT_TARGET] < TO_BOXES || at[AT_TARGET] > CLOSE_HELP) return "its command goes nowhere";
    const int kind = at[AT_KIND];
    const bool help = at[AT_TARGET] == OPEN_HELP || at[AT_TARGET] == CLOSE_HELP;
    // Opening or closing help carries no command, so its kind must be COMMAND_NONE; the other
    // targets need a real one.
    if (help ? kind != COMMAND_NONE : !known_kind(kind)) return "its command is of no known kind";
    const int8_t dx = (int8_t)at[AT_DX], dy = (int8_t)at[AT_DY];
    if (dx < -1 || dx > 1 || dy < -1 || dy > 1) return "its step is longer than one square";
    // Tests one direction only: a COMMAND_STEP with dx and dy both 0 passes.
    if ((dx || dy) && kind != COMMAND_STEP) return "it holds a step that is no step";
    if (at[AT_SLOT] >= INVENTORY_SLOTS) return "its slot is beyond the inventory";
    const char letter = (char)at[AT_LETTER];
    // The condition picks which test applies: a name letter must lie in 'a' to 'z', and the other
    // kinds must leave the byte zero.
    if (kind == COMMAND_NAME_LETTER ? letter < 'a' || letter > 'z' : letter != 0)
        return "its letter is no letter of a name";
    if (get_u32(at + AT_DIGEST) != 0) return "a command carries a digest";
    return nullptr;
}

// There is no size to check `index` against: it must be below the *entries that
// read_recording_header gave.
int read_recording_entry(const unsigned char *data, size_t index, uint32_t *check,
                         struct recording_entry *out, char *why) {
    const unsigned char *at = data + RECORDING_HEADER_SIZE + index * RECORDING_ENTRY_SIZE;
    if (get_u32(at + AT_CHECK) != (uint32_t)crc32(*check, at, AT_CHECK))
        return refuse(why, "entry %zu fails its check: it or one before it was changed", index);
    *check = get_u32(at + AT_CHECK);
    memset(out, 0, sizeof *out);
    out->type = at[AT_TYPE];
    out->value = get_u32(at + AT_VALUE);
    out->digest = get_u32(at + AT_DIGEST);
    const char *fault = nullptr;
    if (at[AT_ZERO] != 0) fault = "its spare byte is not zero";
    switch (out->type) {
    case ENTRY_COMMAND:
        if (!fault) fault = command_fault(at);
        out->target = at[AT_TARGET];
        out->command.kind = at[AT_KIND];
        out->command.dx = (int8_t)at[AT_DX];
        out->command.dy = (int8_t)at[AT_DY];
        out->command.slot = at[AT_SLOT];
        out->command.letter = (char)at[AT_LETTER];
        break;
    case ENTRY_RESUMED:
        out->mode = at[AT_TARGET];
        if (out->mode >= UI_MODE_COUNT) fault = "it resumes in no known mode";
        break;
    case ENTRY_END:
        out->won = at[AT_TARGET];
        if (out->won > 1) fault = "its outcome is neither a victory nor a death";
        break;
    case ENTRY_SAVED:
    case ENTRY_NEW_GAME:
        if (at[AT_TARGET] != 0) fault = "it holds a byte it has no use for";
        break;
    default:
        fault = "it is of no known type";
    }
    // Covers bytes 2 to 6, the command's own; byte 7 was tested above for every type.
    if (!fault && out->type != ENTRY_COMMAND)
        for (int k = AT_KIND; k < AT_ZERO; k++)
            if (at[k] != 0) fault = "it holds a command it has no use for";
    if (fault) return refuse(why, "entry %zu is unsound: %s", index, fault);
    return 1;
}

// The record's fields, one after another, into a CRC: gathered into a buffer and taken a
// buffer at a time, which gives the CRC of the whole series at a fraction of the calls.
enum { DIGEST_BUFFER_SIZE = 16384 };
// `crc` covers what has been flushed; the first `used` bytes of `buffer` are still waiting to go
// in.
struct digest {
    uLong crc;
    size_t used;
    unsigned char buffer[DIGEST_BUFFER_SIZE];
};

static void flush(struct digest *d) {
    d->crc = crc32(d->crc, d->buffer, (uInt)d->used);
    d->used = 0;
}

static void add_bytes(struct digest *d, const void *bytes, size_t n) {
    // Flushing before the large case keeps the order: waiting bytes must enter the CRC ahead of a
    // block that goes around the buffer. A block larger than the buffer makes this sum too large
    // as well, so nothing is waiting by then.
    if (d->used + n > sizeof d->buffer) flush(d);
    if (n > sizeof d->buffer) {
        d->crc = crc32(d->crc, (const Bytef *)bytes, (uInt)n);
        return;
    }
    memcpy(d->buffer + d->used, bytes, n);
    d->used += n;
}

// Eight bytes, least significant first, straight into the buffer.
static void add_number(struct digest *d, int64_t v) {
    // With 16380 bytes waiting, 8 more would make 16388, over 16384, so the buffer is flushed and
    // the number starts at 0. Each number is widened to 64 bits first, so -1 gives eight bytes of
    // 255 whatever the width of its field.
    if (d->used + 8 > sizeof d->buffer) flush(d);
    unsigned char *b = d->buffer + d->used;
    for (int k = 0; k < 8; k++)
        b[k] = (unsigned char)((uint64_t)v >> (8 * k));
    d->used += 8;
}

// The zero number marks the text's end, so "ab" then "c" differs from "a" then "bc". Bytes after
// the NUL are left out, since they may be remains of an earlier text.
static void add_text(struct digest *d, const char *text, size_t size) {
    add_bytes(d, text, strnlen(text, size));
    add_number(d, 0);
}

static void add_item(struct digest *d, const struct item *it) {
    add_number(d, it->kind);
    // An empty slot counts by its kind alone, so what its other fields still hold cannot make two
    // equal games differ.
    if (it->kind == ITEM_NONE) return;
    add_number(d, it->glyph);
    add_number(d, it->color);
    add_number(d, it->slot_class);
    add_text(d, it->name, sizeof it->name);
    add_text(d, it->special, sizeof it->special);
    add_number(d, it->damage);
    add_number(d, it->hp);
}

static void add_level(struct digest *d, const struct level *level) {
    add_number(d, level->width);
    add_number(d, level->height);
    add_number(d, level->down_x);
    add_number(d, level->down_y);
    add_number(d, level->up_x);
    add_number(d, level->up_y);
    for (const struct cell &c : level->cells) {
        add_number(d, c.glyph);
        add_number(d, c.color);
        add_number(d, c.flags);
        add_number(d, c.entity);
        // The clamp keeps the loop inside the array when the count is out of range. The count
        // itself goes in unclamped, so a wrong one still changes the digest.
        const int count = c.item_count < 0                         ? 0
                          : c.item_count > (int)CELL_ITEM_CAPACITY ? (int)CELL_ITEM_CAPACITY
                                                                   : (int)c.item_count;
        add_number(d, c.item_count);
        for (int k = 0; k < count; k++)
            add_item(d, &c.items[k]);
    }
    // Clamped for the same reason as the items; entities past the count are left out.
    const int live = level->entity_count < 0                 ? 0
                     : level->entity_count > ENTITY_CAPACITY ? ENTITY_CAPACITY
                                                             : level->entity_count;
    add_number(d, level->entity_count);
    for (int k = 0; k < live; k++) {
        const struct entity *e = &level->entities[k];
        add_number(d, e->id);
        add_number(d, e->x);
        add_number(d, e->y);
        add_number(d, e->hp);
        add_number(d, e->damage);
        add_number(d, e->glyph);
        add_number(d, e->color);
        add_number(d, e->kind);
        add_text(d, e->name, sizeof e->name);
    }
}

// The order and choice of fields are part of the recording format: adding, dropping or moving one
// changes the digests, and those in existing recordings would no longer match.
uint32_t game_digest(const struct game *g) {
    // Static keeps the 16 KB buffer off the stack, but it makes the function unfit for two threads
    // at once and means the state must be reset on each call.
    static struct digest d;
    d.crc = crc32(0L, Z_NULL, 0);
    d.used = 0;
    add_number(&d, g->turn);
    add_number(&d, g->player_x);
    add_number(&d, g->player_y);
    add_number(&d, g->max_hp);
    add_number(&d, g->hp);
    add_number(&d, g->sight_radius);
    for (const struct item &it : g->inventory)
        add_item(&d, &it);
    add_number(&d, g->equipped[SLOT_BODY]);
    add_number(&d, g->equipped[SLOT_WEAPON]);
    add_text(&d, g->player_name, sizeof g->player_name);
    add_number(&d, g->target);
    for (const struct level &level : g->levels)
        add_level(&d, &level);
    add_number(&d, g->current_level);
    add_number(&d, g->deepest_level);
    add_number(&d, g->creatures_slain); // not `recorded`: the session's, which a replay has not
    for (int32_t n : g->slain_by_kind)
        add_number(&d, n);
    // The last bytes are still in the buffer here; without this flush they would not count.
    flush(&d);
    return (uint32_t)d.crc;
}
