// The words of a shown text that name keys: the panel's key rows, the history's and the look's
// lines, the boxes' rows. Each text reads as written while the player keeps the table's keys;
// the settings name its words anew from the keys as bound (keys.h, name_keyed_text).
#pragma once

#include <stddef.h>
#include <stdint.h>

// The replay viewer's keys, read as a mode of their own (beside the ui_mode values).
enum { KEYS_OF_REPLAY = -100 };

// How words name the keys of their actions once those are rebound.
enum key_words_style {
    KEYS_AS_HELP,     // every key, as the help names them ("h j k l, arrows", ". or keypad 5")
    FIRST_KEYS_OR,    // each action's first key: "Esc, m or Return"
    FIRST_KEYS_COMMA, // "Escape, x"
    FIRST_KEYS_AND,   // "< and >"
    FIRST_KEYS_SLASH, // "PgUp/PgDn"
    FIRST_KEYS_BLANK, // "h j k l"
    SHORTEST_KEYS,    // each action's shortest key, the player's before the table's: "i", "s"
    WHILE_FIRST_KEPT, // the words stand while each action keeps its table's first key, else go
    SHORT_KEY_NAMES = 0x100, // beside a style: "Esc", "PgUp", "Spc" for narrow places
};

// Words of a text: as written, the blank-separated actions whose keys they name in `mode` (a
// ui_mode or KEYS_OF_REPLAY), and a style. An action's first key is the player's first key of it,
// else the table's.
struct key_words {
    const char *words;
    const char *actions;
    int32_t mode;
    int32_t style;
};

// How a renamed text stands in its place: as long as it comes, or in `columns`, after the
// written text's leading blanks or centred (cut with ".." when too long).
enum { FIT_FREE, FIT_LEFT, FIT_CENTRE };

// A text that names keys, and its form as bound in `bound` (`size` bytes), "" while it reads as
// written.
struct keyed_text {
    const char *text;
    const struct key_words *words;
    int count;
    int fit, columns;
    char *bound;
    size_t size;
};

static inline const char *shown_text(const struct keyed_text *t) {
    return t->bound[0] ? t->bound : t->text;
}
