/*
 * Turns the record of a finished game and the message history into plain text. tell_story writes
 * the page from top to bottom through say, which keeps the buffer and the length so far, so the
 * order of calls is the order of the text. For a death, find_death_cause reads the killer's name
 * out of the logged lines and describe_death makes a phrase of it. The history must still be that
 * of the game being told, since the cause and the last messages come from there and not from the
 * record.
 */
#include "game/story.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "game/entities.h"
#include "game/game_state.h"
#include "game/message_log.h"

enum { LEVEL_TITLE_SIZE = 32 };

// Each title is put together at the first call for its level and kept in that level's own static
// row, so titles of two levels can be held at once. The format sets no blank between article and
// name, so the article must bring its own.
const char *level_title(int level) {
    static char titles[LEVEL_COUNT][LEVEL_TITLE_SIZE];
    if (level < 0 || level >= LEVEL_COUNT) return "an unknown place";
    if (!titles[level][0])
        snprintf(titles[level], sizeof titles[level], "%s%s", level_rows[level].article,
                 level_rows[level].name);
    return titles[level];
}

struct story {
    char *text;
    size_t size, length;
};

static void say(struct story *s, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
static void say(struct story *s, const char *fmt, ...) {
    if (s->length + 1 >= s->size) return;
    va_list args;
    va_start(args, fmt);
    const int n = vsnprintf(s->text + s->length, s->size - s->length, fmt, args);
    va_end(args);
    // vsnprintf returns the length it wanted, not what it wrote, so a cut text counts only as the
    // room left less the zero byte. With size 10 and length 6, a text of 7 writes 3 characters and
    // brings length to 9; the test at the top then turns further calls away.
    if (n > 0) s->length += (size_t)n < s->size - s->length ? (size_t)n : s->size - s->length - 1;
}

// The unique items' names end in a sun; the story is plain text.
static void say_item_name(struct story *s, const struct item *it) {
    // The read is bounded by the array, so a name that fills it without a zero byte is not read
    // past its end.
    const size_t n = strnlen(it->name, sizeof it->name);
    const bool sun = n >= 2 && it->name[n - 1] == '\x0f';
    say(s, "%.*s%s", (int)(sun ? n - 2 : n), it->name, sun ? " (unique)" : "");
}

// The blow that first brought the hero to 0 or below: the "hits you for" line just before the
// first "You were killed." of the last turn (a creature acting after it may log another).
void find_death_cause(const struct game *g, char *cause) {
    static const char hit_words[] = " hits you for ";
    static const char killed[] = "You were killed.";
    cause[0] = '\0';
    int first = message_history_count();
    // Walks back from the newest line to the first one of the last turn; blows of earlier turns
    // were survived and must not count.
    while (first > 0) {
        uint32_t turn = 0;
        const char *line = message_history(first - 1, &turn);
        if (!line || turn != g->turn) break;
        first--;
    }
    const char *blow = nullptr; // the newest blow so far
    for (int k = first; k < message_history_count(); k++) {
        const char *line = message_history(k);
        const char *hit = strstr(line, hit_words);
        // Words at the very start of a line name nobody, so they are no blow. Each later blow
        // replaces the one before until the death line ends the search.
        if (hit && hit != line) blow = line;
        if (strcmp(line, killed) == 0 && blow) break;
    }
    if (!blow) return;
    // Only a kind of the catalogue is named: a line of a forged save's history tells none.
    const size_t n = (size_t)(strstr(blow, hit_words) - blow);
    for (int kind = 0; kind < ENTITY_KIND_COUNT; kind++) {
        const struct entity_row *row = entity_kind_row(kind);
        // The lengths must agree as well as the bytes, or a kind whose name begins another's would
        // be taken for it.
        if (row && strlen(row->name) == n && memcmp(row->name, blow, n) == 0) {
            snprintf(cause, DEATH_CAUSE_SIZE, "%s", row->name);
            return;
        }
    }
}

void describe_death(const char *cause, char *out, size_t size) {
    // Returning here also keeps a zero byte from strchr below, which would find it at the end of
    // the vowels.
    if (!cause[0]) {
        snprintf(out, size, "killed by an unknown foe");
        return;
    }
    // A boss goes by its own name; the rest are one of their kind.
    const char *article = strchr("AEIOU", cause[0]) ? "an " : "a ";
    for (int kind = 0; kind < ENTITY_KIND_COUNT; kind++) {
        const struct entity_row *row = entity_kind_row(kind);
        if (row && row->boss && strcmp(row->name, cause) == 0) article = "";
    }
    snprintf(out, size, "killed by %s%s", article, cause);
}

// A square as a letter of plain text: the hero, a creature's or an item's sign where it is
// seen, else the ground.
static char square_sign(const struct game *g, const struct level *level, int x, int y) {
    if (!on_map(level, x, y)) return ' ';
    if (x == g->player_x && y == g->player_y) return '@';
    const struct cell *c = cell_at(level, x, y);
    if (!(c->flags & CELL_SEEN)) return ' ';
    // The order of tests decides what hides what: a creature covers a staircase, and a staircase
    // covers the items on it.
    if (c->entity >= 0 && c->entity < level->entity_count) {
        const struct entity *e = &level->entities[c->entity];
        if (e->kind == ENTITY_ALTAR) return '_';
        if (e->kind == ENTITY_TREASURY_CHEST) return '=';
        return e->name[0] ? e->name[0] : 'M';
    }
    if (c->flags & CELL_STAIRS_DOWN) return '>';
    if (c->flags & CELL_STAIRS_UP) return '<';
    if (c->item_count > 0) return '*';
    if (c->flags & CELL_WALKABLE) return '.';
    return c->glyph ? '#' : ' ';
}

size_t tell_story(const struct game *g, int won, const char *date, char *out, size_t size,
                  const char *seed) {
    struct story s = {out, size, 0};
    if (size) out[0] = '\0';
    const char *name = g->player_name[0] ? g->player_name : "A nameless hero";
    say(&s, "Curse of Ash Moors: the story of %.*s\n\n", (int)sizeof g->player_name, name);
    say(&s, "%s, ", date);
    if (won) {
        say(&s, "lifted the curse: the Heart of Baphomet was destroyed on the Altar of Sol");
    } else {
        // The longest phrase fits the 32 bytes: "killed by an " is 13 characters, a name at most
        // 15, and the zero byte makes 29.
        char cause[DEATH_CAUSE_SIZE], death[DEATH_CAUSE_SIZE + 16];
        find_death_cause(g, cause);
        describe_death(cause, death, sizeof death);
        say(&s, "%s in %s", death, level_title(g->current_level));
    }
    say(&s, ".\n\n");
    const int deepest = g->deepest_level > g->current_level ? g->deepest_level : g->current_level;
    say(&s, "Level:   %d of %d reached, ended on %d (%s)\n", deepest + 1, LEVEL_COUNT,
        g->current_level + 1, level_title(g->current_level));
    say(&s, "Turns:   %u\n", g->turn);
    if (seed) say(&s, "Seed:    %s\n", seed);
    say(&s, "Health:  %d of %d\n", g->hp, g->max_hp);
    say(&s, "Kills:   %d\n", g->creatures_slain);
    int told = 0;
    for (int kind = 0; kind < ENTITY_KIND_COUNT; kind++) {
        const struct entity_row *row = entity_kind_row(kind);
        if (!row || g->slain_by_kind[kind] <= 0) continue;
        say(&s, "  %4d %s\n", g->slain_by_kind[kind], row->name);
        told += g->slain_by_kind[kind];
    }
    // Kills that no kind accounts for get a line of their own, so the list adds up: 10 slain with
    // 7 told leaves 3.
    if (told < g->creatures_slain)
        say(&s, "  %4d not told apart (slain before this version kept them by kind)\n",
            g->creatures_slain - told);

    say(&s, "\nWorn and carried:\n");
    int carried = 0;
    for (int k = 0; k < INVENTORY_SLOTS; k++) {
        const struct item *it = &g->inventory[k];
        if (it->kind == ITEM_NONE) continue;
        carried++;
        const bool worn = g->equipped[SLOT_BODY] == k || g->equipped[SLOT_WEAPON] == k;
        say(&s, "  %d) ", k + 1);
        say_item_name(&s, it);
        if (it->damage) say(&s, ", damage %d", it->damage);
        if (it->hp) say(&s, ", %d health", it->hp);
        if (it->special[0]) say(&s, ", %.*s", (int)sizeof it->special, it->special);
        say(&s, "%s\n", worn ? " (worn)" : "");
    }
    if (!carried) say(&s, "  nothing\n");

    say(&s, "\nThe last messages:\n");
    const int count = message_history_count();
    // With 45 lines the telling starts at index 15; with 12 it starts at 0.
    for (int k = count > STORY_LINES ? count - STORY_LINES : 0; k < count; k++)
        say(&s, "  %s\n", message_history(k));

    say(&s, "\nThe map around the hero (@) as it was seen:\n");
    const struct level *level = &g->levels[g->current_level];
    for (int y = g->player_y - STORY_MAP_RADIUS; y <= g->player_y + STORY_MAP_RADIUS; y++) {
        // Room for 25 signs, 12 each side of the hero and its own, and the zero byte.
        char row[2 * STORY_MAP_RADIUS + 2];
        int n = 0;
        for (int x = g->player_x - STORY_MAP_RADIUS; x <= g->player_x + STORY_MAP_RADIUS; x++)
            row[n++] = square_sign(g, level, x, y);
        while (n > 0 && row[n - 1] == ' ')
            n--;
        row[n] = '\0';
        say(&s, "  %s\n", row);
    }
    return s.length;
}
