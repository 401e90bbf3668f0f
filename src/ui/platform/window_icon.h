// The window's icon, the game's own picture, shown by the window manager and the task bar.
#pragma once

#include <SDL2/SDL_video.h>

inline constexpr const char *window_icon_path = "data/icons/ash-moors-64.png";

// Gives the window the icon read from the data folder. An icon that cannot be read leaves the
// window without one and says so on standard error; the game goes on. On the web the page has
// its own and this does nothing.
void set_window_icon(SDL_Window *window);
