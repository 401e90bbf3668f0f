#include "ui/platform/video_start.h"

#include <SDL2/SDL.h>
#include <stdlib.h>

#include "core/errors.h"

// Windows has one screen driver, SDL's "windows", whatever DISPLAY says (Wine passes it on).
void start_video(void) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); // SIGINT and SIGTERM end the game with a save
    if (SDL_Init(SDL_INIT_TIMER) != 0) fatal_error("SDL could not start: %s", SDL_GetError());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (getenv("SDL_VIDEODRIVER"))
            fatal_error("SDL could not start the video driver \"%s\": %s",
                        getenv("SDL_VIDEODRIVER"), SDL_GetError());
        fatal_error("No display available: %s", SDL_GetError());
    }
}
