// The README's pictures: one aided quest played by the driver and drawn by the real renderer
// (SDL's offscreen driver, Mesa's software GL), frames saved at the moments worth showing, each
// drawn at rest (after any shake or flash). To draw them again, from the build folder
// (ASH_PICTURES names the folder the PNGs go into):
//
//   ASH_PICTURES=../docs ./quest_tests --gtest_filter='QuestPictures.SavedWhenAsked'
//
// Every run checks that the committed pictures still show today's screens: the same quest is
// drawn into a private folder and the text of both is read cell by cell against the atlas.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <libgen.h>
#include <limits.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <stdlib.h>
#include <string>
#include <vector>

#include "fixtures.h"
#include "game/message_log.h"
#include "play_driver.h"
#include "ui/platform/gl_api.h"
#include "ui/shell.h"
#include "ui/views/effects.h"
#include "ui/views/layout.h"
#include "ui/views/log_view.h"
#include "ui/views/map_view.h"
#include "ui/views/render.h"
#include "ui/views/side_panel.h"

namespace {

const uint32_t PICTURE_SEED = 11; // the quest the README shows

// The pictures in the order the quest reaches them; each is docs/screen_NAME.png.
const char *const picture_names[] = {"name_entry", "level_0",   "level_1", "level_2",
                                     "fight",      "inventory", "victory"};

SDL_Window *window;

bool open_window(void) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) != 0) return false;
    window = SDL_CreateWindow(window_title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                              WINDOW_WIDTH, WINDOW_HEIGHT, SDL_WINDOW_OPENGL);
    if (!window || !SDL_GL_CreateContext(window) || load_gl_functions()) return false;
    set_up_gl_state();
    return true;
}

std::string picture_path(const char *folder, const char *name) {
    return std::string(folder) + "/screen_" + name + ".png";
}

// The first tick at which neither a shake nor a flash is under way.
uint32_t tick_at_rest(void) {
    uint32_t now = SDL_GetTicks();
    if (SDL_TICKS_PASSED(shake_until, now)) now = shake_until;
    if (SDL_TICKS_PASSED(flash_until, now)) now = flash_until;
    return now;
}

