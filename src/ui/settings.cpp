#include "ui/settings.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "core/atomic_file.h"
#include "session/player_folder.h"
#include "ui/input/keys.h"
#include "ui/speech.h"
#include "ui/views/boxes.h"
#include "ui/views/history_box.h"
#include "ui/views/look_view.h"
#include "ui/views/palette.h"
#include "ui/views/side_panel.h"

static const char settings_name[] = "settings";
// The first start's hint, as written and with its keys as bound.
static const char first_start_words[] = "Press ? for help, F2 for high contrast.";
// words  actions      mode     style
static const struct key_words first_start_key_words[] = {
    {"?",  "help",      UI_PLAY, FIRST_KEYS_OR},
    {"F2", "next_look", UI_PLAY, FIRST_KEYS_OR},
};
enum { FIRST_START_HINT_SIZE = 96 };
const char *first_start_hint = first_start_words;
static char first_start_as_bound[FIRST_START_HINT_SIZE];
constexpr int FIRST_START_KEY_WORDS =
    (int)(sizeof first_start_key_words / sizeof first_start_key_words[0]);
static const struct keyed_text first_start_text = {
    first_start_words,    first_start_key_words,      FIRST_START_KEY_WORDS, FIT_FREE, 0,
    first_start_as_bound, sizeof first_start_as_bound};
static const char high_contrast_key[] = "high_contrast=";
enum { KEY_LENGTH = sizeof high_contrast_key - 1 };
// The colour-blind looks have a line of their own, so that an older game reading the file finds
// its high_contrast line as it wrote it.
static const char colour_blind_key[] = "colour_blind=";
enum { COLOUR_BLIND_KEY_LENGTH = sizeof colour_blind_key - 1 };
// Speech: written once it was turned on.
static const char speech_key[] = "speech=";
enum { SPEECH_KEY_LENGTH = sizeof speech_key - 1 };

// The file as read, and room for it rewritten with one more line.
static char old_text[SETTINGS_CAPACITY];
// The look's line takes 16 bytes with its newline, and a last line may gain a newline of its own;
// the extra room holds both, and the capacity itself is tested before writing.
static char new_text[SETTINGS_CAPACITY + 64];

// The player's keys: "key.wait=w" gives wait the key w in place of its own, "key.wait+=w"
// beside them; "keys=laptop" or "keys=left_hand" takes a ready set first.
static const char key_line_start[] = "key.";
static const char key_set_key[] = "keys=";
enum {
    KEY_LINE_START_LENGTH = sizeof key_line_start - 1,
    KEY_SET_KEY_LENGTH = sizeof key_set_key - 1
};
enum { ACTION_NAME_SIZE = 32, SHOWN_LINE_COLUMNS = 40 };

// The lines that could not be used, as said once on stderr, for the game's log.
static char problems[SETTINGS_PROBLEM_LIMIT][SETTINGS_PROBLEM_SIZE];
static int problem_count, problems_beyond;

int settings_problem_count(void) {
    return problem_count;
}

const char *settings_problem(int k) {
    if (k < 0 || k >= problem_count) return "";
    if (k == SETTINGS_PROBLEM_LIMIT - 1 && problems_beyond > 0) {
        static char more[SETTINGS_PROBLEM_SIZE];
        snprintf(more, sizeof more, "%d more settings lines were refused.", problems_beyond + 1);
        return more;
    }
    return problems[k];
}

// A text as a message may show it: printable ASCII alone, at most `columns` of it. `out` may be
// `line`.
static void shown_line(const char *line, size_t length, size_t columns, char *out, size_t size) {
    size_t n = 0;
    for (size_t k = 0; k < length && n + 4 < size && k < columns; k++) {
        const unsigned char c = (unsigned char)line[k];
        out[n++] = c >= ' ' && c < 0x7f ? (char)c : '?';
    }
    if (length > columns && n + 4 < size) {
        memcpy(out + n, "...", 3);
        n += 3;
    }
    out[n] = '\0';
}

