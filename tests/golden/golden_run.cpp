/*
 * Replays games from fixed seeds, played by the quest driver alone or mixed with random events,
 * and calls the caller's check at set points along the way. Each game seeds rand, starts over with
 * new_game and counts its keys; passed_mark or an ending then leads to check_at, and a false
 * answer there ends the whole run. record_hash stands apart from the playing: it reduces the
 * current global game to one CRC, which suits a check called at such a point. The games share the
 * global game state, ui_mode and quit_requested, so they can only run one after another. The
 * private data folder has to be entered before the first game and left after the last.
 */
#include "golden_run.h"

#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <zlib.h>

#include "../quest/play_driver.h"
#include "../soak/random_events.h"
#include "game/message_log.h"
#include "play/history.h"
#include "play/modes.h"
#include "ui/views/history_box.h"

namespace {

const long QUEST_KEY_LIMIT = 60000; // a quest game that needs more has lost its way
const long QUEST_STALL_KEYS = 3000; // keys without a new cell, level or kill, as the quest test
const long SOAK_GUIDED_LIMIT = 20L * SOAK_EVENTS; // driver keys a soak seed may add

// Bytes for the CRC, gathered in a buffer so that zlib sees long runs.
struct hash_input {
    unsigned char bytes[1 << 16];
    size_t used;
    uLong crc;
};

// The CRC carries on from block to block while the buffer starts again at 0. Bytes still in the
// buffer are not in crc yet, so a last flush must come before crc is read.
void flush(struct hash_input *h) {
    h->crc = crc32(h->crc, h->bytes, (uInt)h->used);
    h->used = 0;
}

// Splits data over as many buffer loads as it needs; where the splits fall does not change the
// CRC. With 65530 bytes used and 10 to add, 6 fill the buffer, the next pass flushes it and the
// last 4 go to its start.
void add_bytes(struct hash_input *h, const void *data, size_t n) {
    const unsigned char *p = (const unsigned char *)data;
    while (n > 0) {
        if (h->used == sizeof h->bytes) flush(h);
        size_t room = sizeof h->bytes - h->used;
        size_t part = n < room ? n : room;
        memcpy(h->bytes + h->used, p, part);
        h->used += part;
        p += part;
        n -= part;
    }
}

// Four bytes, low first, whatever the field's own width.
void add_number(struct hash_input *h, int64_t value) {
    // Only the low 32 bits count, so -1 gives four 0xff bytes. Shifting the bytes out keeps the
    // hash independent of the machine's byte order.
    uint32_t v = (uint32_t)value;
    unsigned char le[4] = {(unsigned char)v, (unsigned char)(v >> 8), (unsigned char)(v >> 16),
                           (unsigned char)(v >> 24)};
    add_bytes(h, le, sizeof le);
}

// A text up to its end (or its field's), then the end itself.
void add_text(struct hash_input *h, const char *text, size_t field_size) {
    // strnlen stops at the field's size, so a name that fills its field without a terminator is
    // not read past. The closing zero keeps "ab" then "c" apart from "a" then "bc".
    add_bytes(h, text, strnlen(text, field_size));
    add_bytes(h, "", 1);
}

// The order of the fields is part of the hash: moving, adding or dropping one here changes every
// value record_hash gives.
void add_item(struct hash_input *h, const struct item *it) {
    add_number(h, it->glyph);
    add_number(h, it->color);
    add_number(h, it->slot_class);
    add_number(h, it->kind);
    add_text(h, it->name, sizeof it->name);
    add_text(h, it->special, sizeof it->special);
    add_number(h, it->damage);
    add_number(h, it->hp);
}

void add_entity(struct hash_input *h, const struct entity *e) {
    add_number(h, e->id);
    add_number(h, e->x);
    add_number(h, e->y);
    add_number(h, e->hp);
    add_number(h, e->damage);
    add_number(h, e->glyph);
    add_number(h, e->color);
    add_number(h, e->kind);
    add_text(h, e->name, sizeof e->name);
}

void add_level(struct hash_input *h, const struct level *level) {
    for (const struct cell &c : level->cells) {
        add_number(h, c.glyph);
        add_number(h, c.color);
        add_number(h, c.flags);
        add_number(h, c.entity);
        add_number(h, c.item_count);
        // The count is hashed as it stands, but the loop also stops at the array's capacity, so a
        // count gone wrong shows in the hash without a read past the items.
        for (int i = 0; i < c.item_count && i < CELL_ITEM_CAPACITY; i++)
            add_item(h, &c.items[i]);
    }
    add_number(h, level->width);
    add_number(h, level->height);
    add_number(h, level->down_x);
    add_number(h, level->down_y);
    add_number(h, level->up_x);
    add_number(h, level->up_y);
    add_number(h, level->entity_count);
    for (int i = 0; i < level->entity_count && i < ENTITY_CAPACITY; i++)
        add_entity(h, &level->entities[i]);
}

// The name of a point: the game, the key count, and what ended when it is the end.
void name_point(char *point, const char *game, long keys, const char *end) {
    snprintf(point, POINT_TEXT_SIZE, "%s key %ld%s%s", game, keys, end[0] ? " " : "", end);
}

// A point after every CHECK_EVERY_KEYS keys: the first time the count reaches the next mark.
bool passed_mark(long keys, long *next_mark) {
    // One decision can press several keys, so the count may jump over a mark. Going from 998 to
    // 1003 passes 1000 and sets the next mark to 2000; a jump from 990 to 2010 gives one point,
    // not two, and the next mark is 3000.
    if (keys < *next_mark) return false;
    *next_mark = (keys / CHECK_EVERY_KEYS + 1) * CHECK_EVERY_KEYS;
    return true;
}

// The name lives in this call's own buffer, so a check that wants to keep it must copy it.
bool check_at(struct golden_runs *runs, const char *game, long keys, const char *end) {
    char point[POINT_TEXT_SIZE];
    name_point(point, game, keys, end);
    return runs->check(point, runs->context);
}

// A broken invariant is looked at first, because it stops the game whatever the driver's last
// result was.
const char *outcome_word(enum driver_result result, const struct quest_driver *d) {
    if (d->broken[0]) return "broken invariant";
    if (result == DRIVER_WON) return "won";
    if (result == DRIVER_DIED) return "died";
    return "gave up";
}

bool play_quest_game(struct golden_runs *runs, uint32_t seed, bool aided) {
    char game[64];
    snprintf(game, sizeof game, "quest %s seed %u", aided ? "aided" : "unaided", seed);
    struct quest_driver d;
    driver_init(&d, seed, aided);
    srand(seed);
    new_game();
    quit_requested = 0;
    long next_mark = CHECK_EVERY_KEYS, decisions = 0;
    enum driver_result result = DRIVER_PLAYING;
    while (result == DRIVER_PLAYING && !d.broken[0]) {
        // A decision presses a key at least: more decisions than the limit is a driver gone idle.
        if (d.keys > QUEST_KEY_LIMIT || ++decisions > QUEST_KEY_LIMIT ||
            d.keys - d.last_progress > QUEST_STALL_KEYS) {
            snprintf(runs->why, sizeof runs->why,
                     "%s lost its way: no new cell, level or kill from key %ld to key %ld "
                     "(%ld decisions), while %s",
                     game, d.last_progress, d.keys, decisions, d.doing);
            return false;
        }
        result = driver_act(&d);
        if (passed_mark(d.keys, &next_mark) && !check_at(runs, game, d.keys, "")) return false;
    }
    // The ending is a point of its own even when its key count has just passed a mark: key 3000
    // can be followed by key 3000 won.
    if (!check_at(runs, game, d.keys, outcome_word(result, &d))) return false;
    if (result != DRIVER_WON || d.broken[0]) return true;
    driver_press(&d, SDLK_RETURN);
    return check_at(runs, game, d.keys, "next game");
}

bool play_soak_seed(struct golden_runs *runs, uint32_t seed) {
    char game[64];
    snprintf(game, sizeof game, "soak seed %u", seed);
    struct quest_driver d;
    driver_init(&d, seed, seed % 2 == 1);
    // The choice of events has its own state, apart from the srand below; seed 3 starts it at 3 *
    // 40503 + 7 = 121516.
    struct driver_random r = {seed * 40503u + 7};
    srand(seed);
    new_game();
    quit_requested = 0;
    long next_mark = CHECK_EVERY_KEYS, random_events = 0;
    while (random_events < SOAK_EVENTS) {
        // Only random events bring the loop to its end, so without this limit a driver that keeps
        // getting the turn could hold it up.
        if (d.keys > SOAK_GUIDED_LIMIT) {
            snprintf(runs->why, sizeof runs->why,
                     "%s: the driver pressed %ld keys within %ld random events, while %s", game,
                     d.keys, random_events, d.doing);
            return false;
        }
        // The order of the two tests matters: outside play no number is drawn from r, and drawing
        // one there would shift every later event.
        if (ui_mode == UI_PLAY && driver_next(&r) % 2 == 0) {
            // The result is dropped on purpose of the loop: a won or lost game does not end a soak
            // seed, and the events go on from there.
            driver_act(&d);
        } else {
            bool shift;
            SDL_Event event = random_event(&r, &shift);
            frame_with_event(&event, shift);
            // The runs were recorded before 'm' opened the message history; the box changes
            // nothing in the game, so taking it down at once keeps them the runs they were.
            close_history();
            random_events++;
        }
        if (quit_requested) { // the program would end here: start it again
            quit_requested = 0;
            // Neither rand nor the driver is set up again, so the new game continues the same
            // random sequence and the key count keeps rising.
            new_game();
        }
        long keys = d.keys + random_events;
        if (passed_mark(keys, &next_mark) && !check_at(runs, game, keys, "")) return false;
    }
    return check_at(runs, game, d.keys + random_events, "end");
}

} // namespace

