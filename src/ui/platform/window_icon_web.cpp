/*
 * An empty body lets callers set the icon without a web case.
 */
#include "ui/platform/window_icon.h"

void set_window_icon(SDL_Window *) {}
