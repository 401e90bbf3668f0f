#include "ui/platform/video_start.h"

#include <SDL2/SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/errors.h"

static bool named(const char *variable) {
    const char *value = getenv(variable);
    return value && value[0];
}

// Without a screen, SDL quietly falls back to a driver that shows nothing; unless the user chose
// that driver, the game would run invisibly.
static void require_display(void) {
    const char *driver = SDL_GetCurrentVideoDriver();
    if (!driver) return;
    if (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0)
        fatal_error("No display available: SDL found no screen for the window and fell back to its "
                    "\"%s\" video driver (DISPLAY is %s)",
                    driver, named("DISPLAY") ? getenv("DISPLAY") : "not set");
}

// SDL's X11 driver on DISPLAY, asked for by name so that a refusal is not hidden by a fallback.
// False with SDL's reason in `why` when every try was refused.
static bool start_x11(char *why, size_t size) {
    for (int attempt = 1; attempt <= X11_TRIES; attempt++) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
        const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (started) {
            if (attempt > 1)
                fprintf(stderr, "The X server on %s took the game at try %d of %d.\n",
                        getenv("DISPLAY"), attempt, X11_TRIES);
            return true;
        }
        snprintf(why, size, "%s", SDL_GetError());
        if (attempt < X11_TRIES) SDL_Delay(X11_TRY_PAUSE_MS);
    }
    return false;
}

void start_video(void) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); // SIGINT and SIGTERM end the game with a save
    if (SDL_Init(SDL_INIT_TIMER) != 0) fatal_error("SDL could not start: %s", SDL_GetError());
    if (getenv("SDL_VIDEODRIVER")) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            fatal_error("SDL could not start the video driver \"%s\": %s",
                        getenv("SDL_VIDEODRIVER"), SDL_GetError());
        return;
    }
    if (named("DISPLAY")) {
        char why[256];
        if (start_x11(why, sizeof why)) return;
        if (!named("WAYLAND_DISPLAY"))
            fatal_error("No display available: the X server on DISPLAY %s refused the game %d "
                        "times, %d ms apart (SDL: %s)",
                        getenv("DISPLAY"), X11_TRIES, X11_TRY_PAUSE_MS, why);
        fprintf(stderr,
                "The X server on %s refused the game (SDL: %s); trying SDL's other drivers.\n",
                getenv("DISPLAY"), why);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        const char *why = SDL_GetError();
        if (!named("DISPLAY") && !named("WAYLAND_DISPLAY"))
            fatal_error("No display available: %s", why);
        fatal_error("SDL could not start: %s", why);
    }
    require_display();
}
