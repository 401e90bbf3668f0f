// The drawing primitives: shader programs, textures, quads and glyph strings.
#pragma once

#include <SDL2/SDL_opengl.h>

// The shader programs and the atlas: built by the shell at start-up and kept for the whole run.
extern GLuint font_program;
extern GLuint image_program;
extern GLuint font_texture;

extern const char *const vertex_source;
extern const char *const glyph_fragment_source;
extern const char *const image_fragment_source;

GLuint compile_program(const char *vertex_src, const char *fragment_src);
GLuint load_texture(const char *path, GLint internal_format, GLint filter);
void draw_quad(int x, int y, int w, int h, float s0, float t0, float s1, float t1);
// One glyph: the atlas cell of `code` on a size x size square.
void draw_glyph(int x, int y, int size, unsigned char code);
void draw_text(int x, int y, int size, const char *text);
// Pixel coordinates from the window's top-left corner, y downwards; expects the new
// context's identity matrices.
void set_pixel_projection(void);
