// The mouse through the frame's own event handling, drawn by the real frame and read back
// against the atlas: the box line under the pointer is marked and a click takes it, the panel's
// key rows do what their keys do, the hover over the map marks the way a travel would take and
// shows the cell's look line, and window points map to the picture's at other window sizes.
#include <SDL2/SDL.h>
#include <string.h>

#include "device_fixtures.h"
#include "fixtures.h"
#include "game/items.h"
#include "game/message_log.h"
#include "game/travel.h"
#include "gl_harness.h"
#include "play/history.h"
#include "play/look.h"
#include "play/modes.h"
#include "play/walks.h"
#include "ui/input/pointer.h"
#include "ui/shell.h"
#include "ui/views/boxes.h"
#include "ui/views/hover.h"
#include "ui/views/layout.h"
#include "ui/views/look_view.h"
#include "ui/views/marks.h"
#include "ui/views/side_panel.h"

namespace {

const uint32_t BOX_GREY = 0xE6E6E6;   // the boxes' text in the default look
const uint32_t MARKED = 0xFFD94C;     // the marked line: 1.0, 0.85, 0.3
const uint32_t PANEL_GREY = 0x595959; // the panel's text: 0.35
const uint32_t NOW = 100000;          // no shake, no flash

SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
    }
    return e;
}

// As the loop takes it: the pointer sees the event, then the frame handles a click.
void pointer_at(int x, int y) {
    SDL_Event e = mouse(SDL_MOUSEMOTION, x, y);
    pointer_event_use(&e);
}
void click_at(int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e = mouse(SDL_MOUSEBUTTONDOWN, x, y, button);
    ASSERT_EQ(pointer_event_use(&e), EVENT_FOR_FRAME);
    handle_frame_event(&e, message_time());
}
void press(SDL_Keycode sym) {
    SDL_Event e = key_press(sym);
    pointer_event_use(&e);
    handle_frame_event(&e, message_time());
}

void give(std::initializer_list<int> kinds) {
    struct game *g = game_state();
    memset(g->inventory, 0, sizeof g->inventory);
    g->equipped[0] = g->equipped[1] = -1;
    int slot = 0;
    for (int kind : kinds)
        make_item(kind, &g->inventory[slot++]);
}

class Pointer : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(harness_start());
        reset_pointer(); // the harness's points are the picture's
        load_fixture({
            "####################",
            "#..................#",
            "#.@.......#........#",
            "#.........#........#",
            "####################",
        });
        clear_message_log();
        reveal_around_player();
        marked_box_choice = -1;
        quit_requested = 0;
    }
    void TearDown() override {
        stop_walk();
        ui_mode = UI_PLAY;
        marked_box_choice = -1;
        reset_pointer();
    }
    void draw() {
        harness_begin_frame();
        draw_frame_at(NOW);
    }
};

// The use list's lines stand from (64, 312), one a row.
const int LIST_X = 64, LIST_LINE_Y = 312;

} // namespace

TEST_F(Pointer, TheLineUnderThePointerIsMarkedAndAClickTakesIt) {
    give({ITEM_DAGGER, ITEM_RAGGED_CLOTHES, ITEM_HEALING_ORB});
    game_state()->hp = 10;
    ui_mode = UI_INVENTORY;
    pointer_at(LIST_X + 100, LIST_LINE_Y + 16 + 5); // the second line
    draw();
    EXPECT_TRUE(row_shows(LIST_X, LIST_LINE_Y, "| 1) Dagger", BOX_GREY));
    EXPECT_TRUE(row_shows(LIST_X, LIST_LINE_Y + 16, "| 2) Ragged Clothes", MARKED));
    EXPECT_TRUE(row_shows(LIST_X, LIST_LINE_Y + 32, "| 3) Healing Orb", BOX_GREY));

    // Off the lines, then onto the third: the mark follows.
    pointer_at(LIST_X + 100, LIST_LINE_Y - 16);
    draw();
    EXPECT_TRUE(row_shows(LIST_X, LIST_LINE_Y + 16, "| 2) Ragged Clothes", BOX_GREY));
    pointer_at(LIST_X + 100, LIST_LINE_Y + 32 + 15);
    click_at(LIST_X + 100, LIST_LINE_Y + 32 + 15);
    EXPECT_GT(game_state()->hp, 10) << "the click on the orb's line did not use it";
    EXPECT_EQ(game_state()->inventory[2].kind, ITEM_NONE);

    // A key press hides the pointer and takes its mark away.
    pointer_at(LIST_X + 100, LIST_LINE_Y + 5);
    press(SDLK_UNKNOWN);
    draw();
    EXPECT_TRUE(row_shows(LIST_X, LIST_LINE_Y, "| 1) Dagger", BOX_GREY));
}

