// Start-up, the frame loop and the last word on fatal failures.
#pragma once

#include <SDL2/SDL_opengl.h>

enum { WINDOW_WIDTH = 1280, WINDOW_HEIGHT = 720 };

inline constexpr const char *window_title = "Curse of Ash Moors";
// The glyph atlas, in the data folder beside the program.
inline constexpr const char *atlas_path = "data/terminal8x8_gs_ro.png";

// Built at start-up and kept for the whole run.
extern GLuint font_program;
extern GLuint image_program;
extern GLuint font_texture;

int run_game(int argc, char **argv);
// Shows the text in an error box (and on stderr), then ends the program with status 1.
[[noreturn]] void fatal_error(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// The path of a data file beside the program, e.g. "data/woods.png"; a static buffer.
const char *data_path(const char *relative);