// The frame loop's picture at rest, its box included, read back into a PNG.
void save_frame(const char *folder, const char *name) {
    draw_frame_at(tick_at_rest());
    glFinish();
    std::vector<unsigned char> pixels(WINDOW_WIDTH * WINDOW_HEIGHT * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    SDL_GL_SwapWindow(window);
    const std::string path = picture_path(folder, name);
    stbi_flip_vertically_on_write(1);
    EXPECT_TRUE(stbi_write_png(path.c_str(), WINDOW_WIDTH, WINDOW_HEIGHT, 3, pixels.data(),
                               WINDOW_WIDTH * 3))
        << path;
}

// Plays the quest of PICTURE_SEED and saves each of picture_names into `folder`.
void make_pictures(const char *folder) {
    ASSERT_TRUE(open_window()) << SDL_GetError();
    struct quest_driver d;
    driver_init(&d, PICTURE_SEED, true);
    srand(PICTURE_SEED);
    new_game();
    for (const char *k = "rowan"; *k; k++)
        driver_press(&d, SDLK_a + (*k - 'a'));
    save_frame(folder, "name_entry");
    driver_press(&d, SDLK_RETURN);

    bool shown[LEVEL_COUNT] = {}, fight_shown = false, inventory_shown = false;
    int steps_on_level = 0, last_level = 0;
    enum driver_result result = DRIVER_PLAYING;
    while (result == DRIVER_PLAYING && d.keys < 60000) {
        result = driver_act(&d);
        const struct game *g = game_state();
        if (g->current_level != last_level) steps_on_level = 0;
        last_level = g->current_level;
        steps_on_level++;
        if (ui_mode != UI_PLAY) continue;
        // Each level once the hero has walked a little into it.
        if (!shown[g->current_level] && steps_on_level == 12) {
            shown[g->current_level] = true;
            static const char *const names[LEVEL_COUNT] = {"level_0", "level_1", "level_2"};
            save_frame(folder, names[g->current_level]);
        }
        // A fight with Baphomet well under way, the panel showing the target.
        const struct level *level = current_level();
        if (!fight_shown && g->target >= 0 && level->entities[g->target].kind == ENTITY_BAPHOMET &&
            level->entities[g->target].hp < 80) {
            fight_shown = true;
            save_frame(folder, "fight");
        }
        // The use box once the Heart is carried, with what was picked up on the way.
        if (!inventory_shown && find_inventory_kind(ITEM_HEART_OF_BAPHOMET) >= 0 &&
            g->current_level == 1) {
            inventory_shown = true;
            driver_press(&d, SDLK_i);
            save_frame(folder, "inventory");
            driver_press(&d, SDLK_i);
        }
    }
    ASSERT_EQ(result, DRIVER_WON) << d.reason;
    save_frame(folder, "victory");
    EXPECT_TRUE(shown[0] && shown[1] && shown[2] && fight_shown && inventory_shown);
    SDL_Quit();
}

// A picture read back as text: the atlas code whose shape is nearest in each 16-pixel cell,
// whatever its colour, so that one GL driver's exact pixels do not matter. The boxes stand half
// a row off the map's rows, so the cells are read every half row.
enum {
    ATLAS_CELL = 8, // the atlas's cells, drawn twice as large
    ROW_STEP = CELL_SIZE / 2,
    GRID_COLUMNS = WINDOW_WIDTH / CELL_SIZE,
    GRID_ROWS = (WINDOW_HEIGHT - CELL_SIZE) / ROW_STEP + 1,
    LIT_LEVEL = 0x18, // a pixel is part of a glyph when a channel exceeds this (background 0x08)
};
static_assert(CELL_SIZE == 2 * ATLAS_CELL, "a glyph's pixel is two screen pixels wide");

struct text_grid {
    unsigned char codes[GRID_ROWS][GRID_COLUMNS];
};

// Each atlas code's shape, one bit a pixel, row after row.
bool load_atlas_shapes(uint64_t shapes[256]) {
    int w, h, n;
    unsigned char *pixels = stbi_load(atlas_path, &w, &h, &n, 1);
    if (!pixels) return false;
    const bool fits = w == 16 * ATLAS_CELL && h == 16 * ATLAS_CELL;
    for (int code = 0; fits && code < 256; code++) {
        shapes[code] = 0;
        for (int y = 0; y < ATLAS_CELL; y++)
            for (int x = 0; x < ATLAS_CELL; x++) {
                const int px = (code % 16) * ATLAS_CELL + x, py = (code / 16) * ATLAS_CELL + y;
                if (pixels[py * w + px] > 127) shapes[code] |= 1ull << (y * ATLAS_CELL + x);
            }
    }
    stbi_image_free(pixels);
    return fits;
}

// False with the reason when the file is no picture of the window's size.
testing::AssertionResult read_text_grid(const std::string &path, const uint64_t shapes[256],
                                        struct text_grid *grid) {
    int w, h, n;
    unsigned char *rgb = stbi_load(path.c_str(), &w, &h, &n, 3);
    if (!rgb) return testing::AssertionFailure() << path << ": " << stbi_failure_reason();
    if (w != WINDOW_WIDTH || h != WINDOW_HEIGHT) {
        stbi_image_free(rgb);
        return testing::AssertionFailure() << path << " is " << w << " x " << h;
    }
    for (int row = 0; row < GRID_ROWS; row++)
        for (int column = 0; column < GRID_COLUMNS; column++) {
            uint64_t shape = 0;
            for (int y = 0; y < ATLAS_CELL; y++)
                for (int x = 0; x < ATLAS_CELL; x++) {
                    // The middle of each glyph pixel's 2 x 2 square.
                    const int sx = column * CELL_SIZE + 2 * x + 1, sy = row * ROW_STEP + 2 * y + 1;
                    const unsigned char *p = &rgb[((size_t)sy * w + sx) * 3];
                    if (p[0] > LIT_LEVEL || p[1] > LIT_LEVEL || p[2] > LIT_LEVEL)
                        shape |= 1ull << (y * ATLAS_CELL + x);
                }
            int best = 0, best_misses = 65;
            for (int code = 0; code < 256; code++) {
                const int misses = __builtin_popcountll(shape ^ shapes[code]);
                if (misses < best_misses) {
                    best = code;
                    best_misses = misses;
                }
            }
            grid->codes[row][column] = (unsigned char)best;
        }
    stbi_image_free(rgb);
    return testing::AssertionSuccess();
}

// What is not text, or not the same from one run to the next: the portrait, and the log's
// lines, which expire by the clock.
bool compared(int row, int column) {
    const int x = column * CELL_SIZE, y = row * ROW_STEP;
    const bool portrait = x + CELL_SIZE > PORTRAIT_X && x < PORTRAIT_X + PORTRAIT_WIDTH &&
                          y + CELL_SIZE > PORTRAIT_Y && y < PORTRAIT_Y + PORTRAIT_HEIGHT;
    const bool log = y < MESSAGE_SLOTS * CELL_SIZE && column < MAP_VIEW_COLUMNS;
    return !portrait && !log;
}

std::string row_text(const struct text_grid &grid, int row) {
    std::string text;
    for (int column = 0; column < GRID_COLUMNS; column++) {
        const unsigned char code = grid.codes[row][column];
        text += compared(row, column) && code ? (char)code : ' ';
    }
    return escaped(text.c_str());
}

// The rows of `committed` that differ from `now`, each as the two texts at its pixel row y;
// empty when none does.
std::string differing_rows(const struct text_grid &committed, const struct text_grid &now) {
    std::string report;
    for (int row = 0; row < GRID_ROWS; row++)
        for (int column = 0; column < GRID_COLUMNS; column++)
            if (compared(row, column) && committed.codes[row][column] != now.codes[row][column]) {
                const std::string y = std::to_string(row * ROW_STEP);
                report += "  y " + y + " committed |" + row_text(committed, row) + "|\n" + "  y " +
                          y + " now       |" + row_text(now, row) + "|\n";
                break;
            }
    return report;
}

// The committed pictures: the docs folder beside the data folder the build links to.
std::string committed_folder(void) {
    char data[PATH_MAX];
    if (!realpath("data", data)) return "docs";
    return std::string(dirname(data)) + "/docs";
}

} // namespace

