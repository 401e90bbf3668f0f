// The frame with a box up over a fully seen level against a plain frame in play on the same
// level, windowed (1280 x 720) and fullscreen (2560 x 1440, the picture at 2x), through the
// shell's own frame: each box (help, message history of 500 lines, inventory, drop, the name
// entry, the quit question, the notices) timed in turn with the plain frame in every round.
// Prints each box's median against the plain frame's and the worst ratio, at most 2.
#include <string.h>

#include "gl_window.h"
#include "ui/platform/display.h"

enum { ROUNDS = 9, FRAMES_PER_ROUND = 20, WARM_UP = 10, SCREEN_W = 2560, SCREEN_H = 1440 };
enum { HISTORY_LINES = 500 };

static const struct {
    int32_t mode;
    const char *name;
} boxes[] = {
    {UI_PLAY,         "plain play"    },
    {UI_HELP,         "help"          },
    {UI_HISTORY,      "history"       },
    {UI_INVENTORY,    "inventory"     },
    {UI_DROP,         "drop"          },
    {UI_NAME_ENTRY,   "name entry"    },
    {UI_QUIT_CONFIRM, "quit question" },
    {UI_GAME_OVER,    "game over"     },
    {UI_VICTORY,      "victory notice"},
};
enum { BOX_KINDS = sizeof boxes / sizeof boxes[0] };

static SDL_Window *window;
static int picture_w, picture_h;

static void frame_in(int32_t mode) {
    ui_mode = mode;
    SDL_Event event;
    SDL_PollEvent(&event);
    begin_picture(0, picture_w, picture_h);
    run_frame_at(SDL_GetTicks(), nullptr);
    show_picture(0, picture_w, picture_h);
    SDL_GL_SwapWindow(window);
}

// Median seconds of each box's frame at the current picture size.
static void time_boxes(double median[BOX_KINDS]) {
    static double times[BOX_KINDS][ROUNDS];
    for (int f = 0; f < WARM_UP; f++)
        for (int b = 0; b < BOX_KINDS; b++)
            frame_in(boxes[b].mode);
    for (int r = 0; r < ROUNDS; r++)
        for (int b = 0; b < BOX_KINDS; b++) {
            glFinish();
            const double start = bench_seconds();
            for (int f = 0; f < FRAMES_PER_ROUND; f++)
                frame_in(boxes[b].mode);
            glFinish();
            times[b][r] = (bench_seconds() - start) / FRAMES_PER_ROUND;
        }
    for (int b = 0; b < BOX_KINDS; b++)
        median[b] = median_of(times[b], ROUNDS);
}

static double report(const char *size_name) {
    double median[BOX_KINDS];
    time_boxes(median);
    double worst = 0;
    const char *worst_name = "";
    printf("boxes: %s %dx%d, plain frame in play %.3f ms;", size_name, picture_w, picture_h,
           median[0] * 1e3);
    for (int b = 1; b < BOX_KINDS; b++) {
        const double ratio = median[b] / median[0];
        printf(" %s %.2f", boxes[b].name, ratio);
        if (ratio > worst) {
            worst = ratio;
            worst_name = boxes[b].name;
        }
    }
    printf("\nboxes: %s: worst box frame / plain frame = %.2f (%s; at most 2)\n", size_name, worst,
           worst_name);
    return worst;
}

int main(void) {
    window = open_bare_window(SCREEN_W, SCREEN_H);
    set_up_game_gl();
    load_framebuffer_functions();
    start_play();
    struct level *level = current_level();
    for (int k = 0; k < MAP_WIDTH * MAP_HEIGHT; k++)
        level->cells[k].flags |= CELL_SEEN; // the whole level seen
    for (int k = 0; k < HISTORY_LINES; k++)
        restore_message_history("The Sandworm hits you for 4 damage. You hit the Sandworm.", 0);
    game_state()->hp = game_state()->max_hp;
    printf("boxes: renderer %s (SDL video driver %s)\n", gl_renderer(),
           SDL_GetCurrentVideoDriver());
    picture_w = WINDOW_WIDTH;
    picture_h = WINDOW_HEIGHT;
    const double windowed = report("windowed");
    int w, h;
    drawable_size(window, &w, &h);
    double fullscreen = 0;
    if (whole_scale(w, h) == 2) {
        picture_w = w;
        picture_h = h;
        fullscreen = report("fullscreen");
    } else {
        printf("boxes: the window is %dx%d, not %dx%d: fullscreen skipped\n", w, h, SCREEN_W,
               SCREEN_H);
    }
    SDL_Quit();
    return windowed > 2 || fullscreen > 2;
}
