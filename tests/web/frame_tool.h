// What the tools that draw the desktop's frames for the browser tests share (reference_frames,
// replay_frames): the hidden window whose picture they read back, and the key presses they give.
#pragma once

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_video.h>

// SDL's offscreen driver on Mesa's software GL (unless the environment names others), a hidden
// window of the picture's size with its GL 2.0 context, and the game's GL state as the shell
// sets it up. Null, with the reason on stderr after `tool`'s name, when one cannot be had.
SDL_Window *open_hidden_window(const char *tool);

// A key press of `key` as SDL's event, with no modifier held.
SDL_Event key_down(SDL_Keycode key);
