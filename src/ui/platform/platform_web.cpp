#include "ui/platform/platform.h"

#include <SDL2/SDL.h>
#include <emscripten.h>
#include <string.h>

#include "core/errors.h"

// In the page, over the canvas; the browser's loop stops calling the game.
static void show_error_notice(const char *title, const char *text) {
    EM_ASM({ Module.fatalError(UTF8ToString($0), UTF8ToString($1)); }, title, text);
    emscripten_cancel_main_loop();
}

void start_platform(void) {
    set_error_display(show_error_notice);
}

bool platform_reads_gamepads(void) {
    return false;
}

uint32_t window_flags_for_platform(uint32_t flags) {
    return flags & ~(uint32_t)(SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
}

// The web's emulation of the fixed pipeline writes its declarations above the source, where
// the version line may not follow them; WebGL's GLSL ES 1.00 reads these shaders without it.
const char *shader_source_for_platform(const char *source) {
    if (strncmp(source, "#version", 8) == 0 && strchr(source, '\n'))
        return strchr(source, '\n') + 1;
    return source;
}

// WebGL 1 has no one-channel GL_R8 (the glyph shader reads red from RGBA just as well), and
// samples textures whose sides are not powers of two only when clamped.
GLint prepare_bound_texture(GLint internal_format) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return internal_format == GL_R8 ? GL_RGBA : internal_format;
}

EM_JS(void, copy_emulated_color, (GLfloat * rgba),
      { HEAPF32.set(GLImmediate.clientColor, rgba >> 2); });

void current_color_for_platform(GLfloat rgba[4]) {
    copy_emulated_color(rgba);
}

bool window_size_from_system(SDL_Window *, int *, int *) {
    return false;
}

// The page takes the fullscreen's keys itself, in the key press's own handler (browsers refuse a
// fullscreen asked for in a later frame), and refits the picture: SDL's fullscreen would resize
// the canvas under it.
bool platform_toggles_fullscreen(void) {
    return true;
}

// The page's clipboard, which a key's own handler may write (the promise is not waited for).
bool copy_text_for_platform(const char *text) {
    return EM_ASM_INT(
               {
                   if (!navigator.clipboard) return 0;
                   navigator.clipboard.writeText(UTF8ToString($0)).catch(function(error) {
                       console.warn('The seed could not be copied: ' + error);
                   });
                   return 1;
               },
               text) != 0;
}
