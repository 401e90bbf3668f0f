// The colour-blind looks, measured on the colours drawn: under a simulation of each kind of
// colour blindness at full severity (Machado, Oliveira and Fernandes 2009, applied to linear
// sRGB), every two creatures, items and the hero that can share a level stay at least
// MIN_DELTA_E apart in CIELAB (CIE 1976), every one of them keeps 3:1 against the background
// and text keeps 4.5:1. Each look is checked in plain sight too, and the red-green look under
// both of the kinds it is for.
#include <SDL2/SDL_opengl.h>
#include <math.h>
#include <string.h>

#include <set>
#include <string>
#include <vector>

#include "drawing_test.h"
#include "fixtures.h"
#include "game/entities.h"
#include "game/items.h"
#include "game/message_log.h"
#include "gl_harness.h"
#include "ui/shell.h"
#include "ui/views/layout.h"
#include "ui/views/palette.h"
#include "world/level_gen.h"

namespace {

const double MIN_DELTA_E = 20.0;   // far apart enough to be told apart at a glance
const double GLYPH_CONTRAST = 3.0; // what a graphic object needs
const double TEXT_CONTRAST = 4.5;  // what text needs

struct simulation {
    const char *name;
    double m[3][3];
};
// Machado, Oliveira and Fernandes (2009), severity 1.0.
const simulation plain = {
    "plain sight", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}
};
const simulation protanopia = {
    "protanopia",
    {{0.152286, 1.052583, -0.204868},
      {0.114503, 0.786281, 0.099216},
      {-0.003882, -0.048116, 1.051998}}
};
const simulation deuteranopia = {
    "deuteranopia",
    {{0.367322, 0.860646, -0.227968},
      {0.280085, 0.672501, 0.047413},
      {-0.011820, 0.042940, 0.968881}}
};
const simulation tritanopia = {
    "tritanopia",
    {{1.255528, -0.076749, -0.178779},
      {-0.078411, 0.930809, 0.147602},
      {0.004733, 0.691367, 0.303900}}
};

struct lab {
    double l, a, b, luminance;
};

double linear(int v) {
    double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : pow((c + 0.055) / 1.055, 2.4);
}

// The colour as the simulated eye sees it, in CIELAB under D65, with its relative luminance.
lab seen(uint32_t p, const simulation &s) {
    const double in[3] = {linear(p >> 16 & 0xFF), linear(p >> 8 & 0xFF), linear(p & 0xFF)};
    double c[3];
    for (int i = 0; i < 3; i++)
        c[i] = fmin(1.0, fmax(0.0, s.m[i][0] * in[0] + s.m[i][1] * in[1] + s.m[i][2] * in[2]));
    const double x = 0.4124 * c[0] + 0.3576 * c[1] + 0.1805 * c[2];
    const double y = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
    const double z = 0.0193 * c[0] + 0.1192 * c[1] + 0.9505 * c[2];
    auto f = [](double t) {
        const double d = 6.0 / 29.0;
        return t > d * d * d ? cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
    };
    const double fx = f(x / 0.95047), fy = f(y), fz = f(z / 1.08883);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz), y};
}

