#include "core/errors.h"

#include <SDL2/SDL_messagebox.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

void fail_with_box(const char *title, const char *text) {
    // Also on stderr, so the reason is never lost where no box can be shown.
    fprintf(stderr, "%s\n", text);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr);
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
