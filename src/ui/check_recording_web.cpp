// A recording checked by the page once its game has ended, as `ash-moors --replay FILE --check`
// checks it on a desktop: a recording of another build's, or of another browser's, plays to the
// same outcome and record here. The replay takes the game record, so a game in play is left
// alone.
#include <emscripten.h>
#include <stdio.h>

#include "game/game_state.h"
#include "play/replay.h"

// Where the page's caller writes the recording to check (CHECKED in tests/web/recordings.py).
static const char checked_recording[] = "/tmp/checked.rec";

// The outcome line, "victory: Bob, level 1, ...", or "refused: " and the reason.
extern "C" EMSCRIPTEN_KEEPALIVE const char *ash_check_recording(void) {
    static char said[sizeof "refused: " + REPLAY_OUTCOME_SIZE];
    if (!quit_requested) {
        snprintf(said, sizeof said, "refused: a game is in play; the check waits for its end");
        return said;
    }
    char line[REPLAY_OUTCOME_SIZE];
    const int sound = replay_outcome(checked_recording, line, sizeof line);
    quit_requested = 1; // the replay's new game cleared it: the page's game stays ended
    snprintf(said, sizeof said, "%s%s", sound ? "" : "refused: ", line);
    return said;
}
