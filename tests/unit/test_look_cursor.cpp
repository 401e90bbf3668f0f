// The look beyond the light: what the hero remembers is named, what moves is not; and the
// cursor stays on the map view's last column and row, and on the level.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "play/look.h"
#include "play/view_size.h"

TEST(LookCursor, OutOfSightOnlyTheRememberedAreNamed) {
    load_fixture({
        "##############",
        "#@...........#",
        "#..........S.#",
        "#..........b.#",
        "#..........T.#",
        "##############",
    });
    game_state()->sight_radius = 3;
    for (struct cell &c : current_level()->cells)
        c.flags |= CELL_SEEN;
    const struct {
        int x, y;
        const char *line;
    } cases[] = {
        {11, 2, "Altar Of Sol, on Moor; remembered, out of sight."},
        {11, 3, "Moor; remembered, out of sight."                 },
        {11, 4, "Moor; remembered, out of sight."                 },
        {2,  1, "Moor."                                           },
    };
    for (const auto &c : cases) {
        char line[LOOK_LINE_SIZE];
        look_line(c.x, c.y, line, sizeof line);
        EXPECT_STREQ(line, c.line) << c.x << "," << c.y;
    }
}

// The view centres the hero: from column x - 32 to x + 31 and row y - 22 to y + 22, and it is
// wider than the level: near the left side the level's edge stops the cursor first.
TEST(LookCursor, TheCursorStopsAtTheViewsEdgesAndTheLevels) {
    load_fixture({"#"});
    struct game *g = game_state();
    const int half_w = MAP_VIEW_COLUMNS / 2, half_h = MAP_VIEW_ROWS / 2;
    const int right = 20 - half_w + MAP_VIEW_COLUMNS - 1, left = 40 - half_w; // 51 and 8
    const int bottom = 20 - half_h + MAP_VIEW_ROWS - 1, top = 30 - half_h;    // 42 and 8
    const struct {
        int hero_x, hero_y;
        int dx, dy, cells;
        int x, y; // where the cursor stops
    } cases[] = {
        {20, 20, 1,  0,  right - 21,  right - 1,     20            },
        {20, 20, 1,  0,  right - 20,  right,         20            },
        {20, 20, 1,  0,  right - 19,  right,         20            },
        {20, 20, 1,  0,  100,         right,         20            },
        {40, 30, -1, 0,  40 - left,   left,          30            },
        {40, 30, -1, 0,  41 - left,   left,          30            },
        {20, 20, 0,  1,  bottom - 20, 20,            bottom        },
        {20, 20, 0,  1,  bottom - 19, 20,            bottom        },
        {40, 30, 0,  -1, 31 - top,    40,            top           },
        {20, 20, 1,  1,  100,         right,         bottom        },
        {55, 50, 1,  1,  100,         MAP_WIDTH - 1, MAP_HEIGHT - 1},
        {3,  4,  -1, -1, 100,         0,             0             },
    };
    for (const auto &c : cases) {
        g->player_x = c.hero_x;
        g->player_y = c.hero_y;
        open_look();
        move_look_cursor(c.dx, c.dy, c.cells);
        int x, y;
        look_cursor(&x, &y);
        EXPECT_EQ(x, c.x) << "from " << c.hero_x << " by " << c.dx << " x " << c.cells;
        EXPECT_EQ(y, c.y) << "from " << c.hero_y << " by " << c.dy << " x " << c.cells;
        close_look();
    }
    // Step by step, and by eights as Shift moves it: it ends on the view's last column.
    for (int cells : {1, (int)LOOK_JUMP}) {
        g->player_x = g->player_y = 20;
        open_look();
        for (int k = 0; k < MAP_VIEW_COLUMNS; k++)
            move_look_cursor(1, 0, cells);
        int x, y;
        look_cursor(&x, &y);
        EXPECT_EQ(x, right) << cells;
        close_look();
    }
}
