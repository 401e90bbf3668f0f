#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>
#include <stdlib.h>

#include "ui/shell.h"

int main(int argc, char **argv) {
    SDL_SetMainReady();
    exit(run_game(argc, argv));
}
