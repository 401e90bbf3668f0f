#include "ui/platform/platform.h"

#include <SDL2/SDL_messagebox.h>

#include "core/errors.h"

// SDL's error box is Windows' own message box; the program ends with status 1 once answered.
static void show_error_box(const char *title, const char *text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr);
}

void start_platform(void) {
    set_error_display(show_error_box);
}

// Windows makes a fullscreen window the size SDL asked for: SDL's size is the window's.
bool window_size_from_system(SDL_Window *, int *, int *) {
    return false;
}
