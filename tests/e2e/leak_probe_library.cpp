// A stand-in for the GL driver under tests/e2e/leak_verdict.sh: a shared library that keeps a
// block it allocated in its own code, called from the program as the driver is called from
// the game's start-up, and that reads past a block of its own.
#include <stdlib.h>
#include <string.h>

extern "C" {

void *volatile library_kept;
static volatile size_t block_size = 16; // unknown to the compiler, which would warn

void library_keeps_a_block(void) {
    library_kept = malloc(48);
    memset(library_kept, 1, 48);
    library_kept = nullptr; // lost: no pointer to it is left
}

int library_reads_past_its_block(void) {
    volatile char *block = (volatile char *)calloc(block_size, 1);
    int past = block[block_size]; // one past its end
    free((void *)block);
    return past;
}
}
