#include "ui/views/render.h"

#include <stb_image.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/errors.h"
#include "ui/platform/gl_api.h"
#include "ui/platform/platform.h"
#include "ui/views/layout.h"
#include "ui/views/palette.h"

GLuint font_program;
GLuint image_program;
GLuint font_texture;

const char *const vertex_source = "#version 110\n"
                                  "void main() {\n"
                                  "\tgl_FrontColor = gl_Color;\n"
                                  "\tgl_TexCoord[0] = gl_MultiTexCoord0;\n"
                                  "\tgl_Position = ftransform();\n"
                                  "}";

// Coverage k in the red channel: colour * k^2 over the background grey.
const char *const glyph_fragment_source =
    "#version 110\n"
    "uniform sampler2D u_texture;\n"
    "void main() {\n"
    "\tvec2 uv = gl_TexCoord[0].st;\n"
    "\tfloat c = texture2D(u_texture, uv).r;\n"
    "\tvec4 color_fg = vec4(gl_Color.rgb * vec3(c), c);\n"
    "\tvec4 color_bg = vec4(vec3(" BACKGROUND_GREY_SOURCE "), 1.0);\n"
    "\tvec4 color = mix(color_fg, color_bg, 1.0-c);\n"
    "\tgl_FragColor = color;\n"
    "}";

const char *const image_fragment_source = "#version 110\n"
                                          "uniform sampler2D u_texture;\n"
                                          "void main() {\n"
                                          "\tvec2 uv = gl_TexCoord[0].st;\n"
                                          "\tgl_FragColor = gl_Color * texture2D(u_texture, uv);\n"
                                          "}";

// A shader that does not compile ends the program with its log.
static GLuint compile_shader(GLenum type, const char *source, const char *error_title) {
    source = shader_source_for_platform(source);
    GLuint shader = glCreateShader_(type);
    GLint length = (GLint)strlen(source);
    glShaderSource_(shader, 1, &source, &length);
    glCompileShader_(shader);
    GLint status = 0;
    glGetShaderiv_(shader, GL_COMPILE_STATUS, &status);
    if (!status) {
        char log[2048];
        log[0] = '\0';
        glGetShaderInfoLog_(shader, 2047, nullptr, log);
        log[sizeof log - 1] = '\0';
        fprintf(stderr, "%s\n", error_title);
        fail_with_box(error_title, log);
    }
    return shader;
}

GLuint compile_program(const char *vertex_src, const char *fragment_src) {
    GLuint program = glCreateProgram_();
    GLuint vertex = compile_shader(GL_VERTEX_SHADER, vertex_src, "Vertex Shader Error");
    glAttachShader_(program, vertex);
    GLuint fragment = compile_shader(GL_FRAGMENT_SHADER, fragment_src, "Fragment Shader Error");
    glAttachShader_(program, fragment);
    glLinkProgram_(program);
    return program;
}

GLuint load_texture(const char *path, GLint internal_format, GLint filter) {
    flush_quads(); // the waiting quads are drawn with the texture bound now
    int width, height, components;
    unsigned char *pixels = stbi_load(path, &width, &height, &components, 4);
    if (!pixels) return 0;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    internal_format = prepare_bound_texture(internal_format);
    glTexImage2D(GL_TEXTURE_2D, 0, internal_format, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    stbi_image_free(pixels);
    return texture;
}

// One corner of a quad as the batch keeps it: interleaved, the one layout the web's GL
// emulation draws from client arrays without copying.
struct batch_vertex {
    GLfloat x, y, s, t, r, g, b, a;
};

enum {
    BATCH_QUADS = 4096, // 768 KB, under the emulation's 2 MB of vertices a draw
    QUAD_VERTICES = 6,  // two triangles
};
static struct batch_vertex batch[BATCH_QUADS * QUAD_VERTICES];
static int batch_quads;
static bool batching;

void flush_quads(void) {
    if (batch_quads == 0) return;
    GLfloat color[4];
    current_color_for_platform(
        color); // GL leaves the current colour undefined after a colour array
    const GLsizei stride = (GLsizei)sizeof batch[0];
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, stride, &batch[0].x);
    glTexCoordPointer(2, GL_FLOAT, stride, &batch[0].s);
    glColorPointer(4, GL_FLOAT, stride, &batch[0].r);
    glDrawArrays(GL_TRIANGLES, 0, batch_quads * QUAD_VERTICES);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glColor4fv(color);
    batch_quads = 0;
}

void begin_quad_batch(void) {
    flush_quads();
    batching = true;
}

void end_quad_batch(void) {
    flush_quads();
    batching = false;
}