TEST_F(Pointer, TheQuitQuestionsAnswersAreMarkedAndTaken) {
    ui_mode = UI_QUIT_CONFIRM;
    pointer_at(432 + 6 * 16 + 3, 360 + 3); // the y of "Quit [y/n]?"
    draw();
    EXPECT_TRUE(row_shows(432, 360, "Quit [", BOX_GREY));
    EXPECT_TRUE(cell_shows_glyph(432 + 6 * 16, 360, 'y', MARKED));
    EXPECT_TRUE(cell_shows_glyph(432 + 8 * 16, 360, 'n', BOX_GREY));
    click_at(432 + 8 * 16 + 3, 360 + 3);
    EXPECT_EQ(ui_mode, UI_PLAY);
    EXPECT_EQ(quit_requested, 0);
    press(SDLK_q);
    click_at(432 + 6 * 16 + 3, 360 + 3);
    EXPECT_EQ(quit_requested, 1);
}

TEST_F(Pointer, ThePanelsKeyRowsDoWhatTheirKeysDo) {
    struct {
        const char *row; // as the panel shows it, from its second column
        int32_t mode;    // after a click on it
    } rows[] = {
        {"i) inventory", UI_INVENTORY   },
        {",) pickup",    UI_PICKUP      },
        {".) wait",      UI_PLAY        },
        {"d) drop",      UI_DROP        },
        {"q) quit",      UI_QUIT_CONFIRM},
        {"?) help",      UI_HELP        },
    };
    drop_item_at(current_level(), ITEM_MACE, game_state()->player_x, game_state()->player_y);
    for (size_t k = 0; k < sizeof rows / sizeof rows[0]; k++) {
        const int y = (37 + (int)k) * CELL_SIZE;
        draw();
        EXPECT_TRUE(row_shows(PANEL_X + 2 * CELL_SIZE, y, rows[k].row, PANEL_GREY));
        pointer_at(PANEL_X + 5 * CELL_SIZE, y + 8);
        draw();
        EXPECT_TRUE(row_shows(PANEL_X + 2 * CELL_SIZE, y, rows[k].row, MARKED))
            << rows[k].row << ": the row under the pointer is marked";
        const uint32_t turn = game_state()->turn;
        click_at(PANEL_X + 5 * CELL_SIZE, y + 8);
        EXPECT_EQ(ui_mode, rows[k].mode) << rows[k].row;
        if (rows[k].mode == UI_PLAY) { EXPECT_EQ(game_state()->turn, turn + 1) << rows[k].row; }
        if (ui_mode == UI_HELP) press(SDLK_ESCAPE);
        ui_mode = UI_PLAY;
    }
    // A key takes the mark away with the pointer.
    pointer_at(PANEL_X + 5 * CELL_SIZE, 37 * CELL_SIZE + 8);
    press(SDLK_PERIOD);
    draw();
    EXPECT_TRUE(row_shows(PANEL_X + 2 * CELL_SIZE, 37 * CELL_SIZE, "i) inventory", PANEL_GREY));
}

