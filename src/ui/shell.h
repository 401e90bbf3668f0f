// Start-up, the frame loop and the last word on fatal failures.
#pragma once

#include <SDL2/SDL_opengl.h>

extern GLuint font_program;
extern GLuint image_program;
extern GLuint font_texture;

int run_game(int argc, char **argv);
[[noreturn]] void fatal_error(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// The path of a data file beside the program, e.g. "data/woods.png"; a static buffer.
const char *data_path(const char *relative);
