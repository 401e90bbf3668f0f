// Starting SDL's timer and video on the screen the environment names, or saying why not.
#pragma once

// How long a start waits for an X server that refuses it: an Xvfb that resets when its last
// client leaves drops a client that connects meanwhile, and takes it at the next try.
enum { X11_TRIES = 8, X11_TRY_PAUSE_MS = 250 };

// With SDL_VIDEODRIVER set, the driver chosen there. Else with DISPLAY set, SDL's X11 driver,
// asked for by name and tried again for up to two seconds; when it is refused every time, the
// program ends ("No display available" and SDL's reason), unless WAYLAND_DISPLAY offers another
// screen. Else SDL's own choice, and the program ends at once when that shows nothing.
// Returns only with the video started.
void start_video(void);