TEST_F(Pointer, TheHoverMarksTheWayAndShowsTheLookLineAndAClickTravels) {
    struct game *g = game_state();
    // The goal beyond the wall's end: (12, 2); the way goes round the wall at x = 10.
    const int hero_px = MAP_VIEW_COLUMNS / 2 * CELL_SIZE, hero_py = MAP_VIEW_ROWS / 2 * CELL_SIZE;
    const int gx = 12, gy = 2;
    const int goal_px = hero_px + (gx - g->player_x) * CELL_SIZE, goal_py = hero_py;
    SDL_Event over = mouse(SDL_MOUSEMOTION, goal_px + 4, goal_py + 4);
    EXPECT_EQ(pointer_event_use(&over), EVENT_REDRAW) << "a new cell under the pointer";
    over = mouse(SDL_MOUSEMOTION, goal_px + 9, goal_py + 9);
    EXPECT_EQ(pointer_event_use(&over), EVENT_UNUSED) << "the same cell: nothing to draw again";
    draw();
    static struct travel_path path;
    ASSERT_TRUE(find_travel_path(gx, gy, &path));
    ASSERT_EQ(path.count, 10);                 // round the wall: no straight line
    for (int k = 0; k + 2 < path.count; k++) { // the look frame borders the last step
        const int px = hero_px + (path.x[k] - g->player_x) * CELL_SIZE;
        const int py = hero_py + (path.y[k] - g->player_y) * CELL_SIZE;
        EXPECT_TRUE(cell_shows_glyph(px, py, PATH_GLYPH, MARKED)) << "step " << k;
    }
    EXPECT_FALSE(cell_shows_glyph(goal_px, goal_py, PATH_GLYPH, MARKED))
        << "the goal keeps its own";
    char line[LOOK_LINE_SIZE];
    look_line(gx, gy, line, sizeof line);
    EXPECT_TRUE(row_shows(MAP_VIEW_X, (MAP_VIEW_ROWS - 2) * CELL_SIZE, line, BOX_GREY));

    // A right click looks there as x does, saying so, and a click anywhere ends the look; a left
    // click travels, step by step as the clock allows.
    const uint32_t turn = g->turn;
    click_at(goal_px + 4, goal_py + 4, SDL_BUTTON_RIGHT);
    EXPECT_FALSE(walk_active());
    EXPECT_EQ(g->turn, turn);
    ASSERT_EQ(ui_mode, UI_LOOK);
    int cx, cy;
    look_cursor(&cx, &cy);
    EXPECT_EQ(cx, gx);
    EXPECT_EQ(cy, gy);
    draw();
    EXPECT_TRUE(row_shows(MAP_VIEW_X, (MAP_VIEW_ROWS - 2) * CELL_SIZE, line, BOX_GREY));
    EXPECT_TRUE(row_shows(MAP_VIEW_X, 0, "Look: arrows move", MARKED)) << "the look says it is on";
    click_at(10, 400);
    EXPECT_EQ(ui_mode, UI_PLAY);
    click_at(goal_px + 4, goal_py + 4);
    ASSERT_TRUE(walk_active());
    for (uint32_t t = NOW; walk_active() && t < NOW + 100 * WALK_STEP_MS; t += WALK_STEP_MS)
        run_frame_at(t, nullptr);
    EXPECT_EQ(g->player_x, gx);
    EXPECT_EQ(g->player_y, gy);

    // A neighbour: one step; the hero's own cell with something there: the pickup list.
    click_at(hero_px - CELL_SIZE + 4, hero_py + 4);
    EXPECT_EQ(g->player_x, gx - 1);
    drop_item_at(current_level(), ITEM_MACE, g->player_x, g->player_y);
    click_at(hero_px + 4, hero_py + 4);
    EXPECT_EQ(ui_mode, UI_PICKUP);
}

