#include "core/errors.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

static void (*error_display)(const char *title, const char *text);

void set_error_display(void (*show)(const char *title, const char *text)) {
    error_display = show;
}

void fail_with_box(const char *title, const char *text) {
    // Also on stderr, so the reason is never lost where no box can be shown.
    fprintf(stderr, "%s\n", text);
    if (error_display) error_display(title, text);
    exit(1);
}

void fatal_error(const char *fmt, ...) {
    char text[ERROR_TEXT_SIZE];
    va_list args;
    va_start(args, fmt);
    vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    fail_with_box("Error", text);
}
