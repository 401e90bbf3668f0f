// The desktop renderer's pictures that the browser test holds the web build against: the
// frames of a new game at its name entry, in play after a name, with the inventory open and
// after a wait, each as a 1280 x 720 binary PPM, and regions.txt naming the parts of them that
// do not depend on the level drawn by rand(). Within those, the cells that show the starting
// kit's rolled values are listed as masked: they are found by drawing the frame again with
// other values and seeing which cells change.
//
// Usage: reference_frames OUT_FOLDER   (under SDL's offscreen driver, on Mesa's software GL)
#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "frame_tool.h"
#include "game/game_state.h"
#include "game/message_log.h"
#include "play/look.h"
#include "ui/input/pointer.h"
#include "ui/shell.h"
#include "ui/views/layout.h"
#include "world/level_gen.h"

static unsigned char pixels[WINDOW_HEIGHT][WINDOW_WIDTH][3];
static unsigned char plain[WINDOW_HEIGHT][WINDOW_WIDTH][3]; // the same frame without its box
static const char *out_folder;
static FILE *regions;

// One frame of the loop's body with `key` (or no event), read back top row first. Without
// `with_box` the same frame is drawn as if no box were up.
static void frame(SDL_Keycode key, unsigned char (*into)[WINDOW_WIDTH][3], bool with_box = true) {
    SDL_Event event = key_down(key);
    if (with_box) {
        run_frame_at(SDL_GetTicks(), key != SDLK_UNKNOWN ? &event : nullptr);
    } else {
        const int32_t mode = ui_mode;
        ui_mode = UI_PLAY;
        draw_frame_at(SDL_GetTicks());
        ui_mode = mode;
    }
    glFinish();
    static unsigned char rows[WINDOW_HEIGHT][WINDOW_WIDTH][3];
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, GL_RGB, GL_UNSIGNED_BYTE, rows);
    for (int y = 0; y < WINDOW_HEIGHT; y++)
        memcpy(into[y], rows[WINDOW_HEIGHT - 1 - y], sizeof into[y]);
}

// The rolled values of the starting kit, as drawn in the panel and the inventory.
static const int variant_values[] = {1, 22, 88};

static void set_kit_values(const int *damage, const int *hp) {
    struct game *g = game_state();
    for (int slot = 0; slot < INVENTORY_SLOTS; slot++) {
        g->inventory[slot].damage = damage[slot];
        g->inventory[slot].hp = hp[slot];
    }
}

// Masks every 16-pixel cell whose pixels change when the kit's values do.
static void mask_rolled_values(const char *frame_name) {
    struct game *g = game_state();
    int damage[INVENTORY_SLOTS], hp[INVENTORY_SLOTS];
    for (int slot = 0; slot < INVENTORY_SLOTS; slot++) {
        damage[slot] = g->inventory[slot].damage;
        hp[slot] = g->inventory[slot].hp;
    }
    static bool masked[WINDOW_HEIGHT / CELL_SIZE][WINDOW_WIDTH / CELL_SIZE];
    memset(masked, 0, sizeof masked);
    for (int value : variant_values) {
        int other[INVENTORY_SLOTS];
        for (int &v : other)
            v = value;
        set_kit_values(other, other);
        frame(SDLK_UNKNOWN, plain);
        for (int y = 0; y < WINDOW_HEIGHT; y++)
            for (int x = 0; x < WINDOW_WIDTH; x++)
                if (memcmp(pixels[y][x], plain[y][x], 3) != 0)
                    masked[y / CELL_SIZE][x / CELL_SIZE] = true;
    }
    set_kit_values(damage, hp);
    for (int row = 0; row < WINDOW_HEIGHT / CELL_SIZE; row++)
        for (int col = 0; col < WINDOW_WIDTH / CELL_SIZE; col++)
            if (masked[row][col])
                fprintf(regions, "%s masked %d %d %d %d\n", frame_name, col * CELL_SIZE,
                        row * CELL_SIZE, CELL_SIZE, CELL_SIZE);
}

static void save(const char *name) {
    char path[4096];
    snprintf(path, sizeof path, "%s/%s.ppm", out_folder, name);
    FILE *f = fopen(path, "wb");
    if (!f || fprintf(f, "P6\n%d %d\n255\n", WINDOW_WIDTH, WINDOW_HEIGHT) < 0 ||
        fwrite(pixels, sizeof pixels, 1, f) != 1 || fclose(f) != 0) {
        fprintf(stderr, "reference_frames: cannot write %s\n", path);
        exit(1);
    }
}

static void region(const char *frame_name, const char *name, int x, int y, int w, int h) {
    fprintf(regions, "%s %s %d %d %d %d\n", frame_name, name, x, y, w, h);
}

