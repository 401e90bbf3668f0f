// Start-up, the frame loop and the last word on fatal failures.
#pragma once

#include <SDL2/SDL_events.h>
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

// The pieces of the start-up and the frame loop, shared with the benchmarks and the pictures.
// Viewport, clear colour, both programs, the atlas, texturing and the pixel projection; needs
// a current context and the GL 2.0 entry points.
void set_up_gl_state(void);
// A frame's drawing: the map, the log and the panel, then the modal screens' colour and atlas.
void draw_frame(void);
// A frame's event: to the modal screens and, when no box is up after them, to play.
void handle_frame_event(const SDL_Event *event);
// Shows the text in an error box (and on stderr), then ends the program with status 1.
[[noreturn]] void fatal_error(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// The path of a data file beside the program, e.g. "data/woods.png"; a static buffer.
const char *data_path(const char *relative);
