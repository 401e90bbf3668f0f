// Seeking in a replay of a 10,000-turn recording: the snapshots made once, then seeks to random
// places, back a step, by level and to the end, each against the replay from the start to the
// same place (the way there without snapshots) and against a frame's time at 60 frames a second.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <string>

#include "game/game_state.h"
#include "game/recording.h"
#include "play/dispatch.h"
#include "play/replay.h"
#include "session/recorder.h"
#include "world/level_gen.h"

enum { TURNS = 10000, RANDOM_SEEKS = 200, FROM_START_SEEKS = 5 };
static const double FRAME_SECONDS = 1.0 / 60;

static double now_seconds(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

static uint32_t walker = 2463534242u; // the walker's own choices, apart from the game's rand()
static uint32_t next_choice(void) {
    walker ^= walker << 13;
    walker ^= walker >> 17;
    walker ^= walker << 5;
    return walker;
}

static void give(int32_t kind, int dx = 0, int dy = 0, char letter = 0) {
    static uint32_t now;
    struct command c = {};
    c.kind = kind;
    c.dx = dx;
    c.dy = dy;
    c.letter = letter;
    give_command(&c, now += 100);
    if (take_game_events() & GAME_EVENT_NEW_GAME) record_new_game();
}

// A hero named, then walking towards the staircase down (up on the last level), with a random
// step one time in three, taking the stairs it stands on; a new hero after each death.
static long record_walk(const char *folder) {
    char why[512];
    if (!begin_recording(folder, 7, false, why, sizeof why)) {
        fprintf(stderr, "bench_replay_seek: %s\n", why);
        return -1;
    }
    new_game();
    take_game_events();
    long turns = 0;
    uint32_t last_turn = 0;
    while (turns < TURNS) {
        struct game *g = game_state();
        if (ui_mode == UI_NAME_ENTRY) {
            give(COMMAND_NAME_LETTER, 0, 0, 'a');
            give(COMMAND_NAME_DONE);
            last_turn = 0;
            continue;
        }
        if (ui_mode != UI_PLAY) {
            give(ui_mode == UI_QUIT_CONFIRM ? COMMAND_ANSWER_NO : COMMAND_ACKNOWLEDGE);
            if (ui_mode != UI_PLAY && ui_mode != UI_NAME_ENTRY) give(COMMAND_CLOSE_BOX);
            continue;
        }
        const struct level *level = current_level();
        const uint32_t flags = cell_at(level, g->player_x, g->player_y)->flags;
        const bool deepest = g->current_level == LEVEL_COUNT - 1;
        if (!deepest && (flags & CELL_STAIRS_DOWN)) {
            give(COMMAND_STAIRS_DOWN);
        } else if (deepest && (flags & CELL_STAIRS_UP) && next_choice() % 8 == 0) {
            give(COMMAND_STAIRS_UP);
        } else if (next_choice() % 3 == 0) {
            give(COMMAND_STEP, (int)(next_choice() % 3) - 1, (int)(next_choice() % 3) - 1);
        } else {
            const int gx = deepest ? level->up_x : level->down_x;
            const int gy = deepest ? level->up_y : level->down_y;
            give(COMMAND_STEP, sign_of(gx - g->player_x), sign_of(gy - g->player_y));
        }
        if (g->turn != last_turn) turns += g->turn > last_turn ? g->turn - last_turn : 1;
        last_turn = g->turn;
    }
    stop_recording();
    return turns;
}

static double median(double *v, int n) {
    std::sort(v, v + n);
    return v[n / 2];
}

int main(void) {
    char folder[] = "/tmp/ash-bench-replay-seek.XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string player = std::string(folder) + "/";
    const long turns = record_walk(player.c_str());
    if (turns < 0) return 1;
    static struct replay r;
    const std::string path = player + "recordings/current.rec";
    if (!load_replay(path.c_str(), &r)) {
        fprintf(stderr, "bench_replay_seek: %s\n", r.why);
        return 1;
    }
    double began = now_seconds();
    if (index_replay(&r) != 1) {
        fprintf(stderr, "bench_replay_seek: %s\n", r.why);
        return 1;
    }
    const double indexing = now_seconds() - began;

    // Random places, then the keys' own seeks from each.
    static double seeks[RANDOM_SEEKS * 5];
    int n = 0;
    double longest = 0;
    const enum replay_seek keys[] = {REPLAY_TO_STEP_BACK, REPLAY_TO_PREVIOUS_LEVEL,
                                     REPLAY_TO_NEXT_LEVEL, REPLAY_TO_END};
    for (int s = 0; s < RANDOM_SEEKS; s++) {
        const size_t to = next_choice() % (r.indexed + 1);
        began = now_seconds();
        seek_replay(&r, to);
        seeks[n] = now_seconds() - began;
        longest = std::max(longest, seeks[n++]);
        for (enum replay_seek key : keys) {
            const size_t target = seek_target(&r, key);
            began = now_seconds();
            seek_replay(&r, target);
            seeks[n] = now_seconds() - began;
            longest = std::max(longest, seeks[n++]);
            seek_replay(&r, to);
        }
    }
    const double typical = median(seeks, n);

    // The same places reached from the start, as Home and stepping on would.
    double from_start[FROM_START_SEEKS];
    for (int s = 0; s < FROM_START_SEEKS; s++) {
        const size_t to = r.indexed - (size_t)s * (r.indexed / (2 * FROM_START_SEEKS));
        began = now_seconds();
        restart_replay(&r);
        uint32_t events;
        while (r.next < to && step_replay(&r, &events) > 0) {}
        from_start[s] = now_seconds() - began;
    }
    const double plain = median(from_start, FROM_START_SEEKS);

    printf("a recording of %ld turns, %zu entries (final turn %u): snapshots every %zu entries, "
           "%zu made in %.0f ms, %.1f MiB\n",
           turns, r.entries, replay_total_turns(&r), r.snapshot_every, r.snapshot_count,
           indexing * 1000, replay_snapshot_bytes(&r) / 1048576.0);
    printf("seek (median of %d: random places, back a step, by level, to the end): %.3f ms, the "
           "longest %.3f ms; replayed from the start instead %.1f ms\n",
           n, typical * 1000, longest * 1000, plain * 1000);
    printf("ratio: %.4f of the replay from the start; the longest %.3f of a frame at 60/s\n",
           typical / plain, longest / FRAME_SECONDS);
    free_replay(&r);
    std::string clean = "rm -rf '" + std::string(folder) + "'";
    return system(clean.c_str()) == 0 ? 0 : 1;
}
