/*
 * Works out how long the frame loop may rest from tick values alone: note_frame stores the last
 * frame's tick, ms_until_frame compares it with the next change or walk step, and rest_ms clamps
 * the answer for sleeping.
 */
#include "ui/frame_clock.h"

#include "play/walks.h"
#include "ui/views/effects.h"

int32_t ms_until_frame(const struct frame_clock *clock, bool have_event, uint32_t now) {
    if (!clock->drawn || have_event) return 0;
    int32_t paced = (int32_t)(clock->last_frame + clock->frame_ms - now);
    if (clock->redraw) return paced;
    uint32_t due, step;
    const bool walking = next_walk_step(clock->last_frame, &step);
    if (!next_screen_change(clock->last_frame, &due)) {
        if (!walking) return INT32_MAX;
        due = step;
    } else if (walking && (int32_t)(step - due) < 0) {
        due = step;
    }
    // The unsigned difference read as signed stays right across the tick's 32-bit wrap.
    int32_t until = (int32_t)(due - now);
    if (until <= 0) return paced;
    return until > paced ? until : paced;
}

uint32_t rest_ms(const struct frame_clock *clock, bool have_event, uint32_t now) {
    int32_t ms = ms_until_frame(clock, have_event, now);
    if (ms <= 0) return 0;
    return ms > REST_LIMIT_MS ? (uint32_t)REST_LIMIT_MS : (uint32_t)ms;
}

void note_frame(struct frame_clock *clock, uint32_t now, bool draw_again) {
    clock->drawn = true;
    clock->last_frame = now;
    clock->redraw = draw_again;
}
