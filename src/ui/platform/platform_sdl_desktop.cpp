// The seam where Linux and Windows are alike, both builds compiling this file: SDL's window, its
// full GL with the fixed pipeline, its gamepads, clipboard and fullscreen, all taken as they
// come. What lies below SDL (the error box, the window system) is each system's own file.
#include "ui/platform/platform.h"

#include <SDL2/SDL_clipboard.h>

uint32_t window_flags_for_platform(uint32_t flags) {
    return flags;
}

const char *shader_source_for_platform(const char *source) {
    return source;
}

GLint prepare_bound_texture(GLint internal_format) {
    return internal_format;
}

void current_color_for_platform(GLfloat rgba[4]) {
    glGetFloatv(GL_CURRENT_COLOR, rgba);
}

bool platform_reads_gamepads(void) {
    return true;
}

bool platform_toggles_fullscreen(void) {
    return false;
}

bool copy_text_for_platform(const char *text) {
    return SDL_SetClipboardText(text) == 0;
}
