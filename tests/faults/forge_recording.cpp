// Forges a recording that holds a great many "saved" entries, each of the game as it stands at
// its start (so that every one of them checks), for the tests of how long a replay of such a
// recording may take and that its window still answers.
//
//   forge_recording FILE SEED SAVES   writes the header of SEED and SAVES saved entries to FILE
// Exits 0, or 1 with the reason on standard error.
#include <stdio.h>
#include <stdlib.h>

#include "game/game_state.h"
#include "game/recording.h"
#include "world/level_gen.h"

int main(int argc, char **argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: forge_recording FILE SEED SAVES\n");
        return 1;
    }
    const uint32_t seed = (uint32_t)strtoul(argv[2], nullptr, 10);
    const long saves = atol(argv[3]);
    FILE *out = fopen(argv[1], "wb");
    if (!out) {
        perror(argv[1]);
        return 1;
    }
    struct recording_header h;
    describe_recording_start(seed, &h);
    unsigned char header[RECORDING_HEADER_SIZE], entry[RECORDING_ENTRY_SIZE];
    uint32_t check = encode_recording_header(&h, header);
    fwrite(header, 1, sizeof header, out);
    srand(seed); // the replay's start: the new game of its seed, at its name entry
    new_game();
    struct recording_entry e = {};
    e.type = ENTRY_SAVED;
    e.digest = game_digest(game_state());
    for (long k = 0; k < saves; k++) {
        check = encode_recording_entry(&e, check, entry);
        fwrite(entry, 1, sizeof entry, out);
    }
    if (fclose(out) != 0) {
        perror(argv[1]);
        return 1;
    }
    return 0;
}
