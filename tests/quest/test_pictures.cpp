// The README's pictures: one aided quest played by the driver and drawn by the real renderer
// (SDL's offscreen driver, Mesa's software GL), frames saved at the moments worth showing.
// Runs only when asked, since it needs a GL context:
//
//   ASH_PICTURES=docs ./quest_tests --gtest_filter='QuestPictures.*'
//
// (from the build folder; ASH_PICTURES names the folder the PNGs go into).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <stdlib.h>
#include <string>
#include <vector>

#include "game/message_log.h"
#include "play_driver.h"
#include "ui/gl_api.h"
#include "ui/layout.h"
#include "ui/log_view.h"
#include "ui/map_view.h"
#include "ui/render.h"
#include "ui/shell.h"
#include "ui/side_panel.h"

namespace {

SDL_Window *window;

bool open_window(void) {
    if (!getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) != 0) return false;
    window = SDL_CreateWindow(window_title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                              WINDOW_WIDTH, WINDOW_HEIGHT, SDL_WINDOW_OPENGL);
    if (!window || !SDL_GL_CreateContext(window) || load_gl_functions()) return false;
    set_up_gl_state();
    return true;
}

// The frame loop's drawing, with an empty event, and the picture read back into a PNG.
void save_frame(const char *folder, const char *name) {
    draw_frame();
    SDL_Event idle;
    memset(&idle, 0, sizeof idle);
    handle_frame_event(&idle);
    glFinish();
    std::vector<unsigned char> pixels(WINDOW_WIDTH * WINDOW_HEIGHT * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    SDL_GL_SwapWindow(window);
    std::string path = std::string(folder) + "/screen_" + name + ".png";
    stbi_flip_vertically_on_write(1);
    EXPECT_TRUE(stbi_write_png(path.c_str(), WINDOW_WIDTH, WINDOW_HEIGHT, 3, pixels.data(),
                               WINDOW_WIDTH * 3))
        << path;
    printf("saved %s\n", path.c_str());
}

// Waits out the screen effects (shake 2 s, flash 3 s) so that a picture shows the screen at rest.
void let_effects_end(void) {
    while (!SDL_TICKS_PASSED(SDL_GetTicks(), shake_until) ||
           !SDL_TICKS_PASSED(SDL_GetTicks(), flash_until))
        SDL_Delay(50);
}

TEST(QuestPictures, SavedWhenAsked) {
    const char *folder = getenv("ASH_PICTURES");
    if (!folder) GTEST_SKIP() << "set ASH_PICTURES to a folder to make the pictures";
    ASSERT_TRUE(open_window()) << SDL_GetError();
    const uint32_t seed =
        (uint32_t)atoi(getenv("ASH_PICTURE_SEED") ? getenv("ASH_PICTURE_SEED") : "11");
    struct quest_driver d;
    driver_init(&d, seed, true);
    srand(seed);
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
            let_effects_end();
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
    let_effects_end();
    save_frame(folder, "victory");
    EXPECT_TRUE(shown[0] && shown[1] && shown[2] && fight_shown && inventory_shown);
    SDL_Quit();
}

} // namespace
