#include "ui/views/effects.h"

#include "game/game_state.h"
#include "game/message_log.h"

uint32_t shake_until = 0;
uint32_t flash_until = 0;

void start_effects(uint32_t events, uint32_t now) {
    if (events & GAME_EVENT_SHAKE) shake_until = now + SHAKE_LENGTH_MS;
    if (events & GAME_EVENT_FLASH) flash_until = now + FLASH_LENGTH_MS;
}

// Compared as the map and the log compare them.
bool next_screen_change(uint32_t since, uint32_t *due) {
    bool any = false;
    uint32_t soonest = 0;
    auto consider = [&](uint32_t tick) {
        if (!any || (int32_t)(tick - soonest) < 0) soonest = tick;
        any = true;
    };
    if (shake_until > since || flash_until > since) consider(since + ANIMATION_FRAME_MS);
    if (shake_until > since) consider(shake_until); // the still picture as soon as it ends
    if (flash_until > since) consider(flash_until);
    if (message_log[0].text)
        consider(message_log[0].expires_at + 1); // the line goes at the first frame past its tick
    *due = soonest;
    return any;
}
