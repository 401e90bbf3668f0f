// The drawing primitives: shader programs, textures, quads and glyph strings.
#pragma once

#include <SDL2/SDL_opengl.h>

extern const char *const vertex_source;
extern const char *const glyph_fragment_source;
extern const char *const image_fragment_source;

GLuint compile_program(const char *vertex_src, const char *fragment_src);
GLuint load_texture(const char *path, GLint internal_format, GLint filter);
void draw_quad(int x, int y, int w, int h, float s0, float t0, float s1, float t1);
void draw_text(int x, int y, int size, const char *text);
// Pixel coordinates from the window's top-left corner, y downwards; expects the new
// context's identity matrices.
void set_pixel_projection(void);
