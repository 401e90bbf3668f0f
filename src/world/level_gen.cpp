#include "world/level_gen.h"

#include <errno.h>
#include <limits.h>
#include <stb_herringbone_wang_tile.h>
#include <stb_image.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/errors.h"
#include "core/paths.h"
#include "game/entities.h"
#include "game/items.h"
#include "game/message_log.h"

enum {
    MAP_BYTES = MAP_WIDTH * MAP_HEIGHT * 3,
    ROCK_RED = 255, // a template pixel with this red byte is rock
    BATCHES_MAX = 4,
    ARENA_RADIUS_SQUARED = 224,
    ARENA_HALF = 15, // the arena's square of cells runs from centre - 15 to centre + 14
    STAIRS_UP_COLOR = 0xFFFF1F,
    STAIRS_DOWN_COLOR = 0x1F1FFF,
    ARENA_RED = 0xFF3F3F,
    ARENA_GREY = 0x4F4F4F,
};

struct creature_batch {
    int kind;  // entity_kind
    int count; // creatures of that kind, each on its own free cell
};

struct level_setting {
    const char *template_path;
    uint8_t floor_glyph;
    uint8_t rock_glyphs[2]; // picked by the first draw of a rock cell
    bool altar, up_stairs, down_stairs, arena;
    bool hero_starts_here;
};

// clang-format off
// template                                     floor rock     altar  up    down  arena hero
static const struct level_setting level_settings[] = {
    {"data/woods.png",                             46,  {5, 6},   true,  false, true, false, true},
    {"data/sand_tunnels.png",                      126, {96, 59}, false, true, true, false, false},
    {"data/template_rooms_limit_connectivity.png", 176, {35, 35}, false, true, false, true, false},
};

// Creatures of each level, spawned batch by batch; a count of 0 ends a row.
static const struct creature_batch creature_batches[][BATCHES_MAX] = {
    {{ENTITY_DEER, 10},  {ENTITY_WILD_BOAR, 10},   {ENTITY_CORPSE, 4},   {ENTITY_BURNT_CORPSE, 4}},
    {{ENTITY_CORPSE, 5}, {ENTITY_BURNT_CORPSE, 5}, {ENTITY_SANDWORM, 10},
     {ENTITY_SCARAB_WARRIOR, 10}},
    {{ENTITY_CORPSE, 5}, {ENTITY_BURNT_CORPSE, 5}, {ENTITY_BLACK_KNIGHT, 10}},
};
// clang-format on
static_assert(sizeof creature_batches / sizeof creature_batches[0] == LEVEL_COUNT,
              "one row of creatures per level");
static_assert(sizeof level_settings / sizeof level_settings[0] == LEVEL_COUNT,
              "one setting row per level");

// The tile-set builder trusts the nine header bytes at the end of the template's top row: a
// damaged header makes it read outside the image, overflow its tile counts, or yield a set
// without horizontal or vertical tiles (after which corner-mode generation divides by zero).
// Returns what is wrong, or nullptr for a header the builder can take.
static const char *template_header_problem(const unsigned char *pixels, int w, int h) {
    if (w < 3) return "the image is too narrow to hold a template header";
    unsigned char header[9];
    for (int i = 0; i < 9; i++)
        header[i] = pixels[w * 3 - 1 - i] ^ (i * 55);

    stbhw_config config;
    memset(&config, 0, sizeof config);
    config.is_corner = header[7] == 0xc0;
    int types = config.is_corner ? 4 : 6;
    int colours_max = config.is_corner ? 4 : 8;
    for (int i = 0; i < types; i++)
        config.num_color[i] = header[i];
    config.num_vary_x = header[types];
    config.num_vary_y = header[types + 1];
    config.short_side_len = header[types + 2];

    if (config.short_side_len == 0) return "its header gives tiles of size 0";
    bool no_tiles = config.num_vary_x == 0 || config.num_vary_y == 0;
    for (int i = 0; i < types; i++) {
        if (config.num_color[i] == 0) no_tiles = true;
        if (config.num_color[i] > colours_max) return "its header gives too many edge colours";
    }
    if (no_tiles) return "it holds no horizontal or no vertical tiles";
    if (config.num_vary_x > 64 || config.num_vary_y > 64)
        return "its header gives too many tile variants";
    int need_w, need_h;
    stbhw_get_template_size(&config, &need_w, &need_h);
    if (w < need_w || h < need_h) return "the image is smaller than its header says";
    return nullptr;
}

