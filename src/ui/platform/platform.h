// What differs between the desktop, Windows and web builds, in one seam: the web build compiles
// platform_web.cpp; the desktop builds platform_sdl_desktop.cpp, where Linux and Windows are
// alike, and beside it platform_desktop.cpp or platform_windows.cpp. It knows no game.
#pragma once

#include <SDL2/SDL_opengl.h>
#include <SDL2/SDL_video.h>

// First thing at start-up, before anything can fail: the error display (SDL's error box on the
// desktop; on the web a notice over the canvas, SDL's box there being the browser's alert,
// which stops the page).
void start_platform(void);

// The flags the window is created with, from the desktop's: on the web the canvas keeps its
// 1280 x 720 pixels whatever the page's size (the page scales it).
uint32_t window_flags_for_platform(uint32_t flags);

// A shader's source as this platform's GL compiles it.
const char *shader_source_for_platform(const char *source);
// Sets what this platform's GL needs on the texture bound to GL_TEXTURE_2D, before its pixels
// are given; returns the internal format it takes in place of `internal_format`.
GLint prepare_bound_texture(GLint internal_format);

// The colour glColor last set, as four floats (WebGL has no such query: on the web it is the GL
// emulation's own record).
void current_color_for_platform(GLfloat rgba[4]);

// Whether gamepads are read: on the desktop; not on the web, where a page that listens for pads
// has the browser poll them sixty times a second, also while the game rests.
bool platform_reads_gamepads(void);

// `text` to the clipboard: SDL's on the desktop, the page's on the web. False when it failed.
bool copy_text_for_platform(const char *text);

// The window's size in pixels as the window system has it, where it tells it apart from SDL's
// belief (a fullscreen request SDL takes for done); false when it does not.
bool window_size_from_system(SDL_Window *window, int *w, int *h);

// F11 and Alt+Enter where the platform has a fullscreen of its own (the page's, on the web):
// true when it took the request.
bool platform_toggles_fullscreen(void);
