// The desktop's side of the browser's replay test: a game played by the desktop build's own
// session (seed 7, a name, a few steps, then the window closed) into a recording, and that
// recording watched with the desktop's replay viewer, key by key as the browser test presses
// them. Writes, into OUT_FOLDER: game.rec (the recording), one 1280 x 720 binary PPM of what the
// viewer shows after each stop of the plan, and plan.txt, a line per stop: its name and the keys
// pressed since the one before.
//
// Usage: replay_frames OUT_FOLDER   (under SDL's offscreen driver, on Mesa's software GL)
#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/atomic_file.h"
#include "core/whole_file.h"
#include "frame_tool.h"
#include "game/recording.h"
#include "session/session.h"
#include "ui/replay_viewer.h"
#include "ui/shell.h"
#include "ui/views/layout.h"

enum { SEED = 7, KEY_GAP_MS = 200, SETTLE_FRAMES = 2, PATH_SIZE = 4096 };

// The game: a name, and steps that meet no creature (the seed's first level, as the desktop's
// replay test plays it).
static const SDL_Keycode game_keys[] = {SDLK_b, SDLK_o, SDLK_b, SDLK_RETURN, SDLK_l,   SDLK_l,
                                        SDLK_j, SDLK_k, SDLK_h, SDLK_PERIOD, SDLK_KP_3};

// The stops of the replay: name, then its keys in the names the browser test presses. Space
// and Home first: paused at the start whatever the replay reached before them.
struct stop {
    const char *name;
    const char *keys;
};
static const struct stop plan[] = {
    {"start",  "Space Home"},
    {"named",  ". . . ."   }, // the name's letters and its Return
    {"step3",  ". . ."     },
    {"step7",  ". . . ."   },
    {"back",   ","         },
    {"step7b", "."         },
    {"end",    "End"       },
    {"level",  "PageUp"    }, // to where the hero came to this level: the start
    {"faster", "KP+ KP+"   }, // 4x, shown while paused
    {"slower", "KP-"       },
    {"next",   "PageDown"  }, // no level after this one: the end
};

static SDL_Keycode keycode(const char *name) {
    static const struct {
        const char *name;
        SDL_Keycode key;
    } names[] = {
        {"Space",    SDLK_SPACE   },
        {"Home",     SDLK_HOME    },
        {"End",      SDLK_END     },
        {".",        SDLK_PERIOD  },
        {",",        SDLK_COMMA   },
        {"PageUp",   SDLK_PAGEUP  },
        {"PageDown", SDLK_PAGEDOWN},
        {"KP+",      SDLK_KP_PLUS },
        {"KP-",      SDLK_KP_MINUS},
    };
    for (const auto &n : names)
        if (strcmp(n.name, name) == 0) return n.key;
    fprintf(stderr, "replay_frames: no key %s\n", name);
    exit(1);
}

static void save_frame(const char *folder, const char *name) {
    static unsigned char rows[WINDOW_HEIGHT][WINDOW_WIDTH][3];
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, GL_RGB, GL_UNSIGNED_BYTE, rows);
    char path[PATH_SIZE];
    snprintf(path, sizeof path, "%s/%s.ppm", folder, name);
    FILE *f = fopen(path, "wb");
    bool written = f && fprintf(f, "P6\n%d %d\n255\n", WINDOW_WIDTH, WINDOW_HEIGHT) > 0;
    for (int y = WINDOW_HEIGHT - 1; written && y >= 0; y--)
        written = fwrite(rows[y], sizeof rows[y], 1, f) == 1;
    if (!f || fclose(f) != 0 || !written) {
        fprintf(stderr, "replay_frames: cannot write %s\n", path);
        exit(1);
    }
}

// The game played through the frame loop's entry points, as the program plays it, with the
// session keeping and recording it in the player's folder under `home`.
static void play_game(const char *home, const char *recording) {
    setenv("XDG_DATA_HOME", home, 1);
    struct start_options options = {true, SEED, false, false};
    if (prepare_session(&options) >= 0) {
        fprintf(stderr, "replay_frames: the session refused to start\n");
        exit(1);
    }
    start_session(&options);
    for (SDL_Keycode key : game_keys) {
        SDL_Event event = key_down(key);
        run_frame_at(SDL_GetTicks(), &event);
        SDL_Delay(KEY_GAP_MS);
    }
    char why[FILE_PROBLEM_SIZE];
    if (!end_session(false, why)) {
        fprintf(stderr, "replay_frames: the game was not kept: %s\n", why);
        exit(1);
    }
    char path[PATH_SIZE + 64];
    snprintf(path, sizeof path, "%s/ash-moors/recordings/current.rec", home);
    size_t size = 0;
    char problem[FILE_PROBLEM_SIZE];
    unsigned char *bytes =
        read_whole_file(path, RECORDING_SIZE_LIMIT, &size, problem, sizeof problem);
    FILE *f = bytes ? fopen(recording, "wb") : nullptr;
    if (!f || fwrite(bytes, 1, size, f) != size || fclose(f) != 0) {
        fprintf(stderr, "replay_frames: no recording copied from %s: %s\n", path,
                bytes ? "cannot write" : problem);
        exit(1);
    }
    free(bytes);
}

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: replay_frames OUT_FOLDER\n");
        return 2;
    }
    const char *folder = argv[1];
    SDL_Window *window = open_hidden_window("replay_frames");
    if (!window) return 1;

    char home[PATH_SIZE], recording[PATH_SIZE], path[PATH_SIZE];
    snprintf(home, sizeof home, "%s/player", folder);
    snprintf(recording, sizeof recording, "%s/game.rec", folder);
    play_game(home, recording);

    static struct replay_viewer v;
    if (!load_replay(recording, &v.replay)) {
        fprintf(stderr, "replay_frames: the recording is refused: %s\n", v.replay.why);
        return 1;
    }
    start_viewer(&v);
    snprintf(path, sizeof path, "%s/plan.txt", folder);
    FILE *listing = fopen(path, "w");
    if (!listing) {
        fprintf(stderr, "replay_frames: cannot write %s\n", path);
        return 1;
    }
    // Frames at a standing tick: time passes for the replay only as its keys move it.
    const uint32_t tick = SDL_GetTicks();
    v.last_tick = tick;
    for (const struct stop &s : plan) {
        char keys[64];
        snprintf(keys, sizeof keys, "%s", s.keys);
        for (char *key = strtok(keys, " "); key; key = strtok(nullptr, " ")) {
            SDL_Event event = key_down(keycode(key));
            viewer_key(&v, window, &event);
            if (!viewer_frame(&v, tick)) {
                fprintf(stderr, "replay_frames: the replay is refused: %s\n", v.replay.why);
                return 1;
            }
        }
        // The frames after, as the window goes on drawing: entries due at once (a save's after
        // the last command) are applied in them.
        for (int k = 0; k < SETTLE_FRAMES; k++)
            if (!viewer_frame(&v, tick)) return 1;
        save_frame(folder, s.name);
        fprintf(listing, "%s %s\n", s.name, s.keys);
    }
    if (fclose(listing) != 0) return 1;
    free_replay(&v.replay);
    SDL_Quit();
    return 0;
}