static void refuse_line(const char *line, size_t length, const char *why) {
    char shown[SHOWN_LINE_COLUMNS + 8];
    shown_line(line, length, SHOWN_LINE_COLUMNS, shown, sizeof shown);
    char text[SETTINGS_PROBLEM_SIZE];
    snprintf(text, sizeof text, "The settings line %s is refused: %s.", shown, why);
    shown_line(text, strlen(text), sizeof text, text, sizeof text); // the reason may quote it
    if (problem_count < SETTINGS_PROBLEM_LIMIT - 1) fprintf(stderr, "%s\n", text);
    if (problem_count < SETTINGS_PROBLEM_LIMIT)
        snprintf(problems[problem_count++], sizeof problems[0], "%s", text);
    else
        problems_beyond++;
}

// A key line's action and key: "key.ACTION=KEY" or "key.ACTION+=KEY"; false for a line of
// another kind, or one whose action is no word.
static bool read_key_line(const char *line, size_t length, char *action, char *key, bool *add) {
    if (length <= KEY_LINE_START_LENGTH || memcmp(line, key_line_start, KEY_LINE_START_LENGTH))
        return false;
    size_t at = KEY_LINE_START_LENGTH, n = 0;
    while (at < length && ((line[at] >= 'a' && line[at] <= 'z') || line[at] == '_') &&
           n + 1 < ACTION_NAME_SIZE)
        action[n++] = line[at++];
    action[n] = '\0';
    *add = at < length && line[at] == '+';
    at += *add;
    if (n == 0 || at >= length || line[at] != '=') return false;
    at++;
    size_t end = length;
    while (end > at && (line[end - 1] == '\r' || line[end - 1] == ' ' || line[end - 1] == '\t'))
        end--;
    while (at < end && (line[at] == ' ' || line[at] == '\t'))
        at++;
    if (end - at >= KEY_NAME_SIZE || memchr(line + at, '\0', end - at)) {
        snprintf(key, KEY_NAME_SIZE, "%s", "");
        return true;
    }
    snprintf(key, KEY_NAME_SIZE, "%.*s", (int)(end - at), line + at);
    return true;
}

// The lines of the player's keys: the ready set first, then each key line in the file's order.
static void load_key_lines(long size) {
    clear_key_bindings();
    char why[SETTINGS_PROBLEM_SIZE];
    const char *set_line = nullptr;
    size_t set_length = 0;
    for (long at = 0; at < size;) {
        const char *line = old_text + at;
        const char *end = (const char *)memchr(line, '\n', (size_t)(size - at));
        const size_t length = end ? (size_t)(end - line) : (size_t)(size - at);
        if (length >= KEY_SET_KEY_LENGTH && memcmp(line, key_set_key, KEY_SET_KEY_LENGTH) == 0) {
            set_line = line;
            set_length = length;
        }
        at += (long)length + 1;
    }
    if (set_line) {
        char set[ACTION_NAME_SIZE];
        size_t n = set_length - KEY_SET_KEY_LENGTH;
        while (n > 0 && strchr("\r\t ", set_line[KEY_SET_KEY_LENGTH + n - 1]))
            n--;
        snprintf(set, sizeof set, "%.*s", (int)n, set_line + KEY_SET_KEY_LENGTH);
        const bool whole = n < sizeof set && !memchr(set_line + KEY_SET_KEY_LENGTH, '\0', n);
        if (strcmp(set, "default") != 0 && (!whole || !bind_key_set(set, why, sizeof why)))
            refuse_line(set_line, set_length, whole ? why : "no set of keys is called so");
    }
    for (long at = 0; at < size;) {
        const char *line = old_text + at;
        const char *end = (const char *)memchr(line, '\n', (size_t)(size - at));
        const size_t length = end ? (size_t)(end - line) : (size_t)(size - at);
        char action[ACTION_NAME_SIZE], key[KEY_NAME_SIZE];
        bool add = false;
        if (read_key_line(line, length, action, key, &add)) {
            if (!key[0])
                refuse_line(line, length, "its key is no key name");
            else if (!bind_key(action, key, add, why, sizeof why))
                refuse_line(line, length, why);
        } else if (length >= KEY_LINE_START_LENGTH &&
                   memcmp(line, key_line_start, KEY_LINE_START_LENGTH) == 0) {
            refuse_line(line, length, "it is no key.ACTION=KEY");
        }
        at += (long)length + 1;
    }
    if (problem_count == SETTINGS_PROBLEM_LIMIT)
        fprintf(stderr, "%s\n", settings_problem(SETTINGS_PROBLEM_LIMIT - 1));
    name_bound_keys();
}

