// The cost of a frame in play at 2560 x 1440 (fullscreen on such a screen), against its floor
// measured in the same run: the same number of glyph quads drawn straight into the window
// through the scaled viewport, with a clear and a swap, the cheapest way this GL has to show
// the picture at that size. Beside them the way every such frame was drawn before whole scales
// went straight into the window: offscreen at 1280 x 720, the window cleared, the picture
// stretched onto it.
#include <string.h>

#include "gl_window.h"
#include "ui/platform/display.h"
#include "ui/views/palette.h"

enum { ROUNDS = 11, FRAMES_PER_ROUND = 60, SCREEN_W = 2560, SCREEN_H = 1440 };

static SDL_Window *window;
static int bare_quads, drawable_w, drawable_h;
static GLuint stretch_framebuffer;

static void game_frame_at_size(void) {
    SDL_Event event;
    SDL_PollEvent(&event);
    begin_picture(0, drawable_w, drawable_h);
    run_frame_at(SDL_GetTicks(), nullptr);
    show_picture(0, drawable_w, drawable_h);
    SDL_GL_SwapWindow(window);
}

static void floor_frame(void) {
    glViewport(0, 0, drawable_w, drawable_h);
    glClear(GL_COLOR_BUFFER_BIT);
    draw_bare_quads(bare_quads);
    SDL_GL_SwapWindow(window);
}

static void make_stretch_framebuffer(void) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, WINDOW_WIDTH, WINDOW_HEIGHT, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers_(1, &stretch_framebuffer);
    glBindFramebuffer_(GL_FRAMEBUFFER, stretch_framebuffer);
    glFramebufferTexture2D_(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glBindFramebuffer_(GL_FRAMEBUFFER, 0);
}

static void stretched_frame(void) {
    SDL_Event event;
    SDL_PollEvent(&event);
    glBindFramebuffer_(GL_FRAMEBUFFER, stretch_framebuffer);
    glViewport(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT);
    run_frame_at(SDL_GetTicks(), nullptr);
    struct picture_place p = fit_picture(drawable_w, drawable_h);
    glBindFramebuffer_(GL_READ_FRAMEBUFFER, stretch_framebuffer);
    glBindFramebuffer_(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, drawable_w, drawable_h);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(BACKGROUND_GREY, BACKGROUND_GREY, BACKGROUND_GREY, 1.0f);
    glBlitFramebuffer_(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, p.x, p.y, p.x + p.w, p.y + p.h,
                       GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer_(GL_FRAMEBUFFER, 0);
    SDL_GL_SwapWindow(window);
}

int main(int argc, char **argv) {
    (void)argc;
    (void)argv;
    window = open_bare_window(SCREEN_W, SCREEN_H);
    set_up_game_gl();
    if (!load_framebuffer_functions()) {
        fprintf(stderr, "fullscreen: no framebuffer objects\n");
        return 1;
    }
    drawable_size(window, &drawable_w, &drawable_h);
    if (whole_scale(drawable_w, drawable_h) != 2) {
        printf("fullscreen: the window is %dx%d, not %dx%d: skipped (a screen that large is "
               "needed)\n",
               drawable_w, drawable_h, SCREEN_W, SCREEN_H);
        SDL_Quit();
        return 0;
    }
    start_play();
    bare_quads = quads_per_frame();
    make_stretch_framebuffer();

    void (*const kinds[KINDS_TIMED])(void) = {game_frame_at_size, floor_frame, stretched_frame};
    double median[KINDS_TIMED];
    time_three_kinds(kinds, 20, ROUNDS, FRAMES_PER_ROUND, median);
    double game = median[0], floor = median[1], stretched = median[2];
    printf("fullscreen: renderer %s, %dx%d\n", gl_renderer(), drawable_w, drawable_h);
    printf("fullscreen: game frame straight into the window at 2x: %.3f ms\n", game * 1e3);
    printf("fullscreen: floor, the same %d quads straight in at 2x: %.3f ms\n", bare_quads,
           floor * 1e3);
    printf("fullscreen: offscreen, cleared and stretched as before: %.3f ms\n", stretched * 1e3);
    printf("fullscreen: game / floor = %.2f (at most 1.15), stretched / floor = %.2f\n",
           game / floor, stretched / floor);
    SDL_Quit();
    return 0;
}