TEST_F(Pointer, ARightClickLooksAtTheClickedCellAwayFromTheHero) {
    // No hover before it: what is drawn is the look's own, at the cell clicked.
    const struct game *g = game_state();
    const int gx = g->player_x + 5, gy = g->player_y - 1; // floor, seen
    const int px = (MAP_VIEW_COLUMNS / 2 + gx - g->player_x) * CELL_SIZE;
    const int py = (MAP_VIEW_ROWS / 2 + gy - g->player_y) * CELL_SIZE;
    click_at(px + 4, py + 4, SDL_BUTTON_RIGHT);
    draw();
    char line[LOOK_LINE_SIZE];
    look_line(gx, gy, line, sizeof line);
    EXPECT_STRNE(line, "You have not seen this place.");
    EXPECT_TRUE(row_shows(MAP_VIEW_X, (MAP_VIEW_ROWS - 2) * CELL_SIZE, line, BOX_GREY));
    EXPECT_TRUE(block_is(px - 1, py - 1, CELL_SIZE + 2, 1, BOX_GREY)) << "the frame above it";
    EXPECT_TRUE(block_is(px - 1, py + CELL_SIZE, CELL_SIZE + 2, 1, BOX_GREY)) << "below it";

    // The pointer's moves (a browser's own after a long press among them) keep the look on its
    // cell; a click ends it.
    pointer_at(px + 9, py + 9);
    pointer_at(px + CELL_SIZE + 4, py + 4);
    ASSERT_EQ(ui_mode, UI_LOOK);
    int cx, cy;
    look_cursor(&cx, &cy);
    EXPECT_EQ(cx, gx);
    EXPECT_EQ(cy, gy);
    click_at(px + 4, py + 4);
    EXPECT_EQ(ui_mode, UI_PLAY);
}

TEST_F(Pointer, WindowPointsMapToThePictureThroughItsPlace) {
    struct {
        int w, h;   // the window
        int wx, wy; // a point of it
        bool on;    // on the picture
        int px, py; // the picture's point
    } cases[] = {
        {1280, 720,  0,    0,   true,  0,    0  },
        {1280, 720,  1279, 719, true,  1279, 719},
        {2560, 1440, 1000, 601, true,  500,  300},
        {1920, 1080, 1500, 900, true,  1000, 600},
        {1280, 1024, 640,  100, false, 0,    0  }, // in the bar above the picture
        {1280, 1024, 640,  152, true,  640,  0  },
        {1600, 720,  100,  360, false, 0,    0  }, // in the bar left of it
        {1600, 720,  160,  360, true,  0,    360},
    };
    SDL_Window *window = harness_window();
    start_pointer(window);
    for (const auto &c : cases) {
        SDL_SetWindowSize(window, c.w, c.h);
        int dw, dh;
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        ASSERT_EQ(dw, c.w) << "the window did not take the size";
        int px = -1, py = -1;
        EXPECT_EQ(picture_point(c.wx, c.wy, &px, &py), c.on) << c.w << "x" << c.h;
        if (c.on) {
            EXPECT_EQ(px, c.px) << c.w << "x" << c.h << " at " << c.wx << "," << c.wy;
            EXPECT_EQ(py, c.py) << c.w << "x" << c.h << " at " << c.wx << "," << c.wy;
        }
    }
    SDL_SetWindowSize(window, WINDOW_WIDTH, WINDOW_HEIGHT);
}

TEST_F(Pointer, OnceUsedTheHelpTellsOfTheMouseAndStillFitsThePicture) {
    const int help_x = 0, help_y = 80, orb_column = 43, pointer_rows = 5;
    ui_mode = UI_HELP;
    draw();
    int map_row = -1; // "On the map", the healing orb's sign two rows below
    for (int r = 0; r < 40 && map_row < 0; r++)
        if (row_shows(help_x, help_y + r * 16, "| On the map", BOX_GREY)) map_row = r;
    ASSERT_GE(map_row, 0);
    EXPECT_TRUE(
        cell_shows_glyph(help_x + orb_column * 16, help_y + (map_row + 2) * 16, 10, BOX_GREY));

    pointer_at(10, 10);
    draw();
    EXPECT_TRUE(row_shows(help_x, help_y + map_row * 16, "| On the map", BOX_GREY))
        << "a pointer that only passes over the window is not play by mouse";
    SDL_Event click = mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    pointer_event_use(&click);
    draw();
    // Taller now, the box rises so that its foot is the picture's last row.
    const int tall_rows = map_row + pointer_rows + 13; // "On the map" is 12 rows above the foot
    const int help_top = 720 - tall_rows * 16;
    ASSERT_TRUE(row_shows(help_x, help_top, "+---------------------------- Help", BOX_GREY));
    EXPECT_TRUE(row_shows(help_x, 720 - 16, "+--------", BOX_GREY)) << "the foot is the last row";
    EXPECT_TRUE(
        row_shows(help_x, help_top + map_row * 16, "| Mouse and touch (the wheel", BOX_GREY));
    EXPECT_TRUE(
        row_shows(help_x, help_top + (map_row + pointer_rows) * 16, "| On the map", BOX_GREY));
    EXPECT_TRUE(cell_shows_glyph(help_x + orb_column * 16,
                                 help_top + (map_row + pointer_rows + 2) * 16, 10, BOX_GREY))
        << "the healing orb's sign moves down with its row";
}

