#include "ui/frame_clock.h"

#include "game/game_state.h"
#include "game/message_log.h"

int32_t ms_until_frame(const struct frame_clock *clock, bool have_event, uint32_t now) {
    if (!clock->drawn) return 0;
    int32_t paced = (int32_t)(clock->last_frame + clock->frame_ms - now);
    if (have_event || clock->redraw) return paced;
    // A shake or flash that ran at the last frame moves every frame, and ends with one more.
    // Compared as the map compares them.
    if (shake_until > clock->last_frame || flash_until > clock->last_frame) return paced;
    if (message_log[0].text) {
        // The line goes at the first frame after its expiry tick, as the log compares it.
        if (message_log[0].expires_at < now) return paced;
        int32_t expiry = (int32_t)(message_log[0].expires_at + 1 - now);
        return expiry > paced ? expiry : paced;
    }
    return INT32_MAX;
}

uint32_t rest_ms(const struct frame_clock *clock, bool have_event, uint32_t now) {
    int32_t ms = ms_until_frame(clock, have_event, now);
    if (ms <= 0) return 0;
    return ms > REST_LIMIT_MS ? (uint32_t)REST_LIMIT_MS : (uint32_t)ms;
}

void note_frame(struct frame_clock *clock, uint32_t now, bool handled_event) {
    clock->drawn = true;
    clock->last_frame = now;
    clock->redraw = handled_event;
}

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
