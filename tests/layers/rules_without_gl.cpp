// The rules and the world on their own: a new game played with random keys, linked without GL
// or the presentation. It links only if no rule or generation file calls into a layer above.
#include <SDL2/SDL_events.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "game/game_state.h"
#include "game/invariants.h"
#include "game/turns.h"
#include "world/level_gen.h"

int main(void) {
    static const SDL_Keycode keys[] = {SDLK_h, SDLK_j, SDLK_k, SDLK_l, SDLK_PERIOD, SDLK_LESS};
    srand(7);
    new_game();
    ui_mode = UI_PLAY;
    for (int i = 0; i < 2000; i++) {
        SDL_Event event;
        memset(&event, 0, sizeof event);
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = keys[rand() % (int)(sizeof keys / sizeof keys[0])];
        handle_play_input(&event);
        if (const char *broken = check_invariants()) {
            fprintf(stderr, "key %d: %s\n", i, broken);
            return 1;
        }
        if (ui_mode != UI_PLAY) new_game(), ui_mode = UI_PLAY;
    }
    printf("rules and world ran without GL: turn %d\n", game_state()->turn);
    return 0;
}
