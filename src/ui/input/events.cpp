#include "ui/input/events.h"

enum event_use event_use(const SDL_Event *event) {
    switch (event->type) {
    case SDL_KEYDOWN:
    case SDL_QUIT:
        return EVENT_FOR_FRAME;
    case SDL_WINDOWEVENT:
        switch (event->window.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            return EVENT_REDRAW;
        default:
            return EVENT_UNUSED;
        }
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        return EVENT_REDRAW;
    default:
        return EVENT_UNUSED;
    }
}