double delta_e(const lab &p, const lab &q) {
    return sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

double contrast(const lab &p, const lab &q) {
    return (fmax(p.luminance, q.luminance) + 0.05) / (fmin(p.luminance, q.luminance) + 0.05);
}

uint32_t pixel_of(struct rgb c) {
    auto byte = [](float v) { return (uint32_t)lroundf(v * 255.0f); };
    return byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// The brightest pixel of the 16-pixel cell at (x, y): where the glyph covers it fully, its colour.
uint32_t glyph_color_at(int x, int y) {
    uint32_t pixels[16 * 16];
    read_pixels(x, y, 16, 16, pixels);
    uint32_t best = pixels[0];
    for (uint32_t p : pixels)
        if (seen(p, plain).luminance > seen(best, plain).luminance) best = p;
    return best;
}

// The entity kinds that the world makes on each level, over a few seeds (chests come and go).
std::set<int> kinds_made_on(int level_index) {
    std::set<int> kinds;
    for (unsigned seed = 1; seed <= 12; seed++) {
        srand(seed);
        new_game();
        const struct level *level = &game_state()->levels[level_index];
        for (int e = 0; e < level->entity_count; e++)
            kinds.insert(level->entities[e].kind);
    }
    return kinds;
}

struct shown {
    std::string what;
    uint32_t catalogue; // the rules' colour: things of one colour there are meant to look alike
    uint32_t drawn;
};

// The hero in a room, the level's entity kinds and every item kind within three cells of it, so
// that each is drawn in plain light; what is drawn, read back.
const int HERO = 4; // the hero's column and row
std::vector<shown> draw_level(const std::set<int> &kinds, uint32_t *text, int text_count) {
    load_fixture({
        "#########",
        "#.......#",
        "#.......#",
        "#.......#",
        "#...@...#",
        "#.......#",
        "#.......#",
        "#.......#",
        "#########",
    });
    struct game *g = game_state();
    struct level *level = current_level();
    g->sight_radius = 14;
    for (int i = 0; i < MAP_WIDTH * MAP_HEIGHT; i++)
        level->cells[i].flags |= CELL_SEEN;
    std::vector<std::pair<int, int>> free_cells;
    for (int y = 1; y <= 7; y++)
        for (int x = 1; x <= 7; x++)
            if (x != HERO || y != HERO) free_cells.push_back({x, y});
    struct placed {
        shown s;
        int x, y;
    };
    std::vector<placed> all;
    size_t next = 0;
    for (int kind : kinds) {
        auto [x, y] = free_cells.at(next++);
        spawn_entity(level, kind, x, y);
        all.push_back({
            {entity_kind_row(kind)->name, entity_kind_row(kind)->color, 0},
            x, y
        });
    }
    for (int kind = ITEM_NONE + 1; kind < ITEM_KIND_COUNT; kind++) {
        auto [x, y] = free_cells.at(next++);
        struct cell *c = &level->cells[x + y * level->width];
        make_item(kind, &c->items[0]);
        c->item_count = 1;
        all.push_back({
            {c->items[0].name, c->items[0].color, 0},
            x, y
        });
    }
    clear_message_log();
    log_push("Hi");
    strcpy(g->player_name, "Bob");
    ui_mode = UI_PLAY;
    harness_begin_frame();
    run_frame_at(1000, nullptr);
    std::vector<shown> out;
    auto screen = [](int m, int centre) { return (m - HERO + centre / 2) * CELL_SIZE; };
    for (placed &p : all) {
        p.s.drawn = glyph_color_at(MAP_VIEW_X + screen(p.x, MAP_VIEW_COLUMNS),
                                   MAP_VIEW_Y + screen(p.y, MAP_VIEW_ROWS));
        out.push_back(p.s);
    }
    out.push_back({"the hero", 0x1000000,
                   glyph_color_at(MAP_VIEW_X + screen(HERO, MAP_VIEW_COLUMNS),
                                  MAP_VIEW_Y + screen(HERO, MAP_VIEW_ROWS))});
    if (text_count >= 2) {
        text[0] = glyph_color_at(0, 0);                      // 'H' of the log
        text[1] = glyph_color_at(PANEL_X + 2 * 16, 37 * 16); // 'i' of "i) inventory"
    }
    return out;
}

class ColourBlind : public DrawingTest {};

} // namespace

TEST_F(ColourBlind, EveryLevelsCreaturesAndItemsStayApartAndTextKeepsItsContrast) {
    const struct {
        enum look look;
        std::vector<simulation> eyes;
    } looks[] = {
        {LOOK_RED_GREEN,   {plain, deuteranopia, protanopia}},
        {LOOK_BLUE_YELLOW, {plain, tritanopia}              },
    };
    std::set<int> kinds[LEVEL_COUNT];
    for (int level = 0; level < LEVEL_COUNT; level++)
        kinds[level] = kinds_made_on(level);
    for (const auto &l : looks) {
        for (int level = 0; level < LEVEL_COUNT; level++) {
            current_look = l.look;
            uint32_t text[4];
            std::vector<shown> things = draw_level(kinds[level], text, 2);
            ui_mode = UI_HELP;
            harness_begin_frame();
            run_frame_at(1000, nullptr);
            text[2] = glyph_color_at(80 + 2 * 16, 80 + 2 * 16); // 'I' of "In play" in the help
            text[3] = pixel_of(role_color(ROLE_MARKED_ROW));
            const char *text_names[] = {"log text", "panel text", "box text", "a marked row"};
            for (const simulation &eye : l.eyes) {
                const lab bg = seen(BACKGROUND_PIXEL, eye);
                double least = 1000.0;
                std::string closest;
                for (size_t i = 0; i < things.size(); i++) {
                    const lab p = seen(things[i].drawn, eye);
                    EXPECT_GE(contrast(p, bg), GLYPH_CONTRAST)
                        << look_name(l.look) << ", level " << level << ", " << eye.name << ": "
                        << things[i].what << std::hex << " drawn " << things[i].drawn;
                    for (size_t j = i + 1; j < things.size(); j++) {
                        if (things[i].catalogue == things[j].catalogue) continue;
                        const double d = delta_e(p, seen(things[j].drawn, eye));
                        if (d < least) {
                            least = d;
                            closest = things[i].what + " and " + things[j].what;
                        }
                        EXPECT_GE(d, MIN_DELTA_E)
                            << look_name(l.look) << ", level " << level << ", " << eye.name << ": "
                            << things[i].what << " and " << things[j].what << std::hex << " drawn "
                            << things[i].drawn << " and " << things[j].drawn;
                    }
                }
                for (int t = 0; t < 4; t++)
                    EXPECT_GE(contrast(seen(text[t], eye), bg), TEXT_CONTRAST)
                        << look_name(l.look) << ", " << eye.name << ": " << text_names[t];
                printf("%s look, level %d, %s: %zu shown, the closest two %s at %.1f\n",
                       look_name(l.look), level, eye.name, things.size(), closest.c_str(), least);
            }
        }
    }
}

// Through F2's cycle, the default look is the first and the last: colour-blind players choose
// theirs, and everyone else keeps the game as it was.
TEST_F(ColourBlind, TheDefaultLookStaysTheDefault) {
    std::set<int> kinds = kinds_made_on(0);
    uint32_t text[2];
    current_look = LOOK_DEFAULT;
    std::vector<shown> before = draw_level(kinds, text, 2);
    for (const shown &s : before)
        if (s.what != "the hero") { EXPECT_EQ(s.drawn, s.catalogue) << s.what; }
    current_look = LOOK_RED_GREEN;
    std::vector<shown> other = draw_level(kinds, text, 2);
    int changed = 0;
    for (size_t i = 0; i < other.size(); i++)
        changed += other[i].drawn != before[i].drawn;
    EXPECT_GT(changed, (int)other.size() / 2);
}
