#include "core/errors.h"

#include <SDL2/SDL_messagebox.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

void fail_with_box(const char *title, const char *text) {
    // Also on stderr, so the reason is never lost where no box can be shown.
    fprintf(stderr, "%s\n", text);
#ifdef __EMSCRIPTEN__
    // In the page, over the canvas: SDL's box would be the browser's alert, which stops the page.
    EM_ASM({ Module.fatalError(UTF8ToString($0), UTF8ToString($1)); }, title, text);
    emscripten_cancel_main_loop();
#else
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr);
#endif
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
