// The window on the screen: its size, fullscreen, and the 1280 x 720 picture shown in it as
// large as fits, its aspect kept, centred on black: sampled nearest, and smoothly scaled down in
// a window smaller than the picture.
#pragma once

#include <SDL2/SDL_opengl.h>
#include <SDL2/SDL_video.h>

// The whole number of times the picture is shown in a drawable of w x h pixels (1 at 1280 x 720
// or with bars around it, 2 at 2560 x 1440); 0 when it is shown at any other scale.
int whole_scale(int drawable_w, int drawable_h);

// Where the picture stands in a drawable of w x h pixels, from its bottom-left corner as GL
// counts: the largest rectangle of the picture's aspect that fits, centred.
struct picture_place {
    int x, y, w, h;
};
struct picture_place fit_picture(int drawable_w, int drawable_h);

// Before a frame's drawing, for framebuffer `target` (0 is the window) of w x h pixels: at a whole
// scale the frame is drawn straight into the window through a scaled viewport (the bars cleared
// black first when there are any); at any other, into an offscreen picture (without the
// framebuffer entry points, straight into the window too).
void begin_picture(GLuint target, int drawable_w, int drawable_h);
// After it: the offscreen picture onto framebuffer `target` (0 is the window) of w x h pixels,
// scaled and centred on black (smoothly when smaller). Nothing to do when the frame went straight
// into the window.
void show_picture(GLuint target, int drawable_w, int drawable_h);

// The window's drawable size in pixels (larger than its size on high-density screens): under X
// the size the server gives the window, whatever SDL was told.
void drawable_size(SDL_Window *window, int *w, int *h);
// F11 and Alt+Enter: desktop fullscreen on or off.
void toggle_fullscreen(SDL_Window *window);
