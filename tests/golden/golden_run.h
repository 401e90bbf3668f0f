// The games the golden values come from: the quest driver's games (aided and unaided) and the
// random-key soak, replayed from their seeds through the frame loop's entry points, with a
// point to compare after every thousand keys and where each game ends.
#pragma once

#include <stddef.h>
#include <stdint.h>

enum {
    GOLDEN_TICKS = 1000,     // what SDL_GetTicks gives in the golden programs, always
    GOLDEN_FRAME_NOW = 5000, // frames are drawn as at this tick: see below
    CHECK_EVERY_KEYS = 1000,
    QUEST_SEEDS = 200,
    SOAK_SEEDS = 100,
    SOAK_EVENTS = 5000, // random events a soak seed plays, beside the driver's keys
    POINT_TEXT_SIZE = 96,
};
// Every shake (2 s) and flash (3 s) started at GOLDEN_TICKS is over by GOLDEN_FRAME_NOW, and no
// log line (8 s) has expired yet: a frame at that tick shows the game at rest, and leaves the log
// as it was.
static_assert(GOLDEN_FRAME_NOW >= GOLDEN_TICKS + 3000 && GOLDEN_FRAME_NOW < GOLDEN_TICKS + 8000,
              "frames are drawn after the effects and before the log's expiry");

// Called at each point with its name, "quest aided seed 17 key 3000" after a thousand keys or
// "quest aided seed 17 key 2890 won" where a game ends. The key count takes in the driver's keys
// and the soak's random events of every type. Returns false to stop the run.
typedef bool (*check_point)(const char *point, void *context);

// One of the runs: which seeds it plays, and where it stops.
struct golden_runs {
    int seed_stride;   // plays the seeds 1 + k * seed_stride; 1 for every seed
    check_point check; // called at every point
    void *context;
    char why[400]; // why the runs stopped early: a game that lost its way, or the check's word
};

// The quest driver's games on the seeds 1 to QUEST_SEEDS, first aided then unaided. A won game
// is followed by Return on the victory notice, a point of its own ("next game").
bool play_quest_runs(struct golden_runs *runs);
// The soak's seeds 1 to SOAK_SEEDS: SOAK_EVENTS random events each, half the frames in play
// given to the driver (with its aid on odd seeds), a new game where the program would quit.
bool play_soak_runs(struct golden_runs *runs);

// The whole game record, ui_mode and the texts of the message log, hashed field by field (no
// padding, no dead records beyond the live counts, no times): CRC-32 of zlib.
uint32_t record_hash(void);

// Points XDG_DATA_HOME at a new private folder (kept in `folder`), as every test does.
bool enter_private_data_home(char *folder, size_t size);
// Removes it again, with whatever the games saved there; false when it cannot.
bool leave_private_data_home(const char *folder);