// Copies `text` with every control byte, and with `all_bytes` every byte outside printable
// ASCII, written as \xNN, so that no reason can hide or garble the rest of the message.
static void escape_bytes(const char *text, bool all_bytes, char *out, size_t size) {
    size_t n = 0;
    for (const unsigned char *c = (const unsigned char *)text; *c && n + 5 < size; c++) {
        if (*c < 0x20 || *c == 0x7f || (all_bytes && *c > 0x7f))
            n += snprintf(out + n, size - n, "\\x%02x", *c);
        else
            out[n++] = (char)*c;
    }
    out[n] = '\0';
}

// The image loader's reason for a file it could not read, made fit to show. Its reason for an
// unknown PNG chunk begins with the chunk's four type bytes, taken from the file as they are:
// in a cut or damaged file they may be control bytes, or a zero that ends the text early or
// leaves it empty.
static void image_failure_text(const char *reason, int open_errno, char *out, size_t size) {
    char escaped[128];
    escape_bytes(reason ? reason : "", true, escaped, sizeof escaped);
    if (reason && strcmp(reason, "can't fopen") == 0)
        snprintf(out, size, "can't fopen (%s)", strerror(open_errno));
    else if (!escaped[0])
        snprintf(out, size,
                 "the file is cut short or damaged: a PNG chunk without a type, as "
                 "where the file ends inside a chunk or lacks its end chunk");
    else if (strlen(reason) < 4) // a chunk type cut short by a zero byte
        snprintf(out, size, "the file is cut short or damaged: an unknown PNG chunk \"%s\"",
                 escaped);
    else if (strcmp(reason, "outofdata") == 0)
        snprintf(out, size, "the file is cut short: its image data ends early (outofdata)");
    else
        snprintf(out, size, "cannot be read as an image: %s", escaped);
}

// The path as shown in a message: escaped, and when very long its middle left out, so that the
// reason after it still fits into the error box's text.
enum { PATH_HEAD = 160, PATH_TAIL = 440, SHOWN_PATH_SIZE = PATH_HEAD + 3 + PATH_TAIL + 1 };
static void path_for_message(const char *path, char *out, size_t size) {
    char escaped[ERROR_TEXT_SIZE * 4];
    escape_bytes(path, false, escaped, sizeof escaped);
    const size_t n = strlen(escaped);
    if (n <= PATH_HEAD + 3 + PATH_TAIL)
        snprintf(out, size, "%s", escaped);
    else
        snprintf(out, size, "%.*s...%s", (int)PATH_HEAD, escaped, escaped + n - PATH_TAIL);
}

