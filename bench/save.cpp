// A save and a load of a game in play against a floor doing zlib's and the file system's share
// of the same work: compress2, at the same level, of the packed contents the save compresses
// (read back out of the save itself), written to a new file that is synced, renamed over the old
// one and its folder synced, as the save is; and for the load, reading that file and
// uncompress of its stream to the packed size. Prints both ratios; what lies above 1 is the
// game's own work (the checks, the packing, the header and checksum; the unpacking and the
// invariant check). The absolute times and the file's true size are printed for scale.
#include <fcntl.h>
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

enum { ROUNDS = 9, CALLS_PER_ROUND = 10, AT_PACKED_SIZE = 12, AT_STREAM_SIZE = 20 };

static double now_seconds(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

static unsigned char packed[sizeof(struct game) + 1024 * 1024];
static unsigned char stream[sizeof packed + sizeof packed / 100 + 64];
static unsigned char file_read[sizeof stream];

static double median(double *v, int n) {
    std::sort(v, v + n);
    return v[n / 2];
}

static uint32_t get_u32(const unsigned char *at) {
    return at[0] | (uint32_t)at[1] << 8 | (uint32_t)at[2] << 16 | (uint32_t)at[3] << 24;
}

// The floor's write: the bytes into a new file beside `path`, synced, renamed over it, and the
// folder synced.
static bool write_synced(const std::string &folder, const std::string &path, const void *data,
                         size_t size) {
    const std::string temporary = path + ".floor";
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool whole = write(fd, data, size) == (ssize_t)size && fsync(fd) == 0;
    whole = close(fd) == 0 && whole;
    if (!whole || rename(temporary.c_str(), path.c_str()) != 0) return false;
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir < 0) return false;
    fsync(dir);
    close(dir);
    return true;
}

int main(void) {
    char folder[] = "/tmp/ash-bench-save.XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string path = std::string(folder) + "/save";
    const std::string floor_path = std::string(folder) + "/floor";
    srand(3);
    new_game();
    strcpy(game_state()->player_name, "Bench");
    ui_mode = UI_PLAY;

    // The packed contents, as the save compresses them: its own stream inflated.
    char why[FILE_PROBLEM_SIZE];
    size_t file_size = 0;
    const unsigned char *file = encode_save(game_state(), ui_mode, &file_size, why);
    if (!file) {
        fprintf(stderr, "bench_save: %s\n", why);
        return 1;
    }
    uLongf packed_size = get_u32(file + AT_PACKED_SIZE);
    const uLong stream_in_file = get_u32(file + AT_STREAM_SIZE);
    if (packed_size > sizeof packed ||
        uncompress(packed, &packed_size, file + SAVE_HEADER_SIZE, stream_in_file) != Z_OK) {
        fprintf(stderr, "bench_save: the save's stream does not inflate\n");
        return 1;
    }

    double save_rounds[ROUNDS], compress_rounds[ROUNDS], load_rounds[ROUNDS],
        uncompress_rounds[ROUNDS];
    uLongf stream_size = 0;
    for (int r = 0; r < ROUNDS; r++) {
        double t0 = now_seconds();
        for (int k = 0; k < CALLS_PER_ROUND; k++) {
            stream_size = sizeof stream;
            compress2(stream, &stream_size, packed, packed_size, Z_BEST_SPEED);
            if (!write_synced(folder, floor_path, stream, stream_size)) {
                fprintf(stderr, "bench_save: the floor's file could not be written\n");
                return 1;
            }
        }
        double t1 = now_seconds();
        for (int k = 0; k < CALLS_PER_ROUND; k++)
            if (!write_save(path.c_str(), why)) {
                fprintf(stderr, "bench_save: %s\n", why);
                return 1;
            }
        double t2 = now_seconds();
        for (int k = 0; k < CALLS_PER_ROUND; k++) {
            long got = read_whole_file(floor_path.c_str(), file_read, sizeof file_read, why);
            uLongf size = sizeof packed;
            if (got != (long)stream_size ||
                uncompress(packed, &size, file_read, (uLong)got) != Z_OK || size != packed_size) {
                fprintf(stderr, "bench_save: the floor's file does not read back\n");
                return 1;
            }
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
    printf("save: file of %zu bytes, from %lu packed bytes of a record of %zu\n", file_size,
           (unsigned long)packed_size, sizeof(struct game));
    printf("save: %.2f times its floor, compress2 of the packed bytes and the same synced write "
           "(%.2f ms against %.2f ms)\n",
           save / compress, save * 1e3, compress * 1e3);
    printf("load: %.2f times its floor, reading that file and uncompress of it (%.2f ms against "
           "%.2f ms)\n",
           load / inflate, load * 1e3, inflate * 1e3);
    unlink(path.c_str());
    unlink(floor_path.c_str());
    rmdir(folder);
    return 0;
}