// The history box's foot names the lines it shows: " lines 22-57 of 60 ", ending at column 62.
testing::AssertionResult history_shows_lines(int first, int last, int of) {
    char where[64];
    snprintf(where, sizeof where, " lines %d-%d of %d ", first, last, of);
    return row_shows(16 * (62 - (int)strlen(where)), 32 + 39 * 16, where, BOX_GREY);
}

TEST_F(Pointer, TheWheelOpensAndScrollsTheMessageHistory) {
    clear_message_history();
    for (int k = 1; k <= 60; k++)
        log_message("Line %d.", k);
    auto wheel = [](int y) {
        SDL_Event e;
        memset(&e, 0, sizeof e);
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = y;
        ASSERT_EQ(pointer_event_use(&e), EVENT_FOR_FRAME);
        handle_frame_event(&e, message_time());
    };
    wheel(-1); // towards the player: the newest lines are the log's own
    EXPECT_EQ(ui_mode, UI_PLAY);
    wheel(1);
    ASSERT_EQ(ui_mode, UI_HISTORY);
    draw();
    EXPECT_TRUE(history_shows_lines(25 - WHEEL_ROWS, 60 - WHEEL_ROWS, 60));
    wheel(2);
    draw();
    EXPECT_TRUE(history_shows_lines(25 - 3 * WHEEL_ROWS, 60 - 3 * WHEEL_ROWS, 60));
    wheel(-5);
    draw();
    EXPECT_TRUE(history_shows_lines(25, 60, 60)) << "it stops at the newest";
    press(SDLK_ESCAPE);
    EXPECT_EQ(ui_mode, UI_PLAY);
}

