// The benchmarks' baseline page: one quad a frame through the same SDL2, GL emulation and page
// as the game, so that its size, first frame and frame rate measure what the toolchain costs.
#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>
#include <emscripten.h>

static void draw(void *window) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {}
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_TRIANGLE_STRIP);
    glColor3f(0.9f, 0.5f, 0.2f);
    glVertex3f(-0.5f, -0.5f, 0.0f);
    glVertex3f(-0.5f, 0.5f, 0.0f);
    glVertex3f(0.5f, -0.5f, 0.0f);
    glVertex3f(0.5f, 0.5f, 0.0f);
    glEnd();
    SDL_GL_SwapWindow((SDL_Window *)window);
    EM_ASM({ Module.frameDrawn(); }); // counted as the game's frames are
}

int main(void) {
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window *window = SDL_CreateWindow("one quad", 0, 0, 1280, 720, SDL_WINDOW_OPENGL);
    if (!window || !SDL_GL_CreateContext(window)) return 1;
    glClearColor(0.03f, 0.03f, 0.03f, 1.0f);
    emscripten_set_main_loop_arg(draw, window, 0, 1);
    return 0;
}
