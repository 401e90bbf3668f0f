#include "ui/platform/platform.h"

#include <SDL2/SDL_clipboard.h>
#include <SDL2/SDL_messagebox.h>

#include "core/errors.h"

// SDL's error box is Windows' own message box; the program ends with status 1 once answered.
static void show_error_box(const char *title, const char *text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr);
}

void start_platform(void) {
    set_error_display(show_error_box);
}

uint32_t window_flags_for_platform(uint32_t flags) {
    return flags;
}

const char *shader_source_for_platform(const char *source) {
    return source;
}

GLint prepare_bound_texture(GLint internal_format) {
    return internal_format;
}

bool platform_reads_gamepads(void) {
    return true;
}

void current_color_for_platform(GLfloat rgba[4]) {
    glGetFloatv(GL_CURRENT_COLOR, rgba);
}

// Windows makes a fullscreen window the size SDL asked for: SDL's size is the window's.
bool window_size_from_system(SDL_Window *, int *, int *) {
    return false;
}

bool platform_toggles_fullscreen(void) {
    return false;
}

bool copy_text_for_platform(const char *text) {
    return SDL_SetClipboardText(text) == 0;
}