uint8_t *load_level_template(const char *template_path, uint32_t wall_palette[3]) {
    char shown[SHOWN_PATH_SIZE];
    path_for_message(template_path, shown, sizeof shown);
    int w, h;
    errno = 0;
    unsigned char *pixels = stbi_load(template_path, &w, &h, nullptr, 3);
    if (!pixels) {
        const int open_errno = errno;
        char reason[512];
        image_failure_text(stbi_failure_reason(), open_errno, reason, sizeof reason);
        fatal_error("%s: %s", shown, reason);
    }

    // Whatever goes wrong below is put into words first and released before the program ends.
    char problem[ERROR_TEXT_SIZE] = "";
    uint8_t *map = nullptr;
    stbhw_tileset tileset;
    memset(&tileset, 0, sizeof tileset);
    stbhw_get_last_error(); // forget a reason left over from an earlier template

    if (const char *why = template_header_problem(pixels, w, h)) {
        snprintf(problem, sizeof problem, "%s: not a usable herringbone template: %s", shown, why);
    } else if (!stbhw_build_tileset_from_image(&tileset, pixels, w * 3, w, h)) {
        const char *why = stbhw_get_last_error();
        snprintf(problem, sizeof problem, "%s: not a usable herringbone template: %s", shown,
                 why ? why : "the tile-set builder rejected it");
    } else if (tileset.num_h_tiles == 0 || tileset.num_v_tiles == 0) {
        snprintf(problem, sizeof problem,
                 "%s: not a usable herringbone template: it holds no horizontal or no vertical "
                 "tiles",
                 shown);
    } else {
        map = (uint8_t *)malloc(MAP_BYTES);
        if (!map) {
            snprintf(problem, sizeof problem, "%s: no memory for the level map", shown);
        } else if (!stbhw_generate_image(&tileset, nullptr, map, MAP_WIDTH * 3, MAP_WIDTH,
                                         MAP_HEIGHT)) {
            const char *why = stbhw_get_last_error();
            snprintf(problem, sizeof problem, "%s: the level map could not be generated: %s", shown,
                     why ? why : "no reason given");
        }
    }

    if (!problem[0]) {
        // The last three pixels, the right end of the bottom row, are the rock colours.
        const unsigned char *last = pixels + ((size_t)w * h - 3) * 3;
        for (int i = 0; i < 3; i++)
            wall_palette[i] = (uint32_t)last[i * 3] << 16 | last[i * 3 + 1] << 8 | last[i * 3 + 2];
    }
    stbi_image_free(pixels);
    stbhw_free_tileset(&tileset);
    if (problem[0]) {
        free(map);
        fatal_error("%s", problem);
    }
    return map;
}

// Every rock cell takes two draws and every floor cell one, on every level.
static void lay_terrain(struct level *level, const struct level_setting *setting,
                        const uint8_t *map, const uint32_t wall_palette[3]) {
    for (int y = 0; y < MAP_HEIGHT; y++) {
        for (int x = 0; x < MAP_WIDTH; x++) {
            const uint8_t *pixel = map + (y * MAP_WIDTH + x) * 3;
            struct cell *c = cell_at(level, x, y);
            bool edge = x == 0 || y == 0 || x == MAP_WIDTH - 1 || y == MAP_HEIGHT - 1;
            int glyph_draw = rand();
            if (edge || pixel[0] == ROCK_RED) {
                c->glyph = setting->rock_glyphs[glyph_draw % 2];
                c->color = wall_palette[rand() % 3];
            } else {
                c->glyph = setting->floor_glyph;
                c->color = (uint32_t)pixel[0] << 16 | pixel[1] << 8 | pixel[2];
                c->flags = CELL_WALKABLE;
            }
        }
    }
}

// A disc of 697 cells around the centre, red on odd-odd cells, with Baphomet in the middle.
static void carve_arena(struct level *level) {
    int cx = level->width / 2, cy = level->height / 2;
    for (int y = cy - ARENA_HALF; y < cy + ARENA_HALF; y++) {
        for (int x = cx - ARENA_HALF; x < cx + ARENA_HALF; x++) {
            int dx = x - cx, dy = y - cy;
            if (!on_map(level, x, y)) continue;
            if (dx * dx + dy * dy > ARENA_RADIUS_SQUARED) continue;
            struct cell *c = cell_at(level, x, y);
            c->glyph = '.';
            c->flags |= CELL_WALKABLE | CELL_ARENA;
            c->color = (x % 2 == 1 && y % 2 == 1) ? ARENA_RED : ARENA_GREY;
        }
    }
    spawn_entity(level, ENTITY_BAPHOMET, cx, cy);
}

// Rock that no walkable cell touches orthogonally is drawn as nothing at all.
static void blank_deep_rock(struct level *level) {
    for (int y = 0; y < level->height; y++) {
        for (int x = 0; x < level->width; x++) {
            struct cell *c = cell_at(level, x, y);
            if (c->flags & CELL_WALKABLE) continue;
            if ((cell_at(level, x, y - 1)->flags | cell_at(level, x, y + 1)->flags |
                 cell_at(level, x - 1, y)->flags | cell_at(level, x + 1, y)->flags) &
                CELL_WALKABLE)
                continue;
            c->glyph = 0;
        }
    }
}

