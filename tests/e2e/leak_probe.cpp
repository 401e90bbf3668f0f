// A small program for tests/e2e/leak_verdict.sh, which runs it under valgrind and checks the
// verdict of tests/e2e/valgrind_verdict.bash. Each mode does one thing:
//   clean           allocates and frees;
//   own-leak        loses a block of its own (one line, as a leak in the game would be);
//   own-sdl-leak    loses a block that SDL allocated for it and handed on;
//   own-error       reads past a block of its own;
//   library-leak    calls the stand-in driver, which loses a block of its own;
//   library-error   calls the stand-in driver, which reads past a block of its own.
#include <SDL2/SDL_filesystem.h>
#include <SDL2/SDL_stdinc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

extern "C" void library_keeps_a_block(void);
extern "C" int library_reads_past_its_block(void);

static void *volatile kept;
static volatile int sink;
static volatile size_t block_size = 16; // unknown to the compiler, which would warn

int main(int argc, char **argv) {
    const char *mode = argc > 1 ? argv[1] : "clean";
    if (strcmp(mode, "clean") == 0) {
        kept = malloc(64);
        free(kept);
    } else if (strcmp(mode, "own-leak") == 0) {
        kept = new int[10];
        kept = nullptr; // the leak
    } else if (strcmp(mode, "own-sdl-leak") == 0) {
        kept = SDL_GetBasePath(); // never given to SDL_free
        kept = nullptr;
    } else if (strcmp(mode, "own-error") == 0) {
        volatile char *block = (volatile char *)calloc(block_size, 1);
        int past = block[block_size]; // one past its end
        free((void *)block);
        sink = past;
    } else if (strcmp(mode, "library-leak") == 0) {
        library_keeps_a_block();
    } else if (strcmp(mode, "library-error") == 0) {
        sink = library_reads_past_its_block();
    } else {
        fprintf(stderr, "leak_probe: no mode %s\n", mode);
        return 2;
    }
    return 0;
}