// The covers: rectangles of quads a box draws, runs on a row joined, rows of the same span
// stacked.
struct cover {
    int x, y, w, h;
};
enum { COVER_LIMIT = 256 };
static struct cover covers[COVER_LIMIT];
static int cover_count;
static bool taking_covers, leaving_covered;

void begin_covers(void) {
    cover_count = 0;
    taking_covers = true;
    leaving_covered = false;
}

// The last cover, a row done, joined to the one above when it has the same span.
static void stack_last_cover(void) {
    if (cover_count < 2) return;
    struct cover *above = &covers[cover_count - 2], *last = &covers[cover_count - 1];
    if (above->x != last->x || above->w != last->w || above->y + above->h != last->y) return;
    above->h += last->h;
    cover_count--;
}

void end_covers(void) {
    stack_last_cover();
    taking_covers = false;
    leaving_covered = cover_count > 0;
}

void drop_covers(void) {
    leaving_covered = false;
    cover_count = 0;
}

static void take_cover(int x, int y, int w, int h) {
    if (cover_count > 0) {
        struct cover *last = &covers[cover_count - 1];
        if (last->y == y && last->h == h && last->x + last->w == x) { // on along the row
            last->w += w;
            return;
        }
        stack_last_cover();
    }
    if (cover_count == COVER_LIMIT) return; // left drawn: only the saving is lost
    covers[cover_count++] = {x, y, w, h};
}

static bool covered(int x, int y, int w, int h) {
    for (int k = 0; k < cover_count; k++) {
        const struct cover &c = covers[k];
        if (x >= c.x && y >= c.y && x + w <= c.x + c.w && y + h <= c.y + c.h) return true;
    }
    return false;
}

static void add_quad(const GLfloat color[4], int x, int y, int w, int h, float s0, float t0,
                     float s1, float t1) {
    if (taking_covers) {
        take_cover(x, y, w, h);
        return;
    }
    if (leaving_covered && covered(x, y, w, h)) return;
    if (batch_quads == BATCH_QUADS) flush_quads();
    // The corners as a strip would take them (bottom-left, top-left, bottom-right, top-right),
    // split into the same two triangles the strip draws.
    const struct batch_vertex corner[4] = {
        {(float)x,       (float)(y + h), s0, t1, color[0], color[1], color[2], color[3]},
        {(float)x,       (float)y,       s0, t0, color[0], color[1], color[2], color[3]},
        {(float)(x + w), (float)(y + h), s1, t1, color[0], color[1], color[2], color[3]},
        {(float)(x + w), (float)y,       s1, t0, color[0], color[1], color[2], color[3]},
    };
    struct batch_vertex *v = &batch[batch_quads * QUAD_VERTICES];
    v[0] = corner[0];
    v[1] = corner[1];
    v[2] = corner[2];
    v[3] = corner[2];
    v[4] = corner[1];
    v[5] = corner[3];
    batch_quads++;
    if (!batching) flush_quads();
}

void draw_quad(int x, int y, int w, int h, float s0, float t0, float s1, float t1) {
    GLfloat color[4];
    current_color_for_platform(color);
    add_quad(color, x, y, w, h, s0, t0, s1, t1);
}

// The atlas is 16 x 16 cells in code order, each 1/16 of the texture; `run` glyphs of the code
// side by side, as one quad when it is the blank (no coverage: every sample the background).
static void add_glyph(const GLfloat color[4], int x, int y, int size, unsigned char code,
                      int run = 1) {
    const float cell = 1.0f / 16.0f;
    const float col = (float)(code % 16), row = (float)(code / 16);
    add_quad(color, x, y, size * run, size, col * cell, row * cell, (col + 1) * cell,
             (row + 1) * cell);
}

void draw_glyph(int x, int y, int size, unsigned char code) {
    GLfloat color[4];
    current_color_for_platform(color);
    add_glyph(color, x, y, size, code);
}

void draw_text(int x, int y, int size, const char *text) {
    GLfloat color[4];
    current_color_for_platform(color);
    const int x0 = x;
    for (const unsigned char *p = (const unsigned char *)text; *p; p++) {
        if (*p == '\n') {
            x = x0;
            y += size;
            continue;
        }
        if (*p == ' ') {
            int run = 1;
            while (p[run] == ' ')
                run++;
            add_glyph(color, x, y, size, ' ', run);
            x += size * run;
            p += run - 1;
            continue;
        }
        add_glyph(color, x, y, size, *p);
        x += size;
    }
}

void set_pixel_projection(void) {
    flush_quads();
    glMatrixMode(GL_PROJECTION);
    glOrtho(0, WINDOW_WIDTH, WINDOW_HEIGHT, 0, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
