// A save and a load of a game in play against zlib's own share of them: compress2 of the same
// record at the same level, and uncompress of its stream. Prints both ratios; what lies above
// 1 is the game's own work (the header and checksum, the synced write and rename, the read
// and the invariant check). The absolute times and the file's size are printed for scale.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <string>

#include "core/atomic_file.h"
#include "game/game_state.h"
#include "game/save.h"
#include "world/level_gen.h"

enum { ROUNDS = 9, CALLS_PER_ROUND = 10 };

static double now_seconds(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

static unsigned char stream[sizeof(struct game) + sizeof(struct game) / 100 + 64];
static struct game scratch;

static double median(double *v, int n) {
    std::sort(v, v + n);
    return v[n / 2];
}

int main(void) {
    char folder[] = "/tmp/ash-bench-save.XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string path = std::string(folder) + "/save";
    srand(3);
    new_game();
    strcpy(game_state()->player_name, "Bench");
    ui_mode = UI_PLAY;

    double save_rounds[ROUNDS], compress_rounds[ROUNDS], load_rounds[ROUNDS],
        uncompress_rounds[ROUNDS];
    char why[FILE_PROBLEM_SIZE];
    uLongf stream_size = 0;
    for (int r = 0; r < ROUNDS; r++) {
        double t0 = now_seconds();
        for (int k = 0; k < CALLS_PER_ROUND; k++) {
            stream_size = sizeof stream;
            compress2(stream, &stream_size, (const Bytef *)game_state(), sizeof(struct game),
                      Z_BEST_SPEED);
        }
        double t1 = now_seconds();
        for (int k = 0; k < CALLS_PER_ROUND; k++)
            if (!write_save(path.c_str(), why)) {
                fprintf(stderr, "bench_save: %s\n", why);
                return 1;
            }
        double t2 = now_seconds();
        for (int k = 0; k < CALLS_PER_ROUND; k++) {
            uLongf size = sizeof scratch;
            uncompress((Bytef *)&scratch, &size, stream, stream_size);
        }
        double t3 = now_seconds();
        for (int k = 0; k < CALLS_PER_ROUND; k++)
            if (load_save(path.c_str(), why) != SAVE_LOADED) {
                fprintf(stderr, "bench_save: %s\n", why);
                return 1;
            }
        double t4 = now_seconds();
        compress_rounds[r] = (t1 - t0) / CALLS_PER_ROUND;
        save_rounds[r] = (t2 - t1) / CALLS_PER_ROUND;
        uncompress_rounds[r] = (t3 - t2) / CALLS_PER_ROUND;
        load_rounds[r] = (t4 - t3) / CALLS_PER_ROUND;
    }
    const double save = median(save_rounds, ROUNDS), compress = median(compress_rounds, ROUNDS);
    const double load = median(load_rounds, ROUNDS), inflate = median(uncompress_rounds, ROUNDS);
    printf("save: %.2f times zlib's compress2 of the record (%.1f ms against %.1f ms), "
           "%lu bytes for a record of %zu\n",
           save / compress, save * 1e3, compress * 1e3,
           (unsigned long)(stream_size + SAVE_HEADER_SIZE), sizeof(struct game));
    printf("load: %.2f times zlib's uncompress of it (%.1f ms against %.1f ms)\n", load / inflate,
           load * 1e3, inflate * 1e3);
    unlink(path.c_str());
    rmdir(folder);
    return 0;
}
