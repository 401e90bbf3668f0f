// Saves of games in play read back byte for byte: states taken along random-key soaks and along
// quests, and games saved, loaded and played on, which must go exactly as the unsaved ones.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "../quest/play_driver.h"
#include "../quest/summary_line.h"
#include "device_fixtures.h"
#include "fixtures.h"
#include "game/message_log.h"
#include "game/save.h"

namespace {

const int STATES = 1000; // per kind of play

struct game saved_copy;

// Only a game that would be kept is saved: not the name entry, not a dead hero.
bool savable(void) {
    return mode_is_kept(ui_mode) && game_state()->hp > 0;
}

const SDL_Keycode random_keys[] = {
    SDLK_h,      SDLK_j,      SDLK_k,     SDLK_l, SDLK_KP_1, SDLK_KP_3, SDLK_KP_7, SDLK_KP_9,
    SDLK_PERIOD, SDLK_LESS,   SDLK_COMMA, SDLK_d, SDLK_i,    SDLK_1,    SDLK_2,    SDLK_3,
    SDLK_ESCAPE, SDLK_RETURN, SDLK_q,     SDLK_n, SDLK_b,    SDLK_o};

TEST(SaveRoundTrip, SoakStatesReadBackByteForByte) {
    int states = 0, seeds = 0, modes[UI_GAME_OVER + 1] = {};
    for (uint32_t seed = 1; states < STATES; seed++) {
        struct quest_driver d;
        driver_init(&d, seed, true);
        struct driver_random r = {seed * 7919u + 3};
        srand(seed);
        new_game();
        seeds++;
        for (int e = 0; e < 3000 && states < STATES; e++) {
            if (ui_mode == UI_PLAY && driver_next(&r) % 2 == 0) {
                driver_act(&d);
            } else {
                const SDL_Keycode key =
                    random_keys[driver_next(&r) % (sizeof random_keys / sizeof random_keys[0])];
                SDL_Event event = key_press(key);
                frame_with_event(&event, driver_next(&r) % 4 == 0);
            }
            if (quit_requested) {
                quit_requested = 0;
                ui_mode = UI_PLAY;
            }
            if (e % 29 == 0 && savable()) {
                ASSERT_TRUE(save_round_trips()) << "seed " << seed << ", event " << e;
                modes[ui_mode]++;
                states++;
            }
        }
    }
    char line[200];
    snprintf(line, sizeof line,
             "save round trip: %d soak states over %d seeds (%d in play, %d with a box up) read "
             "back byte for byte",
             states, seeds, modes[UI_PLAY], states - modes[UI_PLAY]);
    report_summary("save_round_trip_soak", line);
}

TEST(SaveRoundTrip, QuestStatesReadBackByteForByte) {
    int states = 0, seeds = 0, deepest = 0;
    for (uint32_t seed = 1; states < STATES; seed++) {
        struct quest_driver d;
        driver_init(&d, seed, true);
        srand(seed);
        new_game();
        seeds++;
        while (states < STATES && d.keys < 60000 && driver_act(&d) == DRIVER_PLAYING) {
            ASSERT_FALSE(d.broken[0]) << d.broken;
            if (d.keys % 23 == 0 && savable()) {
                ASSERT_TRUE(save_round_trips()) << "seed " << seed << ", key " << d.keys;
                if (game_state()->current_level > deepest) deepest = game_state()->current_level;
                states++;
            }
        }
    }
    EXPECT_EQ(deepest, LEVEL_COUNT - 1) << "the quest states never reached the tomb";
    char line[160];
    snprintf(line, sizeof line,
             "save round trip: %d quest states over %d seeds read back byte "
             "for byte",
             states, seeds);
    report_summary("save_round_trip_quest", line);
}

// Key events from the quest driver and from a random choice, half and half while in play.
void play_keys(struct quest_driver *d, struct driver_random *r, int events) {
    for (int e = 0; e < events && ui_mode != UI_VICTORY && ui_mode != UI_GAME_OVER; e++) {
        if (ui_mode == UI_PLAY && driver_next(r) % 2 == 0 && driver_act(d) != DRIVER_STUCK)
            continue;
        const SDL_Keycode key =
            random_keys[driver_next(r) % (sizeof random_keys / sizeof random_keys[0])];
        SDL_Event event = key_press(key);
        frame_with_event(&event, driver_next(r) % 4 == 0);
        quit_requested = 0;
    }
}

// A game saved to a file and loaded again, then played on with the same rand() seed and the
// same driver, ends exactly where the game that was never saved ends, its history too.
TEST(SaveRoundTrip, AGameLoadedPlaysOnAsTheUnsavedOne) {
    char folder[] = "/tmp/ash-round-trip.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/save";
    static struct game unsaved_end;
    const int KEYS_AFTER = 1000; // key events, of the driver's and random ones
    int games = 0;
    for (uint32_t seed = 3; seed <= 12; seed++) {
        SCOPED_TRACE(seed);
        struct quest_driver d;
        driver_init(&d, seed, seed % 2 == 1);
        srand(seed);
        new_game();
        const long save_at = 100 + 40 * (seed % 5); // keys into the game
        while (d.keys < save_at && driver_act(&d) == DRIVER_PLAYING) {}
        if (!savable() || ui_mode == UI_VICTORY) continue; // over before the save
        char why[FILE_PROBLEM_SIZE];
        ASSERT_TRUE(write_save(path.c_str(), why)) << why;
        const struct quest_driver at_save = d;
        const int32_t mode_at_save = ui_mode == UI_QUIT_CONFIRM ? UI_PLAY : ui_mode;
        memcpy(&saved_copy, game_state(), sizeof saved_copy);
        clear_unsaved_records(&saved_copy);
        const std::vector<std::string> saved_history = history_lines();

        // The unsaved game plays on.
        ui_mode = mode_at_save;
        srand(seed * 31u);
        struct driver_random r = {seed};
        play_keys(&d, &r, KEYS_AFTER);
        memcpy(&unsaved_end, game_state(), sizeof unsaved_end);
        clear_unsaved_records(&unsaved_end);
        const int32_t unsaved_mode = ui_mode;
        const std::vector<std::string> unsaved_history = history_lines();

        // The saved one: a new game in between, the file loaded, the same seed and driver.
        srand(seed + 1000);
        new_game();
        ASSERT_EQ(load_save(path.c_str(), why), SAVE_LOADED) << why;
        ASSERT_EQ(memcmp(game_state(), &saved_copy, sizeof saved_copy), 0);
        ASSERT_EQ(ui_mode, mode_at_save);
        ASSERT_EQ(history_lines(), saved_history);
        d = at_save;
        srand(seed * 31u);
        r = {seed};
        play_keys(&d, &r, KEYS_AFTER);
        EXPECT_EQ(ui_mode, unsaved_mode);
        clear_unsaved_records(game_state());
        EXPECT_EQ(memcmp(game_state(), &unsaved_end, sizeof unsaved_end), 0)
            << "the loaded game went otherwise";
        EXPECT_EQ(history_lines(), unsaved_history);
        EXPECT_GT(game_state()->turn, saved_copy.turn);
        games++;
    }
    EXPECT_GE(games, 8);
    unlink(path.c_str());
    rmdir(folder);
}

} // namespace
