#include "ui/input/events.h"

#include "play/dispatch.h"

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
    case SDL_USEREVENT: // a thread's news for the picture (the speech service's failure)
        return EVENT_REDRAW;
    default:
        return EVENT_UNUSED;
    }
}

bool stale_after_danger(const SDL_Event *event) {
    static uint32_t barred_for; // the danger the repeats are barred for
    static bool repeats_barred; // no fresh press since it
    uint32_t at;
    if (!last_danger(&at)) return false;
    if (at != barred_for) {
        barred_for = at;
        repeats_barred = true;
    }
    switch (event->type) {
    case SDL_KEYDOWN:
        if ((int32_t)(event->key.timestamp - at) <= 0) return true;
        if (event->key.repeat) return repeats_barred;
        repeats_barred = false;
        return false;
    case SDL_MOUSEBUTTONDOWN:
        return (int32_t)(event->button.timestamp - at) <= 0;
    case SDL_FINGERUP: // the end of a tap, the click it becomes
        return (int32_t)(event->tfinger.timestamp - at) <= 0;
    default:
        return false;
    }
}
