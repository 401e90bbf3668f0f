#include "ui/platform/display.h"

#include <SDL2/SDL.h>
#include <stdio.h>
#include <string.h>

#include "ui/platform/gl_api.h"
#include "ui/platform/picture.h"
#include "ui/platform/platform.h"

static GLuint picture_framebuffer; // 0 until the first frame at no whole scale
static GLuint picture_texture;
static bool picture_broken;    // the driver refused the offscreen picture
static bool drawing_offscreen; // this frame goes to the offscreen picture

struct picture_place fit_picture(int drawable_w, int drawable_h) {
    struct picture_place p;
    // The larger of the two scales that fits, in whole pixels: compare w / 1280 with h / 720.
    if ((long)drawable_w * WINDOW_HEIGHT <= (long)drawable_h * WINDOW_WIDTH) {
        p.w = drawable_w;
        p.h = (int)(((long)drawable_w * WINDOW_HEIGHT + WINDOW_WIDTH / 2) / WINDOW_WIDTH);
    } else {
        p.h = drawable_h;
        p.w = (int)(((long)drawable_h * WINDOW_WIDTH + WINDOW_HEIGHT / 2) / WINDOW_HEIGHT);
    }
    p.x = (drawable_w - p.w) / 2;
    p.y = (drawable_h - p.h) / 2;
    return p;
}

int whole_scale(int drawable_w, int drawable_h) {
    const struct picture_place p = fit_picture(drawable_w, drawable_h);
    const int scale = p.w / WINDOW_WIDTH;
    return scale >= 1 && p.w == scale * WINDOW_WIDTH && p.h == scale * WINDOW_HEIGHT ? scale : 0;
}

static bool make_picture(void) {
    glGenTextures(1, &picture_texture);
    glBindTexture(GL_TEXTURE_2D, picture_texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, WINDOW_WIDTH, WINDOW_HEIGHT, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers_(1, &picture_framebuffer);
    glBindFramebuffer_(GL_FRAMEBUFFER, picture_framebuffer);
    glFramebufferTexture2D_(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture_texture,
                            0);
    bool complete = glCheckFramebufferStatus_(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer_(GL_FRAMEBUFFER, 0);
    return complete;
}

void begin_picture(GLuint target, int drawable_w, int drawable_h) {
    drawing_offscreen = false;
    if (have_framebuffer_functions) glBindFramebuffer_(GL_FRAMEBUFFER, target);
    const bool whole = whole_scale(drawable_w, drawable_h) >= 1;
    if (!whole && have_framebuffer_functions && !picture_framebuffer && !picture_broken)
        picture_broken = !make_picture();
    if (!whole && have_framebuffer_functions && !picture_broken) {
        glBindFramebuffer_(GL_FRAMEBUFFER, picture_framebuffer);
        glViewport(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT);
        drawing_offscreen = true;
        return;
    }
    // Straight into the window, scaled through the viewport: at a whole scale every glyph's
    // pixel becomes a square of pixels, the atlas being sampled nearest. When the picture does
    // not fill the window, the bars are cleared black and the frame kept inside the picture.
    struct picture_place p = fit_picture(drawable_w, drawable_h);
    if (p.w != drawable_w || p.h != drawable_h) {
        glViewport(0, 0, drawable_w, drawable_h);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(BACKGROUND_GREY, BACKGROUND_GREY, BACKGROUND_GREY, 1.0f);
        glEnable(GL_SCISSOR_TEST);
        glScissor(p.x, p.y, p.w, p.h);
    }
    glViewport(p.x, p.y, p.w, p.h);
}

void show_picture(GLuint target, int drawable_w, int drawable_h) {
    if (!drawing_offscreen) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // Smaller than the picture: smoothly scaled down, so that no stroke of a glyph is dropped;
    // larger but not a whole scale: sampled nearest, every stroke kept sharp.
    struct picture_place p = fit_picture(drawable_w, drawable_h);
    glBindFramebuffer_(GL_READ_FRAMEBUFFER, picture_framebuffer);
    glBindFramebuffer_(GL_DRAW_FRAMEBUFFER, target);
    glViewport(0, 0, drawable_w, drawable_h);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(BACKGROUND_GREY, BACKGROUND_GREY, BACKGROUND_GREY, 1.0f);
    glBlitFramebuffer_(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, p.x, p.y, p.x + p.w, p.y + p.h,
                       GL_COLOR_BUFFER_BIT, p.w < WINDOW_WIDTH ? GL_LINEAR : GL_NEAREST);
    glBindFramebuffer_(GL_FRAMEBUFFER, target);
    drawing_offscreen = false;
}

void drawable_size(SDL_Window *window, int *w, int *h) {
    if (!window_size_from_system(window, w, h)) SDL_GL_GetDrawableSize(window, w, h);
    if (*w <= 0 || *h <= 0) {
        *w = WINDOW_WIDTH;
        *h = WINDOW_HEIGHT;
    }
}

void toggle_fullscreen(SDL_Window *window) {
    if (platform_toggles_fullscreen()) return;
    bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        fprintf(stderr, "Fullscreen could not be %s: %s\n", full ? "left" : "entered",
                SDL_GetError());
}