void name_bound_keys(void) {
    for (int k = 0; k < HELP_KEY_ROWS; k++) {
        int32_t mode = 0;
        const char *actions = help_key_row(k, &mode);
        help_key_text[k][0] = '\0';
        if (keys_rebound(actions))
            keys_text(actions, mode, help_key_text[k], sizeof help_key_text[k]);
    }
    // The other texts that name keys.
    static const struct {
        const struct keyed_text *texts;
        int count;
    } keyed[] = {
        {panel_key_texts,        PANEL_KEY_ROWS},
        {replay_panel_key_texts, PANEL_KEY_ROWS},
        {box_key_texts,          BOX_KEY_TEXTS },
        {&history_key_text,      1             },
        {&look_title_text,       1             },
        {&first_start_text,      1             },
    };
    for (const auto &k : keyed)
        for (int t = 0; t < k.count; t++)
            name_keyed_text(&k.texts[t]);
    first_start_hint = shown_text(&first_start_text);
}

static bool is_high_contrast_line(const char *line, size_t length) {
    return length >= KEY_LENGTH && memcmp(line, high_contrast_key, KEY_LENGTH) == 0;
}

static bool is_speech_line(const char *line, size_t length) {
    return length >= SPEECH_KEY_LENGTH && memcmp(line, speech_key, SPEECH_KEY_LENGTH) == 0;
}

static bool is_colour_blind_line(const char *line, size_t length) {
    return length >= COLOUR_BLIND_KEY_LENGTH &&
           memcmp(line, colour_blind_key, COLOUR_BLIND_KEY_LENGTH) == 0;
}

// The colour-blind look a colour_blind line names; LOOK_DEFAULT for "0", -1 for anything else.
static int colour_blind_look(const char *value, size_t length) {
    if (length == 1 && value[0] == '0') return LOOK_DEFAULT;
    static const enum look named[] = {LOOK_RED_GREEN, LOOK_BLUE_YELLOW};
    for (enum look look : named) {
        const char *name = look_name(look);
        if (strlen(name) == length && memcmp(value, name, length) == 0) return look;
    }
    return -1;
}

// The file's size, 0 when missing (and *missing set), or -1 when it cannot be used (said on
// stderr with `doing`).
static long read_settings(const char *path, const char *doing, bool *missing = nullptr) {
    char why[FILE_PROBLEM_SIZE];
    long size = read_whole_file(path, old_text, sizeof old_text, why);
    if (size >= 0) return size;
    // errno must still be the one read_whole_file left, so no other call may come between. A
    // missing file counts as empty, which lets a save create it.
    if (errno == ENOENT) {
        if (missing) *missing = true;
        return 0;
    }
    fprintf(stderr, "The settings are not used: %s; %s\n", why, doing);
    return -1;
}

// One "key=value" a line; unknown lines are left alone, so that a newer game's file still reads.
int load_settings_from(const char *path) {
    bool missing = false;
    const long size = read_settings(path, "the game starts in its default look", &missing);
    int high_contrast = -1, colour_blind = -1; // as the file has them; -1: no line says
    for (long at = 0; at < size;) {
        const char *line = old_text + at;
        const char *end = (const char *)memchr(line, '\n', (size_t)(size - at));
        const size_t length = end ? (size_t)(end - line) : (size_t)(size - at);
        if (is_high_contrast_line(line, length)) {
            const size_t value_length = length - KEY_LENGTH;
            const char *value = line + KEY_LENGTH;
            if (value_length == 1 && value[0] == '1') high_contrast = 1;
            if (value_length == 1 && value[0] == '0') high_contrast = 0;
        }
        if (is_speech_line(line, length) && length == SPEECH_KEY_LENGTH + 1) {
            if (line[SPEECH_KEY_LENGTH] == '1') speech_setting = true;
            if (line[SPEECH_KEY_LENGTH] == '0') speech_setting = false;
        }
        if (is_colour_blind_line(line, length)) {
            const int look =
                colour_blind_look(line + COLOUR_BLIND_KEY_LENGTH, length - COLOUR_BLIND_KEY_LENGTH);
            if (look >= 0) colour_blind = look;
        }
        at += (long)length + 1;
    }
    problem_count = problems_beyond = 0;
    load_key_lines(size);
    // High contrast chosen in an older game that kept the colour-blind line wins over it.
    if (high_contrast == 1)
        current_look = LOOK_HIGH_CONTRAST;
    else if (colour_blind > 0)
        current_look = (enum look)colour_blind;
    else if (high_contrast == 0 || colour_blind == 0)
        current_look = LOOK_DEFAULT;
    return missing ? 1 : 0;
}

