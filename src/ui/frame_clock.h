// When the frame loop draws and when it rests, decided on the SDL tick alone so that the
// decisions can be tried at any time without waiting for it.
#pragma once

#include <stdint.h>

enum {
    REST_LIMIT_MS = 250,   // the longest the loop sleeps between two turns of it
    DEFAULT_FRAME_MS = 16, // the pace without a known refresh rate: near 60 frames a second
};

struct frame_clock {
    bool drawn;          // a frame has been drawn
    uint32_t last_frame; // the tick it was drawn at
    bool redraw;         // the window has asked to be drawn again since, or the pointer moved
    uint32_t frame_ms;   // the display's pace: the least time between two frames
};

// Milliseconds from `now` until the next frame is due: 0 or less when one is due now, INT32_MAX
// when nothing on screen can change until an event. A frame is due at once for the first picture
// and for an event waiting (`have_event`: a key, a click, a pad's button), whose frame shows it
// without waiting for the pace; and, never sooner than frame_ms after the last one, for a redraw,
// every ANIMATION_FRAME_MS while a shake or flash runs and at its end, and when the oldest log
// line expires. An event's frame is followed by no other unless something on screen changes.
int32_t ms_until_frame(const struct frame_clock *clock, bool have_event, uint32_t now);
// How long the loop may sleep at `now`: ms_until_frame held to 0 .. REST_LIMIT_MS.
uint32_t rest_ms(const struct frame_clock *clock, bool have_event, uint32_t now);
// A frame drawn at `now`; `draw_again` when the window it was drawn for changes after it (the
// fullscreen toggled), so that one more frame follows at the pace.
void note_frame(struct frame_clock *clock, uint32_t now, bool draw_again);