static int placements_needed(int level_index) {
    const struct level_setting *setting = &level_settings[level_index];
    int needed = setting->altar + setting->up_stairs + setting->down_stairs + 1; // + the chest
    if (setting->hero_starts_here) needed++;
    for (const struct creature_batch &batch : creature_batches[level_index])
        needed += batch.count;
    return needed;
}

static int count_free_cells(const struct level *level) {
    int free_cells = 0;
    for (const struct cell &c : level->cells)
        if (c.flags == CELL_WALKABLE && c.entity == -1) free_cells++;
    return free_cells;
}

static void place_stairs(struct level *level, uint32_t flag, uint8_t glyph, uint32_t color,
                         int32_t *at_x, int32_t *at_y) {
    int x, y;
    random_free_cell(level, &x, &y);
    struct cell *c = cell_at(level, x, y);
    c->flags |= flag;
    c->glyph = glyph;
    c->color = color;
    *at_x = x;
    *at_y = y;
}

void generate_level(int level_index, const char *template_path) {
    const struct level_setting *setting = &level_settings[level_index];
    uint32_t wall_palette[3];
    uint8_t *map = load_level_template(template_path, wall_palette);

    struct level *level = &game_state()->levels[level_index];
    memset(level, 0, sizeof *level);
    for (struct cell &c : level->cells)
        c.entity = -1;
    level->width = MAP_WIDTH;
    level->height = MAP_HEIGHT;

    lay_terrain(level, setting, map, wall_palette);
    free(map);
    if (setting->arena) carve_arena(level);
    blank_deep_rock(level);

    // Every placement below searches for a free cell until it finds one, so make sure first
    // that there are enough of them; counting takes no draws.
    int free_cells = count_free_cells(level);
    int needed = placements_needed(level_index);
    if (free_cells < needed) {
        char shown[SHOWN_PATH_SIZE];
        path_for_message(template_path, shown, sizeof shown);
        fatal_error("%s: the level has %d free floor cells, but %d are needed for its stairs, "
                    "objects and creatures",
                    shown, free_cells, needed);
    }

    int x, y;
    if (setting->altar) {
        random_free_cell(level, &x, &y);
        spawn_entity(level, ENTITY_ALTAR, x, y);
    }
    if (setting->up_stairs)
        place_stairs(level, CELL_STAIRS_UP, '<', STAIRS_UP_COLOR, &level->up_x, &level->up_y);
    if (setting->down_stairs)
        place_stairs(level, CELL_STAIRS_DOWN, '>', STAIRS_DOWN_COLOR, &level->down_x,
                     &level->down_y);
    if (rand() % 2 == 1) {
        random_free_cell(level, &x, &y);
        spawn_entity(level, ENTITY_TREASURY_CHEST, x, y);
        rand(); // drawn and not used
    }
    for (const struct creature_batch &batch : creature_batches[level_index]) {
        for (int i = 0; i < batch.count; i++) {
            random_free_cell(level, &x, &y);
            spawn_entity(level, batch.kind, x, y);
        }
    }
}

void setup_world(void) {
    struct game *g = game_state();
    for (int i = 0; i < LEVEL_COUNT; i++) {
        char path[PATH_MAX];
        snprintf(path, sizeof path, "%s", data_path(level_settings[i].template_path));
        generate_level(i, path);
    }
    g->current_level = 0;
    memset(&g->player_x, 0, offsetof(struct game, levels) - offsetof(struct game, player_x));

    random_free_cell(&g->levels[0], &g->player_x, &g->player_y);
    g->sight_radius = SIGHT_RADIUS;
    reveal_around_player();
    g->max_hp = BASE_MAX_HP;
    g->hp = BASE_MAX_HP;
    g->target = -1;
    make_item(ITEM_DAGGER, &g->inventory[0]);
    make_item(ITEM_RAGGED_CLOTHES, &g->inventory[1]);
    // The kit is worn from the start: no message and no bonus (the clothes add no health).
    g->equipped[SLOT_WEAPON] = 0;
    g->equipped[SLOT_BODY] = 1;
}

void new_game(void) {
    memset(game_state(), 0, sizeof(struct game));
    clear_message_history();
    setup_world();
    ui_mode = UI_NAME_ENTRY;
    post_game_event(GAME_EVENT_NEW_GAME);
}