// Where the frame differs from `plain` at or right of x = `from`: a modal screen's box against
// the same frame without it, or the panel's name against the panel before the name.
static void box_region(const char *frame_name, const char *name, int from = 0) {
    int x0 = WINDOW_WIDTH, y0 = WINDOW_HEIGHT, x1 = -1, y1 = -1;
    for (int y = 0; y < WINDOW_HEIGHT; y++)
        for (int x = from; x < WINDOW_WIDTH; x++)
            if (memcmp(pixels[y][x], plain[y][x], 3) != 0) {
                if (x < x0) x0 = x;
                if (x > x1) x1 = x;
                if (y < y0) y0 = y;
                if (y > y1) y1 = y;
            }
    if (x1 < 0) {
        fprintf(stderr, "reference_frames: the %s shows nothing\n", name);
        exit(1);
    }
    region(frame_name, name, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

static void panel_regions(const char *frame_name) {
    const int panel_w = WINDOW_WIDTH - PANEL_X, below = PORTRAIT_Y + PORTRAIT_HEIGHT;
    region(frame_name, "panel_above_portrait", PANEL_X, 0, panel_w, PORTRAIT_Y);
    region(frame_name, "panel_below_portrait", PANEL_X, below, panel_w, WINDOW_HEIGHT - below);
    region(frame_name, "panel_left_of_portrait", PANEL_X, PORTRAIT_Y, PORTRAIT_X - PANEL_X,
           PORTRAIT_HEIGHT);
}

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: reference_frames OUT_FOLDER\n");
        return 2;
    }
    out_folder = argv[1];
    if (!open_hidden_window("reference_frames")) return 1;
    srand(1);
    new_game();

    char path[4096];
    snprintf(path, sizeof path, "%s/regions.txt", out_folder);
    regions = fopen(path, "w");
    if (!regions) {
        fprintf(stderr, "reference_frames: cannot write %s\n", path);
        return 1;
    }
    fprintf(regions, "# frame region x y width height\n");

    frame(SDLK_UNKNOWN, plain, false);
    frame(SDLK_UNKNOWN, pixels);
    save("name_entry");
    box_region("name_entry", "name_box");
    panel_regions("name_entry");
    mask_rolled_values("name_entry");
    memcpy(plain, pixels, sizeof plain);

    static const SDL_Keycode name_keys[] = {SDLK_a, SDLK_s, SDLK_h, SDLK_RETURN};
    for (SDL_Keycode key : name_keys)
        frame(key, pixels);
    frame(SDLK_UNKNOWN, pixels);
    save("play");
    box_region("play", "name_in_panel", PANEL_X);
    region("play", "hero", MAP_VIEW_X + CELL_SIZE * (MAP_VIEW_COLUMNS / 2),
           MAP_VIEW_Y + CELL_SIZE * (MAP_VIEW_ROWS / 2), CELL_SIZE, CELL_SIZE);
    panel_regions("play");
    mask_rolled_values("play");

    // A look at a cell not yet seen, in the view's upper half: its line reads the same in any
    // level, at the map view's foot.
    int unseen_x = -1, unseen_y = -1;
    const struct game *g = game_state();
    for (int y = g->player_y - MAP_VIEW_ROWS / 2; y < g->player_y - 4 && unseen_x < 0; y++)
        for (int x = g->player_x - MAP_VIEW_COLUMNS / 2 + 1; x < g->player_x + 30; x++)
            if (on_map(current_level(), x, y) &&
                !(cell_at(current_level(), x, y)->flags & CELL_SEEN)) {
                unseen_x = x;
                unseen_y = y;
                break;
            }
    char look[LOOK_LINE_SIZE] = "";
    if (unseen_x >= 0) look_line(unseen_x, unseen_y, look, sizeof look);
    if (strcmp(look, "You have not seen this place.") != 0) {
        fprintf(stderr, "reference_frames: no cell of the view reads as unseen (\"%s\")\n", look);
        return 1;
    }
    open_look_at(unseen_x, unseen_y);
    frame(SDLK_UNKNOWN, pixels);
    save("look_unseen");
    region("look_unseen", "look_line", MAP_VIEW_X, MAP_VIEW_Y + (MAP_VIEW_ROWS - 2) * CELL_SIZE,
           MAP_VIEW_COLUMNS * CELL_SIZE, 2 * CELL_SIZE);
    close_look();

    frame(SDLK_UNKNOWN, plain);
    frame(SDLK_i, pixels);
    frame(SDLK_UNKNOWN, pixels);
    save("inventory");
    box_region("inventory", "inventory_box");
    mask_rolled_values("inventory");

    // The wait's line alone in the log, on its first row.
    frame(SDLK_ESCAPE, pixels);
    for (auto &entry : message_log) {
        free(entry.text);
        entry = message_entry{};
    }
    frame(SDLK_PERIOD, pixels);
    frame(SDLK_UNKNOWN, pixels);
    save("wait");
    const struct message_entry *line = &message_log[0];
    if (!line->text || strcmp(line->text, "You wait.") != 0) {
        fprintf(stderr, "reference_frames: the wait logged \"%s\"\n", line->text ? line->text : "");
        return 1;
    }
    region("wait", "log_line", MAP_VIEW_X, MAP_VIEW_Y, CELL_SIZE * (int)strlen(line->text),
           CELL_SIZE);
    fclose(regions);
    SDL_Quit();
    return 0;
}
