/*
 * Checks level generation from template images, both with the game's own templates and with small
 * ones painted here. A painter function colours a one-tile template, which goes to a PNG in a
 * scratch directory; generate_level reads that file and fills a level in the shared game_state(),
 * which the tests then inspect. The rand() stream is shared too: srand has to come just before the
 * call under test, because map layout, glyphs, colours and placements are drawn from it in a fixed
 * order that replay_level repeats. Bad or damaged templates must end the process, so those runs
 * happen in death-test children. The last test builds 2000 whole games and checks the rules of
 * their levels one by one.
 */
#include <gtest/gtest.h>
#include <stb_herringbone_wang_tile.h>
#include <stb_image_write.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "core/paths.h"
#include "fixtures.h"
#include "game/game_state.h"
#include "game/invariants.h"
#include "ui/views/effects.h"
#include "world/level_gen.h"

namespace {

// Indexed by level number, so the order must match the level indices passed to generate_level.
const char *const template_files[LEVEL_COUNT] = {
    "data/woods.png",
    "data/sand_tunnels.png",
    "data/template_rooms_limit_connectivity.png",
};

std::string real_template(int level) {
    return data_path(template_files[level]);
}

// Packs red, green and blue bytes into the 0xRRGGBB form that cells store: bytes 0x40, 0xA0, 0x40
// give 0x40A040.
uint32_t pixel_color(const uint8_t *p) {
    return (uint32_t)p[0] << 16 | p[1] << 8 | p[2];
}

// The outermost ring of the map, which generation turns to rock whatever the template says there.
bool on_edge(int x, int y) {
    return x == 0 || y == 0 || x == MAP_WIDTH - 1 || y == MAP_HEIGHT - 1;
}

// Rock is blank (glyph 0) exactly where no walkable cell touches it orthogonally.
testing::AssertionResult deep_rock_is_blank(const struct level *level) {
    // Edge cells are visited too, so a neighbour can lie one step outside the map, such as x = -1;
    // this relies on cell_at answering for such coordinates.
    for (int y = 0; y < MAP_HEIGHT; y++) {
        for (int x = 0; x < MAP_WIDTH; x++) {
            const struct cell *c = cell_at(level, x, y);
            if (c->flags & CELL_WALKABLE) continue;
            bool beside_floor = false;
            for (int d = 0; d < 4; d++) {
                // d from 0 to 3 steps right, left, down and up: d = 1 gives nx = x - 1 and ny = y.
                int nx = x + (d == 0) - (d == 1), ny = y + (d == 2) - (d == 3);
                beside_floor = beside_floor || (cell_at(level, nx, ny)->flags & CELL_WALKABLE);
            }
            // Fails both ways: for a blank glyph next to floor and for a visible glyph with no
            // floor beside it.
            if ((c->glyph == 0) != !beside_floor)
                return testing::AssertionFailure()
                       << "rock at " << x << "," << y << " has glyph " << (int)c->glyph;
        }
    }
    return testing::AssertionSuccess();
}

// Colour of pixel (x, y) of a tile; the tile is 2n x n when horizontal, else n x 2n.
typedef std::function<uint32_t(bool horizontal, int x, int y)> tile_painter;

// An edge-mode template of side n with one colour per edge: exactly one horizontal and one
// vertical tile, so every map made from it is the same.
std::vector<unsigned char> one_tile_template(int n, const tile_painter &paint, int *w, int *h) {
    // Zeroing leaves the corner-mode flag off, so the library treats the template as edge mode.
    stbhw_config config;
    memset(&config, 0, sizeof config);
    config.short_side_len = n;
    for (int &c : config.num_color)
        c = 1;
    config.num_vary_x = config.num_vary_y = 1;
    // The size depends on the side, colour counts and variant counts, so these must be set before
    // this call, and the buffer can be allocated only after it.
    stbhw_get_template_size(&config, w, h);
    std::vector<unsigned char> image((size_t)*w * *h * 3);
    // The library writes the header and the border lines that it later reads back to find the
    // tiles. Painting has to come afterwards and stay inside the tiles, or those marks are lost.
    EXPECT_TRUE(stbhw_make_template(&config, image.data(), *w, *h, *w * 3));
    // Paints one tile's interior from its top-left pixel. The painter gets coordinates relative to
    // the tile, not to the image.
    auto put = [&](int left, int top, bool horizontal) {
        int tw = horizontal ? 2 * n : n, th = horizontal ? n : 2 * n;
        for (int y = 0; y < th; y++) {
            for (int x = 0; x < tw; x++) {
                uint32_t c = paint(horizontal, x, y);
                unsigned char *p = &image[((size_t)(top + y) * *w + left + x) * 3];
                p[0] = c >> 16, p[1] = c >> 8 & 0xff, p[2] = c & 0xff;
            }
        }
    };
    // With n = 10 this fills x 1 to 20 and y 3 to 12, and the vertical tile below fills x 1 to 10
    // and y 18 to 37.
    put(1, 3, true);              // the horizontal tile's row starts at y 2, with a border line
    put(1, 2 + n + 3 + 3, false); // then the vertical tiles, after two rows of gap
    // The rock colours.
    const uint32_t palette[3] = {0x101010, 0x202020, 0x303030};
    // They sit in the last three pixels of the bottom row, left to right, and load_level_template
    // hands them back as its palette in that order.
    for (int i = 0; i < 3; i++) {
        unsigned char *p = &image[((size_t)*w * *h - 3 + i) * 3];
        p[0] = palette[i] >> 16, p[1] = palette[i] >> 8 & 0xff, p[2] = palette[i] & 0xff;
    }
    return image;
}

// Writes tightly packed RGB rows and returns the path. The size given decides how much of the
// buffer is written, so a smaller h than the buffer holds drops the bottom rows. A failed write
// marks the test as failed but still returns the path.
std::string write_png(const scratch_dir &dir, const char *name,
                      const std::vector<unsigned char> &image, int w, int h) {
    std::string path = dir.file(name);
    EXPECT_TRUE(stbi_write_png(path.c_str(), w, h, 3, image.data(), w * 3));
    return path;
}

// Tiles have side 10, so the two tiles hold 200 pixels each; the pixel arithmetic of the later
// tests depends on this size.
std::string one_tile_png(const scratch_dir &dir, const char *name, const tile_painter &paint) {
    int w, h;
    std::vector<unsigned char> image = one_tile_template(10, paint, &w, &h);
    return write_png(dir, name, image, w, h);
}

// The generated map for a seed, drawn as generate_level draws it.
std::vector<uint8_t> generated_map(const std::string &path, unsigned seed, uint32_t palette[3]) {
    // Seeds the stream and leaves it just after the loader's own draws. replay_level goes on
    // drawing from that point, so nothing here may call rand() after the load.
    srand(seed);
    // The loader returns a malloc-style buffer of three bytes a cell that the caller must free; it
    // is copied into a vector first.
    uint8_t *map = load_level_template(path.c_str(), palette);
    std::vector<uint8_t> copy(map, map + MAP_WIDTH * MAP_HEIGHT * 3);
    free(map);
    return copy;
}

// How many of a kind to expect. In the placements table kind can also be one of the negative
// PLACE_ markers, which stand for things that are not plain entity batches.
struct kind_count {
    int kind, count;
};

// What generate_level places, in its order: the objects and stairs of the level, the chest when
// its draw says so, then the creature batches.
enum { PLACE_UP = -1, PLACE_DOWN = -2, PLACE_CHEST = -3 };

// clang-format off
const std::vector<kind_count> placements[LEVEL_COUNT] = {
    {{ENTITY_ALTAR, 1}, {PLACE_DOWN, 1}, {PLACE_CHEST, 1}, {ENTITY_DEER, 10},
     {ENTITY_WILD_BOAR, 10}, {ENTITY_CORPSE, 4}, {ENTITY_BURNT_CORPSE, 4}},
    {{PLACE_UP, 1}, {PLACE_DOWN, 1}, {PLACE_CHEST, 1}, {ENTITY_CORPSE, 5},
     {ENTITY_BURNT_CORPSE, 5}, {ENTITY_SANDWORM, 10}, {ENTITY_SCARAB_WARRIOR, 10}},
    {{PLACE_UP, 1}, {PLACE_CHEST, 1}, {ENTITY_CORPSE, 5}, {ENTITY_BURNT_CORPSE, 5},
     {ENTITY_BLACK_KNIGHT, 10}},
};
// clang-format on

struct placed {
    // Kind is an entity kind, or PLACE_UP or PLACE_DOWN for stairs; x and y are map coordinates.
    int kind, x, y;
};

// Replays generate_level's draws for a seed on the level's real template: the library's, then
// the terrain pass's (one per floor cell, two per rock cell), then every placement, each on a
// free cell drawn x first, the chest's draw and, when it places the chest, its spare draw.
// Gives the terrain, and the entities and stairs in the order they are placed.
struct replay {
    // The three arrays are indexed by x + y * MAP_WIDTH. The glyph is the one drawn for the cell,
    // before deep rock is blanked, so a comparison has to allow for a 0 in the level.
    uint8_t glyph[MAP_WIDTH * MAP_HEIGHT];
    uint32_t color[MAP_WIDTH * MAP_HEIGHT];
    bool rock[MAP_WIDTH * MAP_HEIGHT];
    // An entity's position in this vector is the index it should have in the level's entity array.
    std::vector<placed> entities, stairs;
    bool chest;
};

// Reseeds, then makes the same draws as generate_level. On return the stream stands just after the
// last placement, which the caller uses to check that generation stops there too. An extra,
// missing or reordered rand() in here shifts the results that follow it.
void replay_level(int level_index, unsigned seed, replay *r) {
    static const uint8_t floor_glyphs[LEVEL_COUNT] = {46, 126, 176};
    static const uint8_t rock_glyphs[LEVEL_COUNT][2] = {
        {5,  6 },
        {96, 59},
        {35, 35}
    };
    uint32_t palette[3];
    // This also consumes the library's draws, so it must come before the terrain loop.
    std::vector<uint8_t> map = generated_map(real_template(level_index), seed, palette);
    bool taken[MAP_WIDTH * MAP_HEIGHT] = {};
    for (int i = 0; i < MAP_WIDTH * MAP_HEIGHT; i++) {
        int x = i % MAP_WIDTH, y = i / MAP_WIDTH;
        // Floor cells make this draw as well, though their glyph does not depend on it. Skipping
        // it for them would shift the rest of the stream.
        int first = rand();
        // Red 255 alone decides rock inside the map; the edge is rock regardless of the pixel.
        r->rock[i] = on_edge(x, y) || map[i * 3] == 255;
        r->glyph[i] = r->rock[i] ? rock_glyphs[level_index][first % 2] : floor_glyphs[level_index];
        // The second draw happens for rock only and picks one of the three palette colours. Floor
        // keeps the colour of its own pixel.
        r->color[i] = r->rock[i] ? palette[rand() % 3] : pixel_color(&map[i * 3]);
        // On the last level the arena disc around (30, 30) is closed to random placement. The
        // bound 224 means a distance under 15: an offset of (10, 10) gives 200 and is inside, (15,
        // 0) gives 225 and is outside.
        taken[i] = level_index == 2 && (x - 30) * (x - 30) + (y - 30) * (y - 30) <= 224;
    }
    // The caller reuses one replay for many seeds, so results of the previous run must be dropped
    // first.
    r->entities.clear();
    r->stairs.clear();
    // Baphomet stands at the centre without a draw and comes before the random placements, which
    // makes him entity 0 of that level.
    if (level_index == 2) r->entities.push_back({ENTITY_BAPHOMET, 30, 30});
    // Draws x and then y, and repeats both when the cell is rock or taken, so each rejected cell
    // costs two draws. It loops until a free cell turns up, so the map must have one left.
    auto free_cell = [&](int kind) {
        int x, y;
        do {
            x = rand() % MAP_WIDTH;
            y = rand() % MAP_HEIGHT;
        } while (r->rock[x + y * MAP_WIDTH] || taken[x + y * MAP_WIDTH]);
        // Stairs and entities share this array, so no two placements can land on one cell.
        taken[x + y * MAP_WIDTH] = true;
        (kind < 0 && kind != PLACE_CHEST ? r->stairs : r->entities)
            .push_back({kind == PLACE_CHEST ? (int)ENTITY_TREASURY_CHEST : kind, x, y});
    };
    for (const kind_count &p : placements[level_index]) {
        if (p.kind == PLACE_CHEST) {
            // An odd draw places the chest. An even one goes straight to the next entry, with
            // neither a position nor the spare draw.
            r->chest = rand() % 2 == 1;
            if (!r->chest) continue;
            free_cell(PLACE_CHEST);
            rand(); // the spare draw
            continue;
        }
        for (int n = 0; n < p.count; n++)
            free_cell(p.kind);
    }
}

// Compares the real generator with the replay, cell by cell and entity by entity, on each level's
// real template.
TEST(LevelGen, TerrainAndEveryPlacementFollowTheDrawOrder) {
    for (int level_index = 0; level_index < LEVEL_COUNT; level_index++) {
        // Seeds from 77 on until the level has been built once with its chest and once without.
        bool seen_chest[2] = {false, false};
        for (unsigned seed = 77; !(seen_chest[0] && seen_chest[1]); seed++) {
            // Bounds the search, so that a chest draw that always fell the same way would fail the
            // test instead of looping on.
            ASSERT_LT(seed, 120u);
            SCOPED_TRACE(testing::Message() << "level " << level_index << ", seed " << seed);
            // Static storage keeps the map-sized arrays off the stack; replay_level refills them
            // for each seed.
            static replay r;
            replay_level(level_index, seed, &r);
            seen_chest[r.chest] = true;

            // The replay has used up the stream, so the seed is set again to give generate_level
            // the same starting point.
            srand(seed);
            generate_level(level_index, real_template(level_index).c_str());
            const struct level *level = &game_state()->levels[level_index];
            for (int i = 0; i < MAP_WIDTH * MAP_HEIGHT; i++) {
                const struct cell *c = &level->cells[i];
                // Arena and stairs cells get their own look after the terrain pass, so the drawn
                // glyph and colour no longer apply to them.
                if (c->flags & (CELL_ARENA | CELL_STAIRS_UP | CELL_STAIRS_DOWN)) continue;
                // A blank glyph is accepted on rock only. Whether the right rock is blank is
                // checked by deep_rock_is_blank in other tests.
                if (c->glyph != 0) {
                    ASSERT_EQ(c->glyph, r.glyph[i]) << i;
                } else {
                    ASSERT_TRUE(r.rock[i]) << i;
                }
                // Blank cells are compared too: blanking takes the glyph away but leaves the rock
                // colour.
                ASSERT_EQ(c->color, r.color[i]) << i;
                ASSERT_EQ(c->flags & CELL_WALKABLE, r.rock[i] ? 0u : (unsigned)CELL_WALKABLE) << i;
            }
            // Stops here on a mismatch, since the loop below indexes both lists by the same
            // number.
            ASSERT_EQ(level->entity_count, (int)r.entities.size());
            for (int e = 0; e < level->entity_count; e++) {
                SCOPED_TRACE(testing::Message() << "entity " << e);
                EXPECT_EQ(level->entities[e].kind, r.entities[e].kind);
                EXPECT_EQ(level->entities[e].x, r.entities[e].x);
                EXPECT_EQ(level->entities[e].y, r.entities[e].y);
            }
            for (const placed &st : r.stairs) {
                EXPECT_EQ(st.x, st.kind == PLACE_UP ? level->up_x : level->down_x);
                EXPECT_EQ(st.y, st.kind == PLACE_UP ? level->up_y : level->down_y);
            }
            // Nothing is drawn after the last creature.
            const int next_draw = rand();
            // The second replay reseeds and ends where generation should have ended, so its next
            // number must equal next_draw. One draw too many or too few on either side would make
            // them differ.
            replay_level(level_index, seed, &r);
            EXPECT_EQ(next_draw, rand());
        }
    }
}

TEST(LevelGen, RedByte255IsRockWhateverItsGreenAndBlue) {
    scratch_dir dir;
    // The shades alternate rock and floor: red is 255 in the first and third, 254 in the second
    // and fourth. Near-white 0xFEFEFE must be floor and pure red 0xFF0000 must be rock, so
    // brightness cannot be what decides.
    static const uint32_t shades[4] = {0xFF0000, 0xFEFEFE, 0xFFC811, 0xFE0000};
    std::string path = one_tile_png(dir, "red.png", [](bool horizontal, int x, int y) {
        // Neighbouring pixels of a tile differ by one step in the list, which gives a chequerboard
        // of rock and floor.
        return shades[(x + y + horizontal) % 4];
    });
    uint32_t palette[3];
    std::vector<uint8_t> map = generated_map(path, 3, palette);
    EXPECT_EQ(palette[0], 0x101010u);
    EXPECT_EQ(palette[2], 0x303030u);
    // The same seed as for generated_map, so that level cell (x, y) comes from map pixel (x, y).
    srand(3);
    generate_level(1, path.c_str());
    const struct level *level = &game_state()->levels[1];
    int floor_254 = 0, rock_255 = 0;
    // Starts inside the edge, where the pixel still decides between rock and floor.
    for (int y = 1; y < MAP_HEIGHT - 1; y++) {
        for (int x = 1; x < MAP_WIDTH - 1; x++) {
            const struct cell *c = cell_at(level, x, y);
            const uint8_t *p = &map[(x + y * MAP_WIDTH) * 3];
            if (p[0] == 255) {
                EXPECT_FALSE(c->flags & CELL_WALKABLE) << x << "," << y;
                EXPECT_TRUE(c->glyph == 96 || c->glyph == 59 || c->glyph == 0);
                EXPECT_TRUE(c->color == 0x101010 || c->color == 0x202020 || c->color == 0x303030);
                // Counted so that the thresholds after the loop can show that both kinds of cell
                // really occurred; otherwise the checks could pass without having run.
                rock_255++;
            } else if (!(c->flags & (CELL_STAIRS_UP | CELL_STAIRS_DOWN))) {
                EXPECT_EQ(p[0], 254);
                EXPECT_TRUE(c->flags & CELL_WALKABLE) << x << "," << y;
                EXPECT_EQ(c->color, pixel_color(p));
                EXPECT_EQ(c->glyph, 126);
                floor_254++;
            }
        }
    }
    EXPECT_GT(floor_254, 1000);
    EXPECT_GT(rock_255, 1000);
}

TEST(LevelGen, EdgesAreRockAndDeepRockIsBlank) {
    scratch_dir dir;
    // With a template of floor alone, the rock in the level is exactly the forced edge.
    std::string path = one_tile_png(dir, "open.png", [](bool, int, int) { return 0x40A040u; });
    srand(9);
    generate_level(0, path.c_str());
    const struct level *level = &game_state()->levels[0];
    for (int y = 0; y < MAP_HEIGHT; y++) {
        for (int x = 0; x < MAP_WIDTH; x++) {
            const struct cell *c = cell_at(level, x, y);
            // A corner's neighbours inside the map are both edge rock, so it is the one kind of
            // edge cell that touches no floor orthogonally and must be blank.
            bool corner = (x == 0 || x == MAP_WIDTH - 1) && (y == 0 || y == MAP_HEIGHT - 1);
            if (corner) {
                EXPECT_EQ(c->glyph, 0);
            } else if (on_edge(x, y)) {
                // No flag at all is allowed on the edge, so stairs cannot be placed there either.
                EXPECT_EQ(c->flags, 0u) << x << "," << y;
                EXPECT_TRUE(c->glyph == 5 || c->glyph == 6) << x << "," << y;
            } else {
                EXPECT_TRUE(c->flags & CELL_WALKABLE) << x << "," << y;
            }
        }
    }

    // Rock touching floor only diagonally is blank; rock beside floor keeps its glyph.
    static const uint32_t rock = 0xFFFFFF, floor = 0x40A040;
    path = one_tile_png(dir, "dots.png", [](bool, int x, int y) {
        // Lone floor pixels four apart, 15 in each tile of 200 pixels: a horizontal tile has them
        // at x 1, 5, 9, 13, 17 and y 1, 5, 9. Inside a tile, the four rock cells diagonal to a dot
        // touch no other floor and must be blank.
        return (x % 4 == 1 && y % 4 == 1) ? floor : rock;
    });
    srand(9);
    generate_level(0, path.c_str());
    // The pointer from the first half is still good, because level 0 was rebuilt in place. Enough
    // floor must exist for the blank-rock check to mean something.
    int floor_cells = 0;
    for (const struct cell &c : level->cells)
        floor_cells += (c.flags & CELL_WALKABLE) != 0;
    ASSERT_GT(floor_cells, 200);
    EXPECT_TRUE(deep_rock_is_blank(level));
}

TEST(LevelGen, TheArenaAndBaphomet) {
    srand(4);
    generate_level(2, real_template(2).c_str());
    const struct level *level = &game_state()->levels[2];
    const struct cell *centre = cell_at(level, 30, 30);
    // The cell names entity 0, and the entity list must agree that this is Baphomet.
    ASSERT_EQ(centre->entity, 0);
    EXPECT_EQ(level->entities[0].kind, ENTITY_BAPHOMET);
    EXPECT_EQ(centre->color, 0x4F4F4Fu);
    EXPECT_EQ(cell_at(level, 31, 31)->color, 0xFF3F3Fu);
    EXPECT_EQ(cell_at(level, 31, 30)->color, 0x4F4F4Fu);
    // Cells on both sides of the arena's rim. Squared distances from (30, 30) are 196 for (16, 30)
    // and 200 for (40, 40), both inside; 225 for (15, 30) and 242 for (41, 41), both outside.
    struct {
        int x, y;
        bool arena;
    } cases[] = {
        {16, 30, true },
        {30, 44, true },
        {40, 40, true },
        {30, 16, true },
        {15, 30, false},
        {41, 41, false},
        {30, 45, false},
        {45, 30, false}
    };
    for (auto &k : cases) {
        const struct cell *c = cell_at(level, k.x, k.y);
        EXPECT_EQ((c->flags & CELL_ARENA) != 0, k.arena) << k.x << "," << k.y;
        if (k.arena) {
            EXPECT_EQ(c->flags & (CELL_WALKABLE | CELL_ARENA),
                      (unsigned)(CELL_WALKABLE | CELL_ARENA));
            EXPECT_EQ(c->glyph, '.');
        }
    }
    int arena_cells = 0;
    for (const struct cell &c : level->cells) {
        if (!(c.flags & CELL_ARENA)) continue;
        arena_cells++;
        // Random placements must stay out of the arena, so a cell there is empty or holds entity
        // 0, Baphomet.
        EXPECT_TRUE(c.entity == -1 || c.entity == 0);
    }
    // A disc of radius 15 covers 709 grid points, and 12 of them lie at a squared distance of
    // exactly 225. Leaving those out gives 697, which agrees with the bound of 224 in
    // replay_level.
    EXPECT_EQ(arena_cells, 697);
}

TEST(LevelGen, ANewGameStartsAsTheHeroLeftNoGame) {
    // Fills the state with leftovers of a finished game first, so that a field new_game forgets to
    // reset shows up below.
    struct game *g = game_state();
    g->turn = 99;
    g->hp = 3;
    snprintf(g->player_name, sizeof g->player_name, "Old Hero");
    ui_mode = UI_GAME_OVER;
    shake_until = 123456;
    flash_until = 654321;

    srand(11);
    new_game();
    EXPECT_EQ(ui_mode, UI_NAME_ENTRY);
    EXPECT_STREQ(g->player_name, "");
    EXPECT_EQ(g->turn, 0u);
    EXPECT_EQ(g->current_level, 0);
    EXPECT_EQ(g->hp, 40);
    EXPECT_EQ(g->max_hp, 40);
    EXPECT_EQ(g->sight_radius, 10);
    EXPECT_EQ(g->target, -1);
    EXPECT_EQ(g->inventory[0].kind, ITEM_DAGGER);
    EXPECT_EQ(g->inventory[1].kind, ITEM_RAGGED_CLOTHES);
    for (int slot = 2; slot < INVENTORY_SLOTS; slot++)
        EXPECT_EQ(g->inventory[slot].kind, ITEM_NONE);
    // Equipment slots hold inventory indices: the dagger in slot 0 is the weapon, the clothes in
    // slot 1 are worn.
    EXPECT_EQ(g->equipped[SLOT_WEAPON], 0);
    EXPECT_EQ(g->equipped[SLOT_BODY], 1);
    const struct cell *here = cell_at(&g->levels[0], g->player_x, g->player_y);
    EXPECT_EQ(here->flags, (unsigned)(CELL_WALKABLE | CELL_SEEN));
    // The hero is kept in player_x and player_y, not as an entity on the cell.
    EXPECT_EQ(here->entity, -1);
    // The cells around the hero are seen, the far side of the map not yet.
    EXPECT_TRUE(cell_at(&g->levels[0], g->player_x + 3, g->player_y)->flags & CELL_SEEN ||
                g->player_x + 3 >= MAP_WIDTH);
    int seen = 0;
    for (const struct cell &c : g->levels[0].cells)
        seen += (c.flags & CELL_SEEN) != 0;
    // A rough range for a sight radius of 10: a full disc of that radius has 317 cells, and rock
    // or the map's edge can hide some of them.
    EXPECT_GT(seen, 100);
    EXPECT_LT(seen, 400);
    // The message log and the effect timers are not the game's to reset; it says it began.
    EXPECT_EQ(shake_until, 123456u);
    EXPECT_EQ(flash_until, 654321u);
    // Compares the whole event mask, so a second event pending beside the new-game one would fail
    // too.
    EXPECT_EQ(take_game_events(), (uint32_t)GAME_EVENT_NEW_GAME);
    const char *fault = check_invariants();
    EXPECT_EQ(fault, nullptr) << fault;
}

TEST(LevelGen, TheSameSeedBuildsTheSameGame) {
    static struct game first;
    srand(21);
    new_game();
    // game_state() gives the one shared game, which the second new_game overwrites, so the first
    // result has to be copied out before reseeding.
    memcpy(&first, game_state(), sizeof first);
    srand(21);
    new_game();
    // Compares raw bytes, including any padding, so a field left over from the first game or a
    // value not derived from the seed would show.
    EXPECT_EQ(memcmp(&first, game_state(), sizeof first), 0);
}

// Bad templates end the program with a reason, never with a hang or a broken level.

// The text written to a file, or an image, or a template from valid_image changed by `spoil`.
std::string text_file(const scratch_dir &d, const char *name, const char *text) {
    std::string path = d.file(name);
    FILE *f = fopen(path.c_str(), "w");
    fputs(text, f);
    fclose(f);
    return path;
}

std::vector<unsigned char> valid_image(int *w, int *h) {
    return one_tile_template(
        10, [](bool, int, int) { return 0x40A040u; }, w, h);
}

// Rewrites header byte i (0 to 8, from the right end of the top row) to `value`.
void set_header(std::vector<unsigned char> &image, int w, int i, int value) {
    // The nine header bytes run backwards from the last byte of the top row, each XORed with its
    // index times 55, cut to a byte. Setting byte 8 to 0 therefore stores 440 mod 256 = 184, not
    // 0.
    image[w * 3 - 1 - i] = (unsigned char)(value ^ (i * 55));
}

std::string
spoiled_template(const scratch_dir &d, const char *name,
                 const std::function<void(std::vector<unsigned char> &, int w, int *h)> &spoil) {
    // Starts from a template that builds, so the one change made by spoil is what causes the
    // refusal. It may edit pixels and the height but not the width.
    int w, h;
    std::vector<unsigned char> image = valid_image(&w, &h);
    spoil(image, w, &h);
    return write_png(d, name, image, w, h);
}

struct bad_template {
    const char *name;
    const char *reason; // a regular expression for the error text
    // When true, the file's path must come before the reason in the error text.
    bool names_file;
    // Creates the file in the given directory and returns its path; the missing-file case returns
    // a path without creating anything.
    std::function<std::string(const scratch_dir &)> make;
};

// clang-format off
const bad_template bad_templates[] = {
    {"missing", "can't fopen \\(No such file or directory\\)", true,
     [](const scratch_dir &d) { return d.file("missing.png"); }},
    {"not an image", "unknown image type|corrupt|not a PNG", true,
     [](const scratch_dir &d) { return text_file(d, "text.png", "no picture here\n"); }},
    {"too narrow", "not a usable herringbone template: the image is too narrow", true,
     [](const scratch_dir &d) {
         // Two pixels a row are 6 bytes, fewer than the 9 that the header takes up.
         return write_png(d, "narrow.png", std::vector<unsigned char>(2 * 40 * 3, 0x80), 2, 40);
     }},
    {"no header", "not a usable herringbone template", true,
     [](const scratch_dir &d) {
         // The last bytes of the top row are all 0xFF, so header byte 0, a colour count, decodes
         // to 255 ^ 0 = 255.
         return write_png(d, "white.png", std::vector<unsigned char>(64 * 64 * 3, 0xFF), 64, 64);
     }},
    {"no vertical tiles", "no horizontal or no vertical tiles", true,
     [](const scratch_dir &d) {
         // No colours for edge type 5, which only vertical tiles have.
         return spoiled_template(d, "no_vertical.png",
             [](std::vector<unsigned char> &image, int w, int *) { set_header(image, w, 5, 0); });
     }},
    {"corner mode without tiles", "no horizontal or no vertical tiles", true,
     [](const scratch_dir &d) {
         // Corner type 3 has no colour: generating would divide by zero.
         return spoiled_template(d, "corner.png",
             [](std::vector<unsigned char> &image, int w, int *) {
                 // A corner-mode header: four colour counts, two variant counts, then side 10 in
                 // byte 6. The 0xc0 in byte 7 makes the library read it this way; edge mode has
                 // six colour counts and keeps the side in byte 8.
                 const int header[9] = {1, 1, 1, 0, 1, 1, 10, 0xc0, 0};
                 for (int i = 0; i < 9; i++) set_header(image, w, i, header[i]);
             });
     }},
    {"too many colours", "too many edge colours", true,
     [](const scratch_dir &d) {
         // Byte 4 is one of the six colour counts of edge mode.
         return spoiled_template(d, "colours.png",
             [](std::vector<unsigned char> &image, int w, int *) { set_header(image, w, 4, 200); });
     }},
    {"tiles of size 0", "its header gives tiles of size 0", true,
     [](const scratch_dir &d) {
         return spoiled_template(d, "size0.png",
             [](std::vector<unsigned char> &image, int w, int *) { set_header(image, w, 8, 0); });
     }},
    // Eight colours an edge, four a corner, are the most the library draws: taken, and then the
    // image is too small for them; one more is refused as such.
    {"eight colours of an edge", "smaller than its header says", true,
     [](const scratch_dir &d) {
         return spoiled_template(d, "colours8.png",
             [](std::vector<unsigned char> &image, int w, int *) { set_header(image, w, 4, 8); });
     }},
    {"nine colours of an edge", "too many edge colours", true,
     [](const scratch_dir &d) {
         return spoiled_template(d, "colours9.png",
             [](std::vector<unsigned char> &image, int w, int *) { set_header(image, w, 0, 9); });
     }},
    {"four colours of a corner", "smaller than its header says", true,
     [](const scratch_dir &d) {
         return spoiled_template(d, "corner4.png",
             [](std::vector<unsigned char> &image, int w, int *) {
                 // The second of the four corner types gets four colours, the largest count that
                 // is accepted.
                 const int header[9] = {1, 4, 1, 1, 1, 1, 10, 0xc0, 0};
                 for (int i = 0; i < 9; i++) set_header(image, w, i, header[i]);
             });
     }},
    {"five colours of a corner", "too many edge colours", true,
     [](const scratch_dir &d) {
         return spoiled_template(d, "corner5.png",
             [](std::vector<unsigned char> &image, int w, int *) {
                 // The fourth corner type gets five colours, one over the limit.
                 const int header[9] = {1, 1, 1, 5, 1, 1, 10, 0xc0, 0};
                 for (int i = 0; i < 9; i++) set_header(image, w, i, header[i]);
             });
     }},
    {"cut short", "smaller than its header says", true,
     [](const scratch_dir &d) {
         // The header still describes the full height, while write_png saves only the upper half
         // of the rows.
         return spoiled_template(d, "short.png",
             [](std::vector<unsigned char> &, int, int *h) { *h /= 2; });
     }},
    {"all rock", "has 0 free floor cells, but 32 are needed", true,
     [](const scratch_dir &d) {
         // Not white but with red 255, so it is rock and leaves no floor at all.
         return one_tile_png(d, "rock.png", [](bool, int, int) { return 0xFF8080u; });
     }},
    {"too little floor", "free floor cells, but 32 are needed", true,
     [](const scratch_dir &d) {
         // One floor pixel among the 400 of both tiles: some cells of the map become floor, but
         // fewer than 32.
         return one_tile_png(d, "little.png", [](bool horizontal, int x, int y) {
             return horizontal && x == 5 && y == 5 ? 0x40A040u : 0xFFFFFFu;
         });
     }},
};
// clang-format on

TEST(LevelGenDeathTest, BadTemplatesEndTheProgramWithTheirReason) {
    scratch_dir dir;
    for (const bad_template &bad : bad_templates) {
        SCOPED_TRACE(bad.name);
        std::string path = bad.make(dir);
        // The parentheses hold the alternatives together. Without them, a reason such as "unknown
        // image type|corrupt" could match on its second half with no path in front.
        std::string pattern = bad.names_file ? path + ".*(" + bad.reason + ")" : bad.reason;
        // The block runs in a child process, so its environment changes and its exit do not touch
        // the test program. Without a display and with SDL's dummy driver it needs no window
        // system. If generate_level returns, exit(0) makes the expected code 1 fail.
        EXPECT_EXIT(
            {
                unsetenv("DISPLAY");
                unsetenv("WAYLAND_DISPLAY");
                setenv("SDL_VIDEODRIVER", "dummy", 1);
                srand(1);
                generate_level(0, path.c_str());
                exit(0);
            },
            testing::ExitedWithCode(1), pattern);
    }
}

// The real templates, damaged as a disk or a download damages files: cut short anywhere, the
// end chunk lost, a chunk's type overwritten with control bytes or with a zero. Every one ends
// the program with a message that names the file and gives a reason that can be read.
struct damage {
    const char *name;
    // Four backslashes in the source are a regular expression for one literal backslash, so the
    // control-byte case expects the bytes spelled out as visible escapes, not sent raw.
    const char *reason; // a regular expression for the reason after the file's name
    // Edits the file's bytes in place. Cutting 12 bytes from the end removes a PNG's empty end
    // chunk: 4 of length, 4 of type, 4 of checksum. Byte 16 is the highest byte of the width, so
    // flipping 0x40 there changes the width by 2 to the power of 30; the reason for that case is
    // left open.
    std::function<void(std::string &bytes)> apply;
};

// The chunk after the header chunk starts at byte 33 of every PNG: 8 of signature, 25 of header.
const int SECOND_CHUNK_TYPE = 37;

// clang-format off
const damage damages[] = {
    {"cut inside the signature", "unknown image type",
     [](std::string &b) { b.resize(5); }},
    {"cut inside the header chunk", "cut short or damaged: a PNG chunk without a type",
     [](std::string &b) { b.resize(29); }},
    {"cut inside the image data", "cut short",
     [](std::string &b) { b.resize(b.size() / 2); }},
    {"no end chunk", "cut short or damaged: a PNG chunk without a type",
     [](std::string &b) { b.resize(b.size() - 12); }},
    {"a chunk type of control bytes", "\\\\x01\\\\x02\\\\x1b\\\\x7f PNG chunk not known",
     [](std::string &b) { b.replace(SECOND_CHUNK_TYPE, 4, "\x01\x02\x1b\x7f"); }},
    {"a chunk type cut by a zero", "cut short or damaged: an unknown PNG chunk \"ID\"",
     [](std::string &b) { b.replace(SECOND_CHUNK_TYPE, 4, std::string("ID\0\0", 4)); }},
    {"a bit flipped in the width", ".",
     [](std::string &b) { b[16] ^= 0x40; }},
    {"a bit flipped in the signature", "unknown image type",
     [](std::string &b) { b[1] ^= 0x01; }},
};
// clang-format on

TEST(LevelGenDeathTest, DamagedCopiesOfTheTemplatesNameTheFileAndAReadableReason) {
    scratch_dir dir;
    for (int level = 0; level < LEVEL_COUNT; level++) {
        const std::string original = read_file(real_template(level));
        // The damages index and cut at fixed offsets, up to byte 40, so an unread or tiny file
        // must stop the test here.
        ASSERT_GT(original.size(), 100u);
        for (const damage &d : damages) {
            SCOPED_TRACE(std::string(template_files[level]) + ", " + d.name);
            // A fresh copy each time, so damages do not add up.
            std::string bytes = original;
            d.apply(bytes);
            const std::string path = dir.file("damaged.png"), err = dir.file("stderr.txt");
            FILE *f = fopen(path.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
            // The child sends its stderr to a file, and the parent reads the file to check each
            // byte. The death test itself sees no output, hence the empty pattern. Exit code 2
            // marks a failed redirection and fails the test.
            EXPECT_EXIT(
                {
                    unsetenv("DISPLAY");
                    unsetenv("WAYLAND_DISPLAY");
                    setenv("SDL_VIDEODRIVER", "dummy", 1);
                    if (!freopen(err.c_str(), "w", stderr)) _exit(2);
                    srand(1);
                    generate_level(level, path.c_str());
                    exit(0);
                },
                testing::ExitedWithCode(1), "");
            const std::string text = read_file(err);
            // rfind with position 0 can match only at the start, so this tests for the prefix. It
            // also guarantees that the text is long enough for the substring below.
            ASSERT_EQ(text.rfind(path + ": ", 0), 0u) << text;
            ASSERT_EQ(text.back(), '\n');
            // Drops the path, the two characters after it and the final newline, which is the 3 in
            // the length.
            const std::string reason = text.substr(path.size() + 2, text.size() - path.size() - 3);
            EXPECT_GE(reason.size(), 10u) << text;
            // Printable ASCII only. A newline inside the reason fails as well, so the message has
            // to be a single line.
            for (char c : reason)
                EXPECT_TRUE(c >= 0x20 && c < 0x7f)
                    << "byte " << (int)(unsigned char)c << " in " << reason;
            EXPECT_TRUE(testing::internal::RE::PartialMatch(reason, d.reason)) << reason;
        }
    }
}

TEST(LevelGen, AGoodOneTileTemplateStillBuilds) {
    // The checks above reject nothing that the library can use.
    scratch_dir dir;
    int w, h;
    std::vector<unsigned char> image = valid_image(&w, &h);
    std::string path = write_png(dir, "good.png", image, w, h);
    srand(1);
    generate_level(0, path.c_str());
    // The one tile is all floor: every cell inside the edge is floor of its colour, the edge is
    // rock of the template's three rock colours, and every placement found its cell.
    const struct level *level = &game_state()->levels[0];
    for (int y = 0; y < MAP_HEIGHT; y++)
        for (int x = 0; x < MAP_WIDTH; x++) {
            const struct cell *c = cell_at(level, x, y);
            SCOPED_TRACE(testing::Message() << x << "," << y);
            if (on_edge(x, y)) {
                ASSERT_EQ(c->flags, 0u);
                // Corners count here too: they are blank, yet they have a rock colour.
                ASSERT_TRUE(c->color == 0x101010 || c->color == 0x202020 || c->color == 0x303030);
            } else {
                ASSERT_TRUE(c->flags & CELL_WALKABLE);
                // The stairs cell has a colour of its own, so it is left out of this comparison.
                if (!(c->flags & CELL_STAIRS_DOWN)) { ASSERT_EQ(c->color, 0x40A040u); }
            }
        }
    // One altar, 10 deer, 10 boars and 4 of each kind of corpse make 29; the chest, when drawn,
    // makes 30.
    EXPECT_TRUE(level->entity_count == 29 || level->entity_count == 30) << level->entity_count;
    EXPECT_TRUE(cell_at(level, level->down_x, level->down_y)->flags & CELL_STAIRS_DOWN);
    EXPECT_EQ(level->entities[0].kind, ENTITY_ALTAR);
}

// Exactly as many free floor cells as the first level's placements need (the hero's among
// them): it builds; one fewer ends the program. A template whose every tile pixel has a colour
// of its own tells how many cells of the map each pixel becomes.
TEST(LevelGenDeathTest, ExactlyEnoughFreeCellsBuildAndOneFewerDoesNot) {
    // 32 is 29 fixed entities, one possible chest, the stairs down and the hero.
    const int needed = 32, side = 10, tile_pixels = 2 * side * side; // each tile's pixels
    // Numbers the pixels of both tiles without overlap: horizontal ones from 0 to 199, vertical
    // ones from 200 to 399. Pixel (3, 4) is 83 in the horizontal tile and 243 in the vertical one.
    auto pixel_index = [=](bool horizontal, int x, int y) {
        return horizontal ? y * 2 * side + x : tile_pixels + y * side + x;
    };
    scratch_dir dir;
    // Puts the pixel's number in the green and blue bytes: 243 becomes 0x4000F3. Red stays 0x40,
    // so no label reads as rock.
    const std::string labels = one_tile_png(dir, "labels.png", [&](bool horizontal, int x, int y) {
        return 0x400000u | (uint32_t)pixel_index(horizontal, x, y);
    });
    uint32_t palette[3];
    // One-tile templates of the same size give the same layout, so the cells counted for a pixel
    // here are the cells it will cover in the templates made below.
    const std::vector<uint8_t> map = generated_map(labels, 1, palette);
    std::vector<int> cells(2 * tile_pixels, 0); // map cells inside the edge, by tile pixel
    for (int y = 1; y < MAP_HEIGHT - 1; y++)
        for (int x = 1; x < MAP_WIDTH - 1; x++) {
            const uint8_t *p = &map[(y * MAP_WIDTH + x) * 3];
            ASSERT_EQ(p[0], 0x40);
            // Reads the label back: 0x00 and 0xF3 give 243. Edge cells are left out because they
            // become rock whatever their pixel is.
            cells[p[1] << 8 | p[2]]++;
        }
    // The pixels whose cells add up to a total, found by subset sums.
    auto pixels_for = [&](int total) {
        std::vector<int> from(total + 1, -2); // the pixel that last reached each sum
        // -2 means not reached yet and -1 marks the empty sum, where walking back ends.
        from[0] = -1;
        // Sums run downwards so that a pixel is used at most once, and a sum keeps the first pixel
        // that reached it. With cells of 5 and 3 and a total of 8, pixel 0 reaches 5, then pixel 1
        // reaches 8 from it. Pixels that cover no cell are skipped, since they would lead a sum
        // back to itself.
        for (int k = 0; k < (int)cells.size(); k++)
            for (int sum = total; sum >= cells[k] && cells[k] > 0; sum--)
                if (from[sum] == -2 && from[sum - cells[k]] != -2 && from[sum - cells[k]] != k)
                    from[sum] = k;
        std::vector<bool> floor(cells.size(), false);
        EXPECT_NE(from[total], -2) << "no pixels make " << total << " cells";
        // Walks back from the total, taking off the cells of the pixel recorded at each sum. In
        // the example it goes from 8 to 5 by pixel 1 and to 0 by pixel 0. An unreachable total
        // ends the loop at once.
        for (int sum = total; sum > 0 && from[sum] >= 0; sum -= cells[from[sum]])
            floor[from[sum]] = true;
        return floor;
    };
    // Paints the chosen pixels as floor and the rest as rock, so the map has exactly total floor
    // cells.
    auto template_of = [&](const char *name, int total) {
        const std::vector<bool> floor = pixels_for(total);
        return one_tile_png(dir, name, [&](bool horizontal, int x, int y) {
            return floor[pixel_index(horizontal, x, y)] ? 0x40A040u : 0xFFFFFFu;
        });
    };
    const std::string enough = template_of("enough.png", needed);
    const std::string fewer = template_of("fewer.png", needed - 1);
    // The child reports through its exit code, as the parent cannot see its level. Of 32 cells,
    // the stairs and 30 entities leave one plain free cell, which the hero needs; without the
    // chest two are left. Another count exits with 3.
    EXPECT_EXIT(
        {
            srand(1);
            generate_level(0, enough.c_str());
            int free_floor = 0;
            for (const struct cell &c : game_state()->levels[0].cells)
                free_floor += c.flags == CELL_WALKABLE && c.entity == -1;
            exit(free_floor == (game_state()->levels[0].entity_count == 30 ? 1 : 2) ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
    // The message must give the count as 31, so the program's own count has to agree with the
    // cells chosen by pixels_for.
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            srand(1);
            generate_level(0, fewer.c_str());
            exit(0);
        },
        testing::ExitedWithCode(1), "has 31 free floor cells, but 32 are needed");
}

// A template's path is shown whole up to 603 characters; a longer one loses its middle, keeping
// its first 160 and last 440 characters, so that the reason after it still fits.
TEST(LevelGenDeathTest, ALongPathIsShownWholeUpTo603Characters) {
    scratch_dir dir;
    const std::string err = dir.file("stderr.txt");
    // The directory does not exist, so opening fails with the same reason at each length.
    const std::string base = std::string(dir.path) + "/missing/";
    // The lengths lie closely around the limit. A shortened path has 160 + 3 + 440 = 603
    // characters, so 604 is the first length at which cutting applies: it loses 4 characters and
    // gains 3 dots.
    for (size_t length : {599u, 600u, 601u, 602u, 603u, 604u, 605u, 900u}) {
        std::string path = base;
        // A slash at each position ending in 99 keeps the name parts under 100 characters, so that
        // opening does not fail for too long a name instead. The letters change with the position,
        // so a cut in the wrong place shows in the comparison.
        while (path.size() < length)
            path += path.size() % 100 == 99 ? '/' : (char)('a' + path.size() % 26);
        // Lengths 600 and 900 would otherwise end in a slash and name a directory.
        path.back() = 'z';
        ASSERT_EQ(path.size(), length);
        EXPECT_EXIT(
            {
                unsetenv("DISPLAY");
                unsetenv("WAYLAND_DISPLAY");
                setenv("SDL_VIDEODRIVER", "dummy", 1);
                if (!freopen(err.c_str(), "w", stderr)) _exit(2);
                generate_level(0, path.c_str());
                exit(0);
            },
            testing::ExitedWithCode(1), "");
        const std::string shown =
            length <= 603 ? path : path.substr(0, 160) + "..." + path.substr(length - 440);
        // Compares the whole output, so an extra line or a missing newline fails too.
        EXPECT_EQ(read_file(err), shown + ": can't fopen (No such file or directory)\n")
            << length << " characters";
    }
}

// Every level of many games: one walkable region, and the placements the rules promise.

struct region_check {
    // The number of walkable cells in the level, whether or not the flood reached them.
    int cells;
    bool connected;
};

// Floods the walkable cells from (x, y) in 8 or 4 directions.
region_check flood(const struct level *level, int x, int y, int directions) {
    // The four orthogonal steps come first, so a direction count of 4 leaves out the diagonals.
    static const int dx[8] = {1, -1, 0, 0, 1, 1, -1, -1}, dy[8] = {0, 0, 1, -1, 1, -1, 1, -1};
    bool seen[MAP_WIDTH * MAP_HEIGHT] = {};
    // A cell is marked as seen when it is pushed, so it is pushed at most once and a stack of one
    // entry per map cell cannot overflow.
    int stack[MAP_WIDTH * MAP_HEIGHT], top = 0, reached = 0;
    // The start is counted without a test, so it must be a walkable cell inside the map.
    stack[top++] = x + y * MAP_WIDTH;
    seen[x + y * MAP_WIDTH] = true;
    while (top > 0) {
        int i = stack[--top];
        reached++;
        for (int d = 0; d < directions; d++) {
            int nx = i % MAP_WIDTH + dx[d], ny = i / MAP_WIDTH + dy[d];
            const struct cell *c = cell_at(level, nx, ny);
            // The flood stops at rock, and seen has no bounds check of its own. It is the rock
            // edge that keeps nx and ny inside the map.
            if (!(c->flags & CELL_WALKABLE) || seen[nx + ny * MAP_WIDTH]) continue;
            seen[nx + ny * MAP_WIDTH] = true;
            stack[top++] = nx + ny * MAP_WIDTH;
        }
    }
    int walkable = 0;
    for (const struct cell &c : level->cells)
        walkable += (c.flags & CELL_WALKABLE) != 0;
    return {walkable, reached == walkable};
}

// clang-format off
const std::vector<kind_count> expected_kinds[LEVEL_COUNT] = {
    {{ENTITY_DEER, 10}, {ENTITY_WILD_BOAR, 10}, {ENTITY_CORPSE, 4}, {ENTITY_BURNT_CORPSE, 4},
     {ENTITY_ALTAR, 1}},
    {{ENTITY_CORPSE, 5}, {ENTITY_BURNT_CORPSE, 5}, {ENTITY_SANDWORM, 10},
     {ENTITY_SCARAB_WARRIOR, 10}},
    {{ENTITY_CORPSE, 5}, {ENTITY_BURNT_CORPSE, 5}, {ENTITY_BLACK_KNIGHT, 10},
     {ENTITY_BAPHOMET, 1}},
};
// clang-format on

void check_level(int index, unsigned seed) {
    const struct game *g = game_state();
    const struct level *level = &g->levels[index];
    SCOPED_TRACE(testing::Message() << "seed " << seed << ", level " << index);

    // Comes before the floods, which depend on an unwalkable edge. The seen flag is masked because
    // new_game has already marked what the hero sees.
    for (int y = 0; y < MAP_HEIGHT; y++)
        for (int x = 0; x < MAP_WIDTH; x++)
            if (on_edge(x, y)) {
                ASSERT_EQ(cell_at(level, x, y)->flags & ~CELL_SEEN, 0u) << x << "," << y;
            }

    // The first level has no stairs up, so its flood starts from the hero.
    int start_x = index == 0 ? g->player_x : level->up_x;
    int start_y = index == 0 ? g->player_y : level->up_y;
    // The 8-way flood runs first so that the message can tell a region that is cut off from one
    // joined only at corners.
    ASSERT_TRUE(flood(level, start_x, start_y, 8).connected) << "walkable cells cut off";
    ASSERT_TRUE(flood(level, start_x, start_y, 4).connected)
        << "walkable cells reachable only diagonally";

    // Stairs: where the level says, and only there.
    int ups = 0, downs = 0;
    for (const struct cell &c : level->cells) {
        ups += (c.flags & CELL_STAIRS_UP) != 0;
        downs += (c.flags & CELL_STAIRS_DOWN) != 0;
    }
    ASSERT_EQ(ups, index > 0 ? 1 : 0);
    ASSERT_EQ(downs, index < 2 ? 1 : 0);
    if (index > 0) {
        const struct cell *up = cell_at(level, level->up_x, level->up_y);
        ASSERT_EQ(up->flags & ~CELL_SEEN, (unsigned)(CELL_WALKABLE | CELL_STAIRS_UP));
        ASSERT_EQ(up->glyph, '<');
        ASSERT_EQ(up->entity, -1);
    } else {
        // (0, 0) stands for no stairs; it lies on the rock edge, so real stairs cannot be there.
        ASSERT_EQ(level->up_x, 0);
        ASSERT_EQ(level->up_y, 0);
    }
    if (index < 2) {
        const struct cell *down = cell_at(level, level->down_x, level->down_y);
        ASSERT_EQ(down->flags & ~CELL_SEEN, (unsigned)(CELL_WALKABLE | CELL_STAIRS_DOWN));
        ASSERT_EQ(down->glyph, '>');
        ASSERT_EQ(down->entity, -1);
    } else {
        ASSERT_EQ(level->down_x, 0);
        ASSERT_EQ(level->down_y, 0);
    }

    // Entities: the batches, at most one chest, each on a plain floor cell of its own, and
    // Baphomet alone in the arena.
    int kinds[ENTITY_KIND_COUNT] = {};
    for (int i = 0; i < level->entity_count; i++) {
        const struct entity *e = &level->entities[i];
        kinds[e->kind]++;
        const struct cell *c = cell_at(level, e->x, e->y);
        // An entity's id is its index, and its cell must name the same index. This link both ways
        // also rules out two entities on one cell.
        ASSERT_EQ(e->id, i);
        ASSERT_EQ(c->entity, i);
        if (e->kind == ENTITY_BAPHOMET) {
            ASSERT_EQ(e->x, 30);
            ASSERT_EQ(e->y, 30);
        } else {
            // Plain floor means neither arena nor stairs; Baphomet is exempt because he stands in
            // the arena.
            ASSERT_EQ(c->flags & ~CELL_SEEN, (unsigned)CELL_WALKABLE);
        }
    }
    int chests = kinds[ENTITY_TREASURY_CHEST];
    ASSERT_LE(chests, 1);
    // Adds up the kinds that are allowed, so an entity of a kind not listed shows up as a wrong
    // total.
    int expected_total = chests;
    for (const kind_count &k : expected_kinds[index]) {
        ASSERT_EQ(kinds[k.kind], k.count) << "kind " << k.kind;
        expected_total += k.count;
    }
    ASSERT_EQ(level->entity_count, expected_total);
    // The entity count without a chest: 29 for the first level, 5 + 5 + 10 + 10 = 30 for the
    // second, 5 + 5 + 10 + 1 = 21 for the third.
    static const int lowest[LEVEL_COUNT] = {29, 30, 21};
    ASSERT_GE(level->entity_count, lowest[index]);
    ASSERT_LE(level->entity_count, lowest[index] + 1);
    // Counts from the cells' side, which catches a cell that names an entity it should not.
    int on_cells = 0;
    for (const struct cell &c : level->cells)
        on_cells += c.entity != -1;
    ASSERT_EQ(on_cells, level->entity_count);

    int arena = 0;
    for (const struct cell &c : level->cells)
        arena += (c.flags & CELL_ARENA) != 0;
    ASSERT_EQ(arena, index == 2 ? 697 : 0);

    ASSERT_TRUE(deep_rock_is_blank(level));
}

TEST(LevelProperties, EveryLevelOfManyGamesIsOneRegionWithItsPlacements) {
    enum { SEEDS = 2000 };
    // The sums, minima and maxima are only printed at the end; no limit is checked on them. The
    // minimum starts at 1, the largest a fraction can be.
    double floor_sum[LEVEL_COUNT] = {}, floor_min[LEVEL_COUNT], floor_max[LEVEL_COUNT] = {};
    for (int i = 0; i < LEVEL_COUNT; i++)
        floor_min[i] = 1;
    // glibc's srand(0) and srand(1) start the same sequence, so seeds start at 1.
    for (unsigned seed = 1; seed <= SEEDS; seed++) {
        srand(seed);
        new_game();
        const struct game *g = game_state();
        const struct cell *hero = cell_at(&g->levels[0], g->player_x, g->player_y);
        // Exact equality: the hero starts on plain floor already marked as seen, not on stairs.
        ASSERT_EQ(hero->flags, (unsigned)(CELL_WALKABLE | CELL_SEEN)) << "seed " << seed;
        ASSERT_EQ(hero->entity, -1) << "seed " << seed;
        for (int index = 0; index < LEVEL_COUNT; index++) {
            check_level(index, seed);
            // Stops at the first broken level, rather than repeating the failure for the seeds
            // that follow.
            if (HasFatalFailure()) return;
            int walkable = 0;
            for (const struct cell &c : g->levels[index].cells)
                walkable += (c.flags & CELL_WALKABLE) != 0;
            double fraction = walkable / (double)(MAP_WIDTH * MAP_HEIGHT);
            floor_sum[index] += fraction;
            if (fraction < floor_min[index]) floor_min[index] = fraction;
            if (fraction > floor_max[index]) floor_max[index] = fraction;
        }
    }
    for (int i = 0; i < LEVEL_COUNT; i++)
        printf("level %d walkable fraction: mean %.3f, min %.3f, max %.3f over %d games\n", i,
               floor_sum[i] / SEEDS, floor_min[i], floor_max[i], (int)SEEDS);
}

} // namespace