int load_settings(void) {
    const char *path = player_path(settings_name);
    // Without a player folder this is no first start, so no hint is logged.
    return path ? load_settings_from(path) : 0;
}

// Appends `length` bytes to the new text at *size; false when it would not fit.
static bool put(size_t *size, const char *bytes, size_t length) {
    // *size stays within the buffer, so the subtraction cannot wrap, as a sum of the two lengths
    // might.
    if (length > sizeof new_text - *size) return false;
    memcpy(new_text + *size, bytes, length);
    *size += length;
    return true;
}

int save_settings_to(const char *path) {
    const long old_size = read_settings(path, "the look is not saved");
    if (old_size < 0) return 0; // not ours to replace
    char key_line[32];
    const int key_length = snprintf(key_line, sizeof key_line, "%s%d\n", high_contrast_key,
                                    current_look == LOOK_HIGH_CONTRAST ? 1 : 0);
    const bool colour_blind = current_look == LOOK_RED_GREEN || current_look == LOOK_BLUE_YELLOW;
    char colour_line[48];
    const int colour_length = snprintf(colour_line, sizeof colour_line, "%s%s\n", colour_blind_key,
                                       colour_blind ? look_name(current_look) : "0");
    char speech_line[16];
    const int speech_length =
        snprintf(speech_line, sizeof speech_line, "%s%d\n", speech_key, speech_setting ? 1 : 0);
    size_t size = 0;
    bool fits = true, keyed = false, coloured = false, spoken = false;
    for (long at = 0; at < old_size && fits;) {
        const char *line = old_text + at;
        const char *end = (const char *)memchr(line, '\n', (size_t)(old_size - at));
        const size_t length = end ? (size_t)(end - line) : (size_t)(old_size - at);
        if (is_high_contrast_line(line, length)) {
            fits = put(&size, key_line, (size_t)key_length);
            keyed = true;
        } else if (is_colour_blind_line(line, length)) {
            fits = put(&size, colour_line, (size_t)colour_length);
            coloured = true;
        } else if (is_speech_line(line, length)) {
            fits = put(&size, speech_line, (size_t)speech_length);
            spoken = true;
        } else {
            fits = put(&size, line, length) && put(&size, "\n", 1);
        }
        at += (long)length + 1;
    }
    if (fits && !keyed) fits = put(&size, key_line, (size_t)key_length);
    // The colour-blind line only once a colour-blind look was chosen.
    if (fits && !coloured && colour_blind) fits = put(&size, colour_line, (size_t)colour_length);
    if (fits && !spoken && speech_setting) fits = put(&size, speech_line, (size_t)speech_length);
    if (!fits || size > SETTINGS_CAPACITY) {
        fprintf(stderr, "The settings could not be saved: %s would grow beyond %d bytes\n", path,
                SETTINGS_CAPACITY);
        return 0;
    }
    char why[FILE_PROBLEM_SIZE];
    if (!write_file_atomically(path, new_text, size, why)) {
        fprintf(stderr, "The settings could not be saved: %s\n", why);
        return 0;
    }
    return 1;
}

int save_settings(void) {
    const char *path = player_path(settings_name);
    return path ? save_settings_to(path) : 0;
}

void next_look(void) {
    current_look = (enum look)((current_look + 1) % LOOK_COUNT);
    save_settings();
}
