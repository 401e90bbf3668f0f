#include "ui/platform.h"

#include <SDL2/SDL.h>
#include <emscripten.h>
#include <string.h>

#include "core/errors.h"
#include "game/game_state.h"
#include "ui/shell.h"

// In the page, over the canvas; the browser's loop stops calling the game.
static void show_error_notice(const char *title, const char *text) {
    EM_ASM({ Module.fatalError(UTF8ToString($0), UTF8ToString($1)); }, title, text);
    emscripten_cancel_main_loop();
}

void start_platform(void) {
    set_error_display(show_error_notice);
}

// The browser calls this each time it paints, which is the display's pace: a frame each time,
// with the first event the game uses (the others are dropped). Quitting saves, stops the calls
// and tells the page.
static void run_web_frame(void *data) {
    struct frame_loop *loop = (struct frame_loop *)data;
    if (!quit_requested) run_paced_frame(loop);
    if (!quit_requested) return;
    if (!end_frames(loop)) return; // a failed save asks again whether to quit
    emscripten_cancel_main_loop();
    SDL_Quit();
    EM_ASM({ Module.gameEnded(); });
}

void drive_frames(struct frame_loop *loop) {
    static struct frame_loop web_loop; // outlives the caller, which the browser's loop leaves
    web_loop = *loop;
    emscripten_set_main_loop_arg(run_web_frame, &web_loop, 0, 1); // does not return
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

bool window_size_from_system(SDL_Window *, int *, int *) {
    return false;
}
