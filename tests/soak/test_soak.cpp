// Random key events through the frame loop's entry points, the record invariants checked
// after every one. Every key the game knows comes up, with and without Shift, among random
// other keycodes and event types. Some of the frames in play are given to the quest driver
// instead, so that the hero also gets down to Baphomet and back (odd seeds with the driver's
// health aid, even seeds without); those frames are counted apart from the random ones.
//
// SOAK_SEEDS and SOAK_EVENTS (random events per seed) size the run; bench/soak_full runs
// the full million under the sanitizers.
#include <SDL2/SDL_timer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "../quest/play_driver.h"
#include "../quest/summary_line.h"
#include "game/message_log.h"
#include "random_events.h"
#include "ui/views/log_view.h"
#include "ui/views/map_view.h"

namespace {

// States fit to save between two full round trips of the save, besides every state whose
// inventory changed; each one in between is only checked as a save would be read back.
const int SAVE_ROUND_TRIP_PERIOD = 3000;

int env_number(const char *name, int fallback) {
    const char *text = getenv(name);
    int n = text ? atoi(text) : 0;
    return n > 0 ? n : fallback;
}

struct soak_tally {
    struct save_watch saves; // every state in a kept game is saved and read back
    long random_events, guided_events;
    int seeds, violations, games, deaths, boss_kills, victories, quits;
    int seeds_reaching_level[LEVEL_COUNT];
};

void count_mode_change(struct soak_tally *t, int before) {
    if (ui_mode == before) return;
    if (ui_mode == UI_GAME_OVER) t->deaths++;
    if (ui_mode == UI_BOSS_SLAIN) t->boss_kills++;
    if (ui_mode == UI_VICTORY) t->victories++;
    if (ui_mode == UI_NAME_ENTRY) t->games++;
}

// One seed: a new game, then `events` random frames and whatever the driver adds. Stops at
// the first broken invariant, which it reports.
void soak_seed(uint32_t seed, int events, struct soak_tally *t) {
    struct quest_driver d;
    driver_init(&d, seed, seed % 2 == 1);
    d.saves = &t->saves;
    struct driver_random r = {seed * 40503u + 7};
    srand(seed);
    new_game();
    quit_requested = 0;
    t->games++;
    bool reached[LEVEL_COUNT] = {true, false, false};
    for (int e = 0; e < events; e++) {
        int before = ui_mode;
        // Half the frames in play go to the driver, which may press several keys.
        if (ui_mode == UI_PLAY && driver_next(&r) % 2 == 0) {
            long keys = d.keys;
            driver_act(&d);
            t->guided_events += d.keys - keys;
            e--;
            if (d.broken[0]) {
                ADD_FAILURE() << "seed " << seed << ", guided key: " << d.broken;
                t->violations++;
                return;
            }
        } else {
            bool shift;
            SDL_Event event = random_event(&r, &shift);
            frame_with_event(&event, shift);
            t->random_events++;
            if (const char *broken = check_invariants()) {
                ADD_FAILURE() << "seed " << seed << ", random event " << e << " (type "
                              << event.type << ", key " << event.key.keysym.sym
                              << (shift ? ", Shift" : "") << "): " << broken;
                t->violations++;
                return;
            }
            if (testing::AssertionResult saved = watch_save(&t->saves); !saved) {
                ADD_FAILURE() << "seed " << seed << ", random event " << e << ": "
                              << saved.message();
                t->violations++;
                return;
            }
        }
        count_mode_change(t, before);
        reached[game_state()->current_level] = true;
        // The views that need no bound program: the map and the log, with its expiry.
        if (e % 16 == 0) {
            uint32_t now = SDL_GetTicks();
            draw_map_at(0, 0, 16, 64, 45, now);
            expire_messages(now);
            draw_messages();
        }
        if (quit_requested) { // the program would end here: start it again
            t->quits++;
            quit_requested = 0;
            new_game();
            t->games++;
        }
    }
    for (int i = 0; i < LEVEL_COUNT; i++)
        t->seeds_reaching_level[i] += reached[i];
    t->seeds++;
}

TEST(Soak, RandomKeysKeepEveryInvariant) {
    int seeds = env_number("SOAK_SEEDS", 100);
    int events = env_number("SOAK_EVENTS", 5000);
    struct soak_tally t;
    memset(&t, 0, sizeof t);
    save_watch_init(&t.saves, SAVE_ROUND_TRIP_PERIOD);
    for (int seed = 1; seed <= seeds; seed++)
        soak_seed((uint32_t)seed, events, &t);

#if defined(__SANITIZE_ADDRESS__)
    const char *build = ", with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer";
#else
    const char *build = "";
#endif
    char line[480];
    snprintf(line, sizeof line,
             "soak: %ld random events over %d seeds, %d invariant violations%s (and %ld keys "
             "of the driver; %d games, levels 1 and 2 reached in %d and %d seeds, %d deaths, "
             "%d boss kills, %d victories, %d quits; %ld states fit to save, %ld of them saved and "
             "read back byte for byte)",
             t.random_events, seeds, t.violations, build, t.guided_events, t.games,
             t.seeds_reaching_level[1], t.seeds_reaching_level[2], t.deaths, t.boss_kills,
             t.victories, t.quits, t.saves.states, t.saves.round_trips);
    report_summary("soak", line);
    EXPECT_EQ(t.violations, 0);
    EXPECT_EQ(t.seeds, seeds);
}

} // namespace