// Stops at the first game that returns false. The stride must be at least 1, or the seed would
// never advance; a stride of 50 plays 1, 51, 101 and 151.
bool play_quest_runs(struct golden_runs *runs) {
    for (int aided = 1; aided >= 0; aided--)
        for (int seed = 1; seed <= QUEST_SEEDS; seed += runs->seed_stride)
            if (!play_quest_game(runs, (uint32_t)seed, aided == 1)) return false;
    return true;
}

bool play_soak_runs(struct golden_runs *runs) {
    for (int seed = 1; seed <= SOAK_SEEDS; seed += runs->seed_stride)
        if (!play_soak_seed(runs, (uint32_t)seed)) return false;
    return true;
}

uint32_t record_hash(void) {
    // Being static, the buffer outlives the call, so used and crc are reset each time.
    static struct hash_input h;
    h.used = 0;
    h.crc = crc32(0L, Z_NULL, 0);
    const struct game *g = game_state();
    add_number(&h, g->turn);
    add_number(&h, g->player_x);
    add_number(&h, g->player_y);
    add_number(&h, g->max_hp);
    add_number(&h, g->hp);
    add_number(&h, g->sight_radius);
    for (const struct item &it : g->inventory)
        add_item(&h, &it);
    add_number(&h, g->equipped[SLOT_BODY]);
    add_number(&h, g->equipped[SLOT_WEAPON]);
    add_text(&h, g->player_name, sizeof g->player_name);
    add_number(&h, g->target);
    for (const struct level &level : g->levels)
        add_level(&h, &level);
    add_number(&h, g->current_level);
    add_number(&h, g->deepest_level);
    add_number(&h, g->creatures_slain);
    add_number(&h, g->recorded);
    add_number(&h, ui_mode);
    for (int k = 0; k < MESSAGE_SLOTS && message_log[k].text; k++)
        add_text(&h, message_log[k].text, MESSAGE_LENGTH);
    flush(&h);
    return (uint32_t)h.crc;
}

bool enter_private_data_home(char *folder, size_t size) {
    const char *tmp = getenv("TMPDIR");
    snprintf(folder, size, "%s/golden-XXXXXX", tmp && tmp[0] ? tmp : "/tmp");
    // mkdtemp writes the real name over the X's in folder, which the caller needs for leaving. A
    // size too small for the whole template cuts the X's off, and the call fails.
    if (!mkdtemp(folder)) return false;
    return setenv("XDG_DATA_HOME", folder, 1) == 0;
}

static int remove_entry(const char *path, const struct stat *, int, struct FTW *) {
    return remove(path);
}

bool leave_private_data_home(const char *folder) {
    // FTW_DEPTH visits a folder after its contents, since remove takes only empty folders;
    // FTW_PHYS removes a symbolic link itself instead of following it.
    return nftw(folder, remove_entry, 16, FTW_DEPTH | FTW_PHYS) == 0;
}