TEST(QuestPictures, SavedWhenAsked) {
    const char *folder = getenv("ASH_PICTURES");
    if (!folder) GTEST_SKIP() << "set ASH_PICTURES to a folder to make the pictures";
    ASSERT_NO_FATAL_FAILURE(make_pictures(folder));
    for (const char *name : picture_names)
        printf("saved %s\n", picture_path(folder, name).c_str());
}

TEST(QuestPictures, TheCommittedOnesShowTodaysScreens) {
    scratch_dir dir;
    ASSERT_NE(dir.path[0], 0);
    setenv("XDG_DATA_HOME", dir.file("home").c_str(), 1);
    ASSERT_NO_FATAL_FAILURE(make_pictures(dir.path));
    uint64_t shapes[256];
    ASSERT_TRUE(load_atlas_shapes(shapes)) << atlas_path << " is no 16 x 16 atlas of 8-pixel cells";
    const std::string committed = committed_folder();
    for (const char *name : picture_names) {
        struct text_grid was, now;
        ASSERT_TRUE(read_text_grid(picture_path(committed.c_str(), name), shapes, &was));
        ASSERT_TRUE(read_text_grid(picture_path(dir.path, name), shapes, &now));
        const std::string rows = differing_rows(was, now);
        EXPECT_TRUE(rows.empty()) << picture_path(committed.c_str(), name)
                                  << " no longer shows the screen; draw the pictures again "
                                     "(see tests/quest/test_pictures.cpp):\n"
                                  << rows;
    }
}
