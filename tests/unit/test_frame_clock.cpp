// The frame clock around one frame period: a change due before the display's next frame waits
// for that frame, one due later is waited for, one already past is drawn at the pace.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "game/message_log.h"
#include "play/walks.h"
#include "ui/frame_clock.h"
#include "ui/views/effects.h"

TEST(FrameClock, AChangeDueInsideOneFramePeriodWaitsForTheNextFrame) {
    const uint32_t last = 1000, period = 16; // the next frame at 1016
    const struct {
        uint32_t due, now; // the screen's next change, and the time asked at
        int32_t until;     // ms_until_frame
        uint32_t rest;     // rest_ms
    } cases[] = {
        {1001, 1000, 16,  16 },
        {1005, 1001, 15,  15 },
        {1015, 1001, 15,  15 },
        {1016, 1001, 15,  15 },
        {1017, 1001, 16,  16 },
        {1005, 1010, 6,   6  },
        {1005, 1016, 0,   0  },
        {1005, 1020, -4,  0  },
        {1500, 1001, 499, 250},
    };
    stop_walk();
    shake_until = flash_until = 0;
    for (const auto &c : cases) {
        clear_message_log();
        log_push("a line that expires");
        message_log[0].expires_at = c.due - 1; // gone at the first frame past its tick
        const struct frame_clock clock = {true, last, false, period};
        EXPECT_EQ(ms_until_frame(&clock, false, c.now), c.until) << c.due << " at " << c.now;
        EXPECT_EQ(rest_ms(&clock, false, c.now), c.rest) << c.due << " at " << c.now;
    }
    clear_message_log();
}
