// The drawing primitives: shader programs, textures, quads and glyph strings, and the batch that
// draws a frame's quads in a few calls.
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
// A textured quad in the current colour (glColor), program and texture: drawn at once, or
// while a batch is open kept until flush_quads.
void draw_quad(int x, int y, int w, int h, float s0, float t0, float s1, float t1);
// One glyph: the atlas cell of `code` on a size x size square.
void draw_glyph(int x, int y, int size, unsigned char code);
// Text in rows at '\n'; a run of blanks is one quad (a blank is the background alone).
void draw_text(int x, int y, int size, const char *text);
// Between these the quads wait and are drawn together, each in the colour current when it was
// given: whoever changes the program, the texture, blending or the matrices in between calls
// flush_quads first. end_quad_batch draws what waits and draws each quad at once again.
void begin_quad_batch(void);
void flush_quads(void);
void end_quad_batch(void);
// What a box covers, drawn over the rest: glyph quads are opaque, so a quad given later that lies
// wholly under a box's quads would be drawn over and need not be drawn. Between begin_covers and
// end_covers the quads given are kept as covers instead of drawn (nothing reaches GL); after
// end_covers every quad given that lies wholly inside one cover is left out, until
// drop_covers, before the box itself is drawn.
void begin_covers(void);
void end_covers(void);
void drop_covers(void);
// Pixel coordinates from the window's top-left corner, y downwards; expects the new
// context's identity matrices.
void set_pixel_projection(void);
