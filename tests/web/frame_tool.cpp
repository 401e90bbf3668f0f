/*
 * Brings up SDL with a hidden GL window for the frame-drawing tools, and builds the key events
 * they feed to the game in place of a keyboard.
 */
#include "frame_tool.h"

#include <SDL2/SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ui/platform/gl_api.h"
#include "ui/shell.h"
#include "ui/views/layout.h"

SDL_Window *open_hidden_window(const char *tool) {
    // Set before SDL_Init, which reads it; the final 0 keeps a value already in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "%s: SDL_Init: %s\n", tool, SDL_GetError());
        return nullptr;
    }
    SDL_Window *window = SDL_CreateWindow(window_title, 0, 0, WINDOW_WIDTH, WINDOW_HEIGHT,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    // The order matters: loading GL functions needs the context just made current.
    if (!window || !SDL_GL_CreateContext(window) || load_gl_functions()) {
        fprintf(stderr, "%s: no GL 2.0 context: %s\n", tool, SDL_GetError());
        return nullptr;
    }
    set_up_gl_state();
    return window;
}

SDL_Event key_down(SDL_Keycode key) {
    SDL_Event event;
    // Zeroed so that modifiers read as KMOD_NONE.
    memset(&event, 0, sizeof event);
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    return event;
}
