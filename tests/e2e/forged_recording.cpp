// Writes a recording no game makes but every check accepts, for the tests of a replay's bounds:
//
//   forged_recording FILE saves N     a new game of seed 1, then N "saved" entries of it
//   forged_recording FILE letters N   the same game, then N commands typing a letter of the name
//
// Both are N entries long; the first costs a replay a digest at each entry unless it knows the
// game did not change. Exits 1 when the file cannot be written, 2 on a wrong argument.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "game/game_state.h"
#include "game/recording.h"
#include "world/level_gen.h"

enum { SEED = 1 };

int main(int argc, char **argv) {
    const bool saves = argc == 4 && strcmp(argv[2], "saves") == 0;
    const bool letters = argc == 4 && strcmp(argv[2], "letters") == 0;
    const long count = argc == 4 ? atol(argv[3]) : 0;
    const long most = (RECORDING_SIZE_LIMIT - RECORDING_HEADER_SIZE) / RECORDING_ENTRY_SIZE;
    if ((!saves && !letters) || count < 1 || count > most) {
        fprintf(stderr, "usage: forged_recording FILE saves|letters N (N from 1 to %ld)\n", most);
        return 2;
    }
    struct recording_header h;
    describe_recording_start(SEED, &h);
    srand(SEED);
    new_game();
    struct recording_entry e = {};
    if (saves) {
        e.type = ENTRY_SAVED;
        e.digest = game_digest(game_state());
    } else {
        e.type = ENTRY_COMMAND;
        e.target = TO_BOXES;
        e.command.kind = COMMAND_NAME_LETTER;
        e.command.letter = 'a';
    }
    std::vector<unsigned char> bytes(RECORDING_HEADER_SIZE + (size_t)count * RECORDING_ENTRY_SIZE);
    uint32_t check = encode_recording_header(&h, bytes.data());
    for (long k = 0; k < count; k++)
        check = encode_recording_entry(
            &e, check, bytes.data() + RECORDING_HEADER_SIZE + k * RECORDING_ENTRY_SIZE);
    FILE *f = fopen(argv[1], "wb");
    if (!f || fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || fclose(f) != 0) {
        perror(argv[1]);
        return 1;
    }
    return 0;
}
