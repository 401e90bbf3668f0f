// What an event means to the frame loop, before any device reads it as input.
#pragma once

#include <SDL2/SDL_events.h>

// What an event means to the loop: taken by a frame (keys, quit), a reason to draw again (the
// window shown, exposed or resized), or nothing at all (mouse, focus, key releases, text).
enum event_use { EVENT_UNUSED = 0, EVENT_FOR_FRAME, EVENT_REDRAW };
enum event_use event_use(const SDL_Event *event);

// True for a key press or a click made before the latest danger of play (play/dispatch.h's
// last_danger) and not yet handled, and for a held key's repeats after it until a fresh press:
// the loop drops them, so that no key given before a creature came into view or a blow fell
// carries the hero on.
bool stale_after_danger(const SDL_Event *event);
