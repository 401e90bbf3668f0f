#include "ui/settings.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "core/atomic_file.h"
#include "session/player_folder.h"
#include "ui/views/palette.h"

static const char settings_name[] = "settings";
const char first_start_hint[] = "Press ? for help, F2 for high contrast.";
static const char high_contrast_key[] = "high_contrast=";
enum { KEY_LENGTH = sizeof high_contrast_key - 1 };

// The file as read, and room for it rewritten with one more line.
static char old_text[SETTINGS_CAPACITY];
static char new_text[SETTINGS_CAPACITY + 64];

static bool is_high_contrast_line(const char *line, size_t length) {
    return length >= KEY_LENGTH && memcmp(line, high_contrast_key, KEY_LENGTH) == 0;
}

// The file's size, 0 when missing (and *missing set), or -1 when it cannot be used (said on
// stderr with `doing`).
static long read_settings(const char *path, const char *doing, bool *missing = nullptr) {
    char why[FILE_PROBLEM_SIZE];
    long size = read_whole_file(path, old_text, sizeof old_text, why);
    if (size >= 0) return size;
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
    for (long at = 0; at < size;) {
        const char *line = old_text + at;
        const char *end = (const char *)memchr(line, '\n', (size_t)(size - at));
        const size_t length = end ? (size_t)(end - line) : (size_t)(size - at);
        if (is_high_contrast_line(line, length)) {
            const size_t value_length = length - KEY_LENGTH;
            const char *value = line + KEY_LENGTH;
            if (value_length == 1 && value[0] == '1') current_look = LOOK_HIGH_CONTRAST;
            if (value_length == 1 && value[0] == '0') current_look = LOOK_DEFAULT;
        }
        at += (long)length + 1;
    }
    return missing ? 1 : 0;
}

int load_settings(void) {
    const char *path = player_path(settings_name);
    return path ? load_settings_from(path) : 0;
}

// Appends `length` bytes to the new text at *size; false when it would not fit.
static bool put(size_t *size, const char *bytes, size_t length) {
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
    size_t size = 0;
    bool fits = true, keyed = false;
    for (long at = 0; at < old_size && fits;) {
        const char *line = old_text + at;
        const char *end = (const char *)memchr(line, '\n', (size_t)(old_size - at));
        const size_t length = end ? (size_t)(end - line) : (size_t)(old_size - at);
        if (is_high_contrast_line(line, length)) {
            fits = put(&size, key_line, (size_t)key_length);
            keyed = true;
        } else {
            fits = put(&size, line, length) && put(&size, "\n", 1);
        }
        at += (long)length + 1;
    }
    if (fits && !keyed) fits = put(&size, key_line, (size_t)key_length);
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

void toggle_high_contrast(void) {
    current_look = current_look == LOOK_HIGH_CONTRAST ? LOOK_DEFAULT : LOOK_HIGH_CONTRAST;
    save_settings();
}