// The mouse alone through every box: each closes by its close row and by a click outside it
// (a click inside but off its lines keeps it), the name entry begins on its Begin row only,
// the quit question's answers are whole rows, and a notice goes on by a click anywhere.
TEST_F(Pointer, EveryBoxClosesByItsCloseRowOrAClickOutsideAndNoticesByAnyClick) {
    const int hero_px = MAP_VIEW_COLUMNS / 2 * CELL_SIZE + 8,
              hero_py = MAP_VIEW_ROWS / 2 * CELL_SIZE + 8;
    const struct {
        const char *what;
        int32_t mode;
        int x, y;      // the click
        int32_t after; // the mode after it
        int quit;      // quit_requested after it
    } cases[] = {
        {"the name entry's Begin row",       UI_NAME_ENTRY,   400,     412,     UI_PLAY,         0},
        {"outside the name entry: nothing",  UI_NAME_ENTRY,   100,     100,     UI_NAME_ENTRY,   0},
        {"the name entry's field: nothing",  UI_NAME_ENTRY,   400,     380,     UI_NAME_ENTRY,   0},
        {"the quit question's yes row",      UI_QUIT_CONFIRM, 500,     380,     UI_QUIT_CONFIRM, 1},
        {"its no row",                       UI_QUIT_CONFIRM, 500,     396,     UI_PLAY,         0},
        {"outside it",                       UI_QUIT_CONFIRM, 100,     100,     UI_PLAY,         0},
        {"the use list's close row",         UI_INVENTORY,    100,     364,     UI_PLAY,         0},
        {"the drop list's close row",        UI_DROP,         100,     364,     UI_PLAY,         0},
        {"inside the list, off its lines",   UI_DROP,         100,     284,     UI_DROP,         0},
        {"outside the list, over the panel", UI_DROP,         1100,    100,     UI_PLAY,         0},
        {"the pickup list's close row",      UI_PICKUP,       320,     364,     UI_PLAY,         0},
        {"outside the pickup list",          UI_PICKUP,       100,     100,     UI_PLAY,         0},
        {"the help's close row",             UI_HELP,         300,     692,     UI_PLAY,         0},
        {"outside the help, over the panel", UI_HELP,         1100,    300,     UI_PLAY,         0},
        {"the history's close row",          UI_HISTORY,      300,     644,     UI_PLAY,         0},
        {"outside the history",              UI_HISTORY,      1100,    300,     UI_PLAY,         0},
        {"the boss notice, anywhere",        UI_BOSS_SLAIN,   900,     40,      UI_PLAY,         0},
        {"the victory notice: a new game",   UI_VICTORY,      hero_px, hero_py, UI_NAME_ENTRY,   0},
        {"the game-over notice: a new game", UI_GAME_OVER,    40,      700,     UI_NAME_ENTRY,   0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        struct game *g = game_state();
        drop_item_at(current_level(), ITEM_MACE, g->player_x, g->player_y); // the pickup's line
        SDL_Event used = mouse(SDL_MOUSEBUTTONDOWN, 0, 0, SDL_BUTTON_MIDDLE);
        pointer_event_use(&used); // the mouse was used: the help is the taller one
        ui_mode = c.mode;
        if (c.mode == UI_HISTORY) open_history(); // over play
        if (c.mode == UI_HELP) {
            ui_mode = UI_PLAY;
            open_help();
        }
        draw();
        click_at(c.x, c.y);
        EXPECT_EQ(ui_mode, c.after);
        EXPECT_EQ(quit_requested, c.quit);
        TearDown();
    }
}

// A click on the hero standing on a staircase takes it, with a mouse as with a tap; elsewhere on
// the hero's cell it picks up.
TEST_F(Pointer, AClickOnTheHeroOnAStaircaseTakesIt) {
    load_fixture({"######", "#.@>.#", "######"});
    load_fixture_level(1, {"######", "#.<..#", "######"});
    game_state()->current_level = 0;
    reveal_around_player();
    const int hero_px = MAP_VIEW_COLUMNS / 2 * CELL_SIZE + 8,
              hero_py = MAP_VIEW_ROWS / 2 * CELL_SIZE + 8;
    click_at(hero_px + CELL_SIZE, hero_py); // a step onto the staircase
    ASSERT_EQ(game_state()->player_x, 3);
    click_at(hero_px, hero_py);
    EXPECT_EQ(game_state()->current_level, 1);
    EXPECT_EQ(game_state()->player_x, 2);
    click_at(hero_px, hero_py); // and back up
    EXPECT_EQ(game_state()->current_level, 0);
}

// Only the key rows mark and take: not the row under "?) help" nor the one over "i) inventory",
// nor the panel's edge columns.
TEST_F(Pointer, OnlyThePanelsKeyRowsTakeAClick) {
    const int first = PANEL_KEYS_FIRST_ROW * CELL_SIZE, last_row = PANEL_KEY_ROWS - 1;
    const struct {
        int px, py;
        int row; // the key row marked, -1 for none
    } points[] = {
        {PANEL_X + 5 * CELL_SIZE,      first + last_row * CELL_SIZE + 15,            last_row},
        {PANEL_X + 5 * CELL_SIZE,      first + PANEL_KEY_ROWS * CELL_SIZE,           -1      },
        {PANEL_X + 5 * CELL_SIZE,      first + (PANEL_KEY_ROWS + 1) * CELL_SIZE + 8, -1      },
        {PANEL_X + 5 * CELL_SIZE,      first,                                        0       },
        {PANEL_X + 5 * CELL_SIZE,      first - 1,                                    -1      },
        {PANEL_X + CELL_SIZE,          first + 8,                                    0       },
        {PANEL_X + CELL_SIZE - 1,      first + 8,                                    -1      },
        {PANEL_X + 15 * CELL_SIZE - 1, first + 8,                                    0       },
        {PANEL_X + 15 * CELL_SIZE,     first + 8,                                    -1      },
    };
    const uint32_t turn = game_state()->turn;
    for (const auto &p : points) {
        SCOPED_TRACE(testing::Message() << "at " << p.px << ", " << p.py);
        pointer_at(p.px, p.py);
        EXPECT_EQ(pointer_marks.panel_row, p.row);
        if (p.row >= 0) continue;
        draw();
        for (int k = 0; k < PANEL_KEY_ROWS; k++)
            EXPECT_TRUE(row_shows(PANEL_X + 2 * CELL_SIZE, first + k * CELL_SIZE,
                                  panel_keys[k].label, PANEL_GREY));
        SDL_Event e = mouse(SDL_MOUSEBUTTONDOWN, p.px, p.py);
        ASSERT_EQ(pointer_event_use(&e), EVENT_FOR_FRAME);
        handle_frame_event(&e, message_time());
        EXPECT_EQ(ui_mode, UI_PLAY);
        EXPECT_EQ(game_state()->turn, turn);
    }
}

// A touch is a left click, and a touch held LONG_PRESS_MS or longer a right click: a tap on a
// far cell travels there, a long press only looks at it; a touch that moves is neither.
TEST_F(Pointer, ATapTravelsAndALongPressLooks) {
    struct game *g = game_state();
    const int hero_px = MAP_VIEW_COLUMNS / 2 * CELL_SIZE, hero_py = MAP_VIEW_ROWS / 2 * CELL_SIZE;
    const int gx = 7, gy = 1; // the goal, in sight
    const float fx = (float)(hero_px + (gx - g->player_x) * CELL_SIZE + 8) / WINDOW_WIDTH;
    const float fy = (float)(hero_py + (gy - g->player_y) * CELL_SIZE + 8) / WINDOW_HEIGHT;
    const struct {
        uint32_t held; // ms from the finger's touch to its lift
        float moved;   // how far it slid on the way, in the window's widths
        bool walks, looks;
    } touches[] = {
        {100,               0.0f,  true,  false},
        {LONG_PRESS_MS - 1, 0.0f,  true,  false},
        {LONG_PRESS_MS,     0.0f,  false, true },
        {2000,              0.0f,  false, true },
        {100,               0.05f, false, false},
        {LONG_PRESS_MS,     0.05f, false, false},
    };
    const uint32_t start = 5000;
    for (const auto &t : touches) {
        SCOPED_TRACE(testing::Message() << "held " << t.held << " ms, slid " << t.moved);
        SDL_Event e;
        memset(&e, 0, sizeof e);
        e.type = SDL_FINGERDOWN;
        e.tfinger.fingerId = 3;
        e.tfinger.timestamp = start;
        e.tfinger.x = fx;
        e.tfinger.y = fy;
        EXPECT_EQ(pointer_event_use(&e), EVENT_UNUSED);
        if (t.moved > 0) {
            e.type = SDL_FINGERMOTION;
            e.tfinger.x = fx + t.moved;
            pointer_event_use(&e);
        }
        e.type = SDL_FINGERUP;
        e.tfinger.timestamp = start + t.held;
        const uint32_t turn = g->turn;
        const enum event_use use = pointer_event_use(&e);
        EXPECT_EQ(use, t.walks || t.looks ? EVENT_FOR_FRAME : EVENT_UNUSED);
        if (use == EVENT_FOR_FRAME) handle_frame_event(&e, message_time());
        EXPECT_EQ(walk_active(), t.walks);
        EXPECT_EQ(ui_mode, t.looks ? UI_LOOK : UI_PLAY);
        if (t.looks) {
            int cx, cy;
            look_cursor(&cx, &cy);
            EXPECT_EQ(cx, gx);
            EXPECT_EQ(cy, gy);
            close_look();
        }
        if (!t.walks) { EXPECT_EQ(g->turn, turn); }
        stop_walk();
    }
}
