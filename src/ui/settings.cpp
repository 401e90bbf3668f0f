#include "ui/settings.h"

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "core/atomic_file.h"
#include "core/paths.h"
#include "ui/palette.h"

static const char settings_name[] = "settings";
static const char high_contrast_key[] = "high_contrast=";

enum { SETTINGS_SIZE = 256 };

// One "key=value" a line; unknown lines are left alone, so that a newer game's file still reads.
void load_settings(void) {
    const char *path = player_path(settings_name);
    if (!path) return;
    char text[SETTINGS_SIZE + 1];
    char why[FILE_PROBLEM_SIZE];
    long size = read_whole_file(path, text, SETTINGS_SIZE, why);
    if (size < 0) {
        if (access(path, F_OK) == 0)
            fprintf(stderr, "The settings are not used: %s; the game starts in its default look\n",
                    why);
        return;
    }
    text[size] = '\0';
    for (char *line = text; line && *line;) {
        char *end = strchr(line, '\n');
        if (end) *end = '\0';
        if (strncmp(line, high_contrast_key, sizeof high_contrast_key - 1) == 0) {
            const char *value = line + sizeof high_contrast_key - 1;
            if (strcmp(value, "1") == 0) current_look = LOOK_HIGH_CONTRAST;
            if (strcmp(value, "0") == 0) current_look = LOOK_DEFAULT;
        }
        line = end ? end + 1 : nullptr;
    }
}

int save_settings(void) {
    const char *path = player_path(settings_name);
    if (!path) return 0;
    char text[SETTINGS_SIZE];
    int size = snprintf(text, sizeof text, "%s%d\n", high_contrast_key,
                        current_look == LOOK_HIGH_CONTRAST ? 1 : 0);
    char why[FILE_PROBLEM_SIZE];
    if (!write_file_atomically(path, text, (size_t)size, why)) {
        fprintf(stderr, "The settings could not be saved: %s\n", why);
        return 0;
    }
    return 1;
}

void toggle_high_contrast(void) {
    current_look = current_look == LOOK_HIGH_CONTRAST ? LOOK_DEFAULT : LOOK_HIGH_CONTRAST;
    save_settings();
}
