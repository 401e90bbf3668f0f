#include "core/errors.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void (*error_display)(const char *title, const char *text);

void set_error_display(void (*show)(const char *title, const char *text)) {
    error_display = show;
}

void wrap_error_text(const char *text, char *out, size_t size) {
    size_t used = 0, row = 0;
    for (const char *at = text; *at && used + 2 < size;) {
        const size_t word = strcspn(at, " \n");
        if (row > 0 && row + 1 + word > ERROR_BOX_COLUMNS) {
            out[used++] = '\n';
            row = 0;
        } else if (row > 0) {
            out[used++] = ' ';
            row++;
        }
        for (size_t k = 0; k < word && used + 2 < size; k++, row++) {
            if (row == ERROR_BOX_COLUMNS) {
                out[used++] = '\n';
                row = 0;
            }
            out[used++] = at[k];
        }
        at += word;
        if (*at == '\n') row = ERROR_BOX_COLUMNS; // the text's own break
        while (*at == ' ' || *at == '\n')
            at++;
    }
    out[used] = '\0';
}

void fail_with_box(const char *title, const char *text) {
    // Also on stderr, so the reason is never lost where no box can be shown.
    fprintf(stderr, "%s\n", text);
    // The display is the game's, under its name; a title of the caller's heads the text.
    char shown[2 * ERROR_TEXT_SIZE];
    if (strcmp(title, error_box_title) != 0)
        snprintf(shown, sizeof shown, "%s\n\n%s", title, text);
    else
        snprintf(shown, sizeof shown, "%s", text);
    if (error_display) error_display(error_box_title, shown);
    exit(1);
}

void fatal_error(const char *fmt, ...) {
    char text[ERROR_TEXT_SIZE];
    va_list args;
    va_start(args, fmt);
    vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    fail_with_box(error_box_title, text);
}
