// Recordings made by this build for another build to check: complete quests played by the quest
// test's driver (unaided, so that both outcomes come) into the player's folder FOLDER, each
// finished recording kept there as recordings/<stem>.rec. Prints one line a game, "PATH
// OUTCOME", and ends with status 0 once it has a won and a lost game (1 when the seeds gave
// none of one).
//   quest_recordings FOLDER/ FIRST_SEED LAST_SEED
#include <stdio.h>
#include <stdlib.h>

#include "../quest/play_driver.h"
#include "game/recording.h"
#include "session/recorder.h"

enum { KEY_LIMIT = 60000 };

int main(int argc, char **argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: quest_recordings FOLDER/ FIRST_SEED LAST_SEED\n");
        return 2;
    }
    const char *folder = argv[1];
    bool won_one = false, lost_one = false;
    for (long seed = atol(argv[2]); seed <= atol(argv[3]) && !(won_one && lost_one); seed++) {
        char why[512];
        if (!begin_recording(folder, (uint32_t)seed, false, why, sizeof why)) {
            fprintf(stderr, "seed %ld: %s\n", seed, why);
            return 1;
        }
        new_game();
        take_game_events();
        quit_requested = 0;
        static struct quest_driver d;
        driver_init(&d, (uint32_t)seed, false);
        enum driver_result result = DRIVER_PLAYING;
        while (result == DRIVER_PLAYING && d.keys < KEY_LIMIT && !d.broken[0])
            result = driver_act(&d);
        const int won = result == DRIVER_WON;
        if (!won && result != DRIVER_DIED) {
            fprintf(stderr, "seed %ld did not end: %s%s\n", seed, d.reason, d.broken);
            return 1;
        }
        char stem[RECORDING_STEM_SIZE];
        finish_recording(won, stem, why, sizeof why);
        stop_recording();
        if (!stem[0]) {
            fprintf(stderr, "seed %ld: %s\n", seed, why);
            return 1;
        }
        printf("%srecordings/%s.rec %s\n", folder, stem, won ? "won" : "lost");
        won_one |= won;
        lost_one |= !won;
    }
    return won_one && lost_one ? 0 : 1;
}
