// Draws the three level templates, herringbone Wang-tile sets in edge mode.
//
//   make_templates <out-dir> [--maps <docs-dir>]
//
// writes woods.png, sand_tunnels.png and template_rooms_limit_connectivity.png into <out-dir>;
// with --maps it also renders three levels generated from each into <docs-dir>.
//
// Every map made from these tiles is connected, by construction:
// - tiles are 2n by n with n dividing 60, so the map's edge and its rock border run along tile
//   sides and never through a tile;
// - the floor pixels on a tile edge are a function of the edge's type and colour alone, so both
//   tiles along an edge open at the same places;
// - edge types 0, 2 and 4 carry an opening in every colour; with those open, the squares of the
//   herringbone pattern form one connected graph on any 60 by 60 map;
// - the floor of each n by n half of a tile is one 4-connected region that reaches all openings
//   of that half, and stays one region when any of its sides is turned to rock (the map's
//   border), and the two halves of a tile meet inside it.
// Each tile is drawn at random until it passes that last check.

#include <errno.h>
#include <stb_herringbone_wang_tile.h>
#include <stb_image_write.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "game/game_state.h"
#include "world/level_gen.h"

enum {
    EDGE_TYPES = 6,
    COLOURS_MAX = 8,
    SIDE_MAX = 12,
    TILE_MAX = 2 * SIDE_MAX,
    ATTEMPTS = 5000,
    SHADES = 4,
    MAP_SCALE = 8, // pixels per cell in the rendered sample maps
};

static const unsigned char rock_pixel[3] = {255, 255, 255}; // red 255: rock

// Floor or rock for each pixel of a tile, and the floor shade (an index into the style's colours).
struct tile_art {
    int n;           // short side
    bool horizontal; // 2n wide and n high, else n wide and 2n high
    int w, h;
    bool floor[TILE_MAX][TILE_MAX]; // [y][x]
    uint8_t shade[TILE_MAX][TILE_MAX];
};

// One side segment of a tile: n pixels along a row or a column.
struct tile_edge {
    int type, colour;
    bool vertical; // runs down a column
    int x, y;      // first pixel
    int half;      // 0 or 1: the square the edge belongs to
};

struct template_style;
typedef void fill_function(const struct template_style *style, struct tile_art *art,
                           const struct tile_edge edges[6]);

struct template_style {
    const char *file;
    unsigned seed;
    int side;
    int colours[EDGE_TYPES];
    fill_function *fill;
    // Edges of these kinds, when not always open, have colour 0 closed and the rest open.
    int opening_min, opening_max; // opening width in pixels
    bool wide_edges;              // woods: edges are floor but for a few trees
    uint32_t floor_colors[SHADES];
    uint32_t wall_palette[3];
};

// Which edge types always carry an opening.
static const bool always_open[EDGE_TYPES] = {true, false, true, false, true, false};

static bool edge_floor[EDGE_TYPES][COLOURS_MAX][SIDE_MAX];

static int rand_between(int lo, int hi) {
    return lo + rand() % (hi - lo + 1);
}

static void make_edge_patterns(const struct template_style *style) {
    int n = style->side;
    memset(edge_floor, 0, sizeof edge_floor);
    for (int type = 0; type < EDGE_TYPES; type++) {
        for (int colour = 0; colour < style->colours[type]; colour++) {
            bool *floor = edge_floor[type][colour];
            if (style->wide_edges) {
                // Open along the whole edge, corners included, but for one or two trees.
                for (int i = 0; i < n; i++)
                    floor[i] = true;
                int trees = rand_between(1, 2);
                for (int t = 0; t < trees; t++)
                    floor[rand_between(2, n - 3)] = false;
                continue;
            }
            if (!always_open[type] && colour == 0) continue; // a closed edge
            int width = rand_between(style->opening_min, style->opening_max);
            int at = rand_between(2, n - 2 - width);
            for (int i = 0; i < width; i++)
                floor[at + i] = true;
        }
    }
}

static bool in_half(const struct tile_art *art, int half, int x, int y) {
    int n = art->n;
    if (art->horizontal) return y >= 0 && y < n && x >= half * n && x < (half + 1) * n;
    return x >= 0 && x < n && y >= half * n && y < (half + 1) * n;
}

// True inside a half, off the ring of that half.
static bool in_half_inner(const struct tile_art *art, int half, int x, int y) {
    int n = art->n;
    int x0 = art->horizontal ? half * n : 0, y0 = art->horizontal ? 0 : half * n;
    return x > x0 && x < x0 + n - 1 && y > y0 && y < y0 + n - 1;
}

static void set_floor(struct tile_art *art, int x, int y, int shade) {
    if (x < 0 || y < 0 || x >= art->w || y >= art->h) return;
    art->floor[y][x] = true;
    art->shade[y][x] = (uint8_t)shade;
}

static void tile_edges(const struct tile_art *art, const int colour[6], struct tile_edge out[6]) {
    int n = art->n;
    if (art->horizontal) {
        // a top-left, b top-right, c left, d right, e bottom-left, f bottom-right
        const struct tile_edge edges[6] = {
            {2, colour[0], false, 0,         0,     0},
            {3, colour[1], false, n,         0,     1},
            {1, colour[2], true,  0,         0,     0},
            {4, colour[3], true,  2 * n - 1, 0,     1},
            {0, colour[4], false, 0,         n - 1, 0},
            {2, colour[5], false, n,         n - 1, 1},
        };
        memcpy(out, edges, sizeof edges);
    } else {
        // a top, b left-upper, c right-upper, d left-lower, e right-lower, f bottom
        const struct tile_edge edges[6] = {
            {0, colour[0], false, 0,     0,         0},
            {5, colour[1], true,  0,     0,         0},
            {1, colour[2], true,  n - 1, 0,         0},
            {4, colour[3], true,  0,     n,         1},
            {5, colour[4], true,  n - 1, n,         1},
            {3, colour[5], false, 0,     2 * n - 1, 1},
        };
        memcpy(out, edges, sizeof edges);
    }
}

static void edge_pixel(const struct tile_edge *edge, int i, int *x, int *y) {
    *x = edge->vertical ? edge->x : edge->x + i;
    *y = edge->vertical ? edge->y + i : edge->y;
}

// The pixel just inside the tile from pixel i of an edge.
static void inward_pixel(const struct tile_art *art, const struct tile_edge *edge, int i, int *x,
                         int *y) {
    edge_pixel(edge, i, x, y);
    if (edge->vertical)
        *x += *x == 0 ? 1 : -1;
    else
        *y += *y == 0 ? 1 : -1;
    (void)art;
}

static void draw_ring(struct tile_art *art, const struct tile_edge edges[6], int shade) {
    for (int e = 0; e < 6; e++) {
        for (int i = 0; i < art->n; i++) {
            int x, y;
            edge_pixel(&edges[e], i, &x, &y);
            if (edge_floor[edges[e].type][edges[e].colour][i]) set_floor(art, x, y, shade);
        }
    }
}

// A wandering walk from (x, y) to (tx, ty) that stays inside one half, off its ring.
static void wander_to(struct tile_art *art, int half, int x, int y, int tx, int ty, int shade,
                      int straightness) {
    set_floor(art, x, y, shade);
    for (int steps = 0; (x != tx || y != ty) && steps < 400; steps++) {
        int nx = x, ny = y;
        if (rand() % 100 < straightness) {
            if (abs(tx - x) > abs(ty - y) || (abs(tx - x) == abs(ty - y) && rand() % 2))
                nx += tx > x ? 1 : -1;
            else
                ny += ty > y ? 1 : -1;
        } else {
            switch (rand() % 4) {
            case 0:
                nx++;
                break;
            case 1:
                nx--;
                break;
            case 2:
                ny++;
                break;
            default:
                ny--;
                break;
            }
        }
        if (!in_half_inner(art, half, nx, ny) && !(nx == tx && ny == ty)) continue;
        x = nx;
        y = ny;
        if (!art->floor[y][x]) set_floor(art, x, y, shade);
    }
    // The rare walk that runs out of steps finishes straight.
    while (x != tx)
        set_floor(art, x += tx > x ? 1 : -1, y, shade);
    while (y != ty)
        set_floor(art, x, y += ty > y ? 1 : -1, shade);
}

// An L-shaped corridor: first across, then along.
static void corridor_to(struct tile_art *art, int x, int y, int tx, int ty, bool vertical_first,
                        int shade) {
    set_floor(art, x, y, shade);
    if (vertical_first) {
        while (y != ty)
            set_floor(art, x, y += ty > y ? 1 : -1, shade);
        while (x != tx)
            set_floor(art, x += tx > x ? 1 : -1, y, shade);
    } else {
        while (x != tx)
            set_floor(art, x += tx > x ? 1 : -1, y, shade);
        while (y != ty)
            set_floor(art, x, y += ty > y ? 1 : -1, shade);
    }
}

// A blob of about `size` cells grown from (x, y), kept inside `half` off its ring.
static void grow_blob(struct tile_art *art, int half, int x, int y, int size, bool floor,
                      int shade) {
    int xs[SIDE_MAX * SIDE_MAX], ys[SIDE_MAX * SIDE_MAX], count = 0;
    xs[count] = x, ys[count] = y, count++;
    for (int tries = 0; count < size && tries < size * 20; tries++) {
        int k = rand() % count;
        int nx = xs[k] + rand_between(-1, 1), ny = ys[k] + rand_between(-1, 1);
        if (!in_half_inner(art, half, nx, ny)) continue;
        bool known = false;
        for (int i = 0; i < count; i++)
            known = known || (xs[i] == nx && ys[i] == ny);
        if (known) continue;
        xs[count] = nx, ys[count] = ny, count++;
    }
    for (int i = 0; i < count; i++) {
        if (floor)
            set_floor(art, xs[i], ys[i], shade);
        else
            art->floor[ys[i]][xs[i]] = false;
    }
}

static void half_origin(const struct tile_art *art, int half, int *x0, int *y0) {
    *x0 = art->horizontal ? half * art->n : 0;
    *y0 = art->horizontal ? 0 : half * art->n;
}

// Open moorland: floor everywhere, with groves of trees.
static void fill_woods(const struct template_style *style, struct tile_art *art,
                       const struct tile_edge edges[6]) {
    (void)style;
    for (int y = 0; y < art->h; y++)
        for (int x = 0; x < art->w; x++)
            set_floor(art, x, y, 0);
    for (int e = 0; e < 6; e++) {
        for (int i = 0; i < art->n; i++) {
            int x, y;
            edge_pixel(&edges[e], i, &x, &y);
            if (!edge_floor[edges[e].type][edges[e].colour][i]) art->floor[y][x] = false;
        }
    }
    for (int half = 0; half < 2; half++) {
        int x0, y0;
        half_origin(art, half, &x0, &y0);
        int groves = rand_between(0, 3);
        for (int g = 0; g < groves; g++) {
            int gx = x0 + rand_between(1, art->n - 2), gy = y0 + rand_between(1, art->n - 2);
            grow_blob(art, half, gx, gy, g == 0 ? rand_between(4, 18) : rand_between(1, 5), false,
                      0);
        }
        if (rand() % 3 == 0) { // a patch of heather
            int hx = x0 + rand_between(2, art->n - 3), hy = y0 + rand_between(2, art->n - 3);
            for (int y = hy - 2; y <= hy + 2; y++)
                for (int x = hx - 2; x <= hx + 2; x++)
                    if (in_half(art, half, x, y) && abs(x - hx) + abs(y - hy) <= 2 + rand() % 2)
                        art->shade[y][x] = 2;
        }
    }
    // Moss grows in the shade of the trees; the odd dry patch elsewhere.
    for (int y = 0; y < art->h; y++) {
        for (int x = 0; x < art->w; x++) {
            if (!art->floor[y][x] || art->shade[y][x] == 2) continue;
            bool by_tree = false;
            for (int d = 0; d < 4; d++) {
                int nx = x + (d == 0) - (d == 1), ny = y + (d == 2) - (d == 3);
                if (nx >= 0 && ny >= 0 && nx < art->w && ny < art->h && !art->floor[ny][nx])
                    by_tree = true;
            }
            if (by_tree)
                art->shade[y][x] = 1;
            else if (rand() % 40 == 0)
                art->shade[y][x] = 3;
        }
    }
}

// Joins every opening of a half, and the crossing into the other half, to that half's hub.
static void join_half(struct tile_art *art, const struct tile_edge edges[6], int half, int hub_x,
                      int hub_y, int cross_x, int cross_y, bool winding, int shade) {
    for (int e = 0; e < 6; e++) {
        if (edges[e].half != half) continue;
        for (int i = 0; i < art->n; i++) {
            if (!edge_floor[edges[e].type][edges[e].colour][i]) continue;
            int x, y;
            inward_pixel(art, &edges[e], i, &x, &y);
            if (winding)
                wander_to(art, half, x, y, hub_x, hub_y, shade, 60);
            else
                corridor_to(art, x, y, hub_x, hub_y, edges[e].vertical == false, shade);
        }
    }
    if (winding)
        wander_to(art, half, cross_x, cross_y, hub_x, hub_y, shade, 60);
    else
        corridor_to(art, cross_x, cross_y, hub_x, hub_y, art->horizontal, shade);
}

// The crossing between the halves: a pixel pair on the line where they meet, and the pixels
// just inside each half from it.
static void pick_crossing(struct tile_art *art, int lo, int hi, int inner[2][2], int shade) {
    int n = art->n, k = rand_between(lo, hi);
    if (art->horizontal) {
        set_floor(art, n - 1, k, shade);
        set_floor(art, n, k, shade);
        inner[0][0] = n - 2, inner[0][1] = k, inner[1][0] = n + 1, inner[1][1] = k;
    } else {
        set_floor(art, k, n - 1, shade);
        set_floor(art, k, n, shade);
        inner[0][0] = k, inner[0][1] = n - 2, inner[1][0] = k, inner[1][1] = n + 1;
    }
}

// Winding sand tunnels meeting in small caverns.
static void fill_tunnels(const struct template_style *style, struct tile_art *art,
                         const struct tile_edge edges[6]) {
    (void)style;
    int n = art->n;
    draw_ring(art, edges, 1);
    int inner[2][2];
    pick_crossing(art, 2, n - 3, inner, 1);
    for (int half = 0; half < 2; half++) {
        int x0, y0;
        half_origin(art, half, &x0, &y0);
        int hub_x = x0 + rand_between(3, n - 4), hub_y = y0 + rand_between(3, n - 4);
        if (rand() % 2) grow_blob(art, half, hub_x, hub_y, rand_between(5, 14), true, 2);
        join_half(art, edges, half, hub_x, hub_y, inner[half][0], inner[half][1], true, 0);
        if (rand() % 2) { // a dead-end side tunnel
            int sx = x0 + rand_between(2, n - 3), sy = y0 + rand_between(2, n - 3);
            wander_to(art, half, sx, sy, hub_x, hub_y, 0, 30);
        }
    }
}

// Rooms, each half its own, joined by narrow corridors; now and then one hall fills a tile.
static void fill_rooms(const struct template_style *style, struct tile_art *art,
                       const struct tile_edge edges[6]) {
    (void)style;
    int n = art->n;
    draw_ring(art, edges, 1);
    int inner[2][2];
    pick_crossing(art, 3, n - 4, inner, 1);
    bool hall = rand() % 5 == 0;
    int room_shade = rand_between(0, 1) * 2;
    // A hall runs across the line between the halves: its breadth and place along that line.
    int hall_breadth = rand_between(4, n - 5), hall_at = rand_between(2, n - 2 - hall_breadth);
    for (int half = 0; half < 2; half++) {
        int x0, y0;
        half_origin(art, half, &x0, &y0);
        int rw = rand_between(3, n - 4), rh = rand_between(3, n - 4);
        int rx = x0 + rand_between(2, n - 2 - rw), ry = y0 + rand_between(2, n - 2 - rh);
        bool junction = !hall && rand() % 6 == 0; // corridors simply meet here
        if (junction) rw = rh = 1;
        if (hall && art->horizontal) {
            rw = n - 2, rh = hall_breadth;
            rx = half == 0 ? 2 : n, ry = hall_at;
        } else if (hall) {
            rh = n - 2, rw = hall_breadth;
            ry = half == 0 ? 2 : n, rx = hall_at;
        }
        for (int y = ry; y < ry + rh; y++)
            for (int x = rx; x < rx + rw; x++)
                set_floor(art, x, y, junction ? 1 : room_shade);
        join_half(art, edges, half, rx + rw / 2, ry + rh / 2, inner[half][0], inner[half][1], false,
                  1);
    }
}

static int count_components(const struct tile_art *art, const bool keep[TILE_MAX][TILE_MAX]) {
    bool seen[TILE_MAX][TILE_MAX] = {};
    int stack[TILE_MAX * TILE_MAX][2], components = 0;
    for (int y = 0; y < art->h; y++) {
        for (int x = 0; x < art->w; x++) {
            if (!keep[y][x] || seen[y][x]) continue;
            components++;
            int top = 0;
            stack[top][0] = x, stack[top][1] = y, top++;
            seen[y][x] = true;
            while (top > 0) {
                top--;
                int cx = stack[top][0], cy = stack[top][1];
                for (int d = 0; d < 4; d++) {
                    int nx = cx + (d == 0) - (d == 1), ny = cy + (d == 2) - (d == 3);
                    if (nx < 0 || ny < 0 || nx >= art->w || ny >= art->h) continue;
                    if (!keep[ny][nx] || seen[ny][nx]) continue;
                    seen[ny][nx] = true;
                    stack[top][0] = nx, stack[top][1] = ny, top++;
                }
            }
        }
    }
    return components;
}

// Whatever part of the tile the map shows (all of it, or either half at the map's edge), and
// whichever of that part's sides the map's rock border covers, its floor is one region.
static bool tile_connected(const struct tile_art *art) {
    for (int visible = 0; visible < 3; visible++) {
        int x0 = 0, y0 = 0, x1 = art->w - 1, y1 = art->h - 1;
        if (visible > 0) {
            half_origin(art, visible - 1, &x0, &y0);
            x1 = x0 + art->n - 1, y1 = y0 + art->n - 1;
        }
        for (int border = 0; border < 16; border++) {
            bool keep[TILE_MAX][TILE_MAX] = {};
            bool any = false;
            for (int y = y0; y <= y1; y++) {
                for (int x = x0; x <= x1; x++) {
                    if ((border & 1 && y == y0) || (border & 2 && y == y1) ||
                        (border & 4 && x == x0) || (border & 8 && x == x1))
                        continue;
                    keep[y][x] = art->floor[y][x];
                    any = any || keep[y][x];
                }
            }
            if (!any || count_components(art, keep) != 1) return false;
        }
    }
    return true;
}

static void draw_tile(const struct template_style *style, struct tile_art *art, bool horizontal,
                      const int colour[6]) {
    struct tile_edge edges[6];
    for (int attempt = 0; attempt < ATTEMPTS; attempt++) {
        memset(art, 0, sizeof *art);
        art->n = style->side;
        art->horizontal = horizontal;
        art->w = horizontal ? 2 * art->n : art->n;
        art->h = horizontal ? art->n : 2 * art->n;
        tile_edges(art, colour, edges);
        style->fill(style, art, edges);
        // The edges are exactly their patterns, whatever the fill did near them.
        for (int e = 0; e < 6; e++) {
            for (int i = 0; i < art->n; i++) {
                int x, y;
                edge_pixel(&edges[e], i, &x, &y);
                if (!edge_floor[edges[e].type][edges[e].colour][i])
                    art->floor[y][x] = false;
                else if (!art->floor[y][x])
                    set_floor(art, x, y, 1);
            }
        }
        if (tile_connected(art)) return;
    }
    fprintf(stderr, "make_templates: no connected tile for %s after %d attempts\n", style->file,
            ATTEMPTS);
    exit(1);
}

static void put_tile(const struct template_style *style, const struct tile_art *art,
                     unsigned char *image, int image_w, int left, int top) {
    for (int y = 0; y < art->h; y++) {
        for (int x = 0; x < art->w; x++) {
            unsigned char *p = image + ((size_t)(top + y) * image_w + left + x) * 3;
            if (!art->floor[y][x]) {
                memcpy(p, rock_pixel, 3);
                continue;
            }
            uint32_t c = style->floor_colors[art->shade[y][x]];
            p[0] = c >> 16, p[1] = c >> 8 & 0xff, p[2] = c & 0xff;
        }
    }
}

// Walks the tile positions of an edge-mode template in the order the library lays them out,
// drawing each tile for its six edge colours.
static void draw_all_tiles(const struct template_style *style, const stbhw_config *config,
                           unsigned char *image, int image_w) {
    const int *c = config->num_color;
    int n = config->short_side_len;
    struct tile_art art;
    int ypos = 2;
    for (int k = 0; k < c[3]; k++)
        for (int j = 0; j < c[4]; j++)
            for (int i = 0; i < c[2]; i++)
                for (int q = 0; q < config->num_vary_y; q++, ypos += n + 3) {
                    int xpos = 0;
                    for (int v = 0; v < config->num_vary_x; v++)
                        for (int e = 0; e < c[0]; e++)
                            for (int cc = 0; cc < c[1]; cc++)
                                for (int a = 0; a < c[2]; a++, xpos += 2 * n + 3) {
                                    const int colour[6] = {a, k, cc, j, e, i};
                                    draw_tile(style, &art, true, colour);
                                    put_tile(style, &art, image, image_w, xpos + 1, ypos + 1);
                                }
                }
    ypos += 2;
    for (int k = 0; k < c[3]; k++)
        for (int j = 0; j < c[4]; j++)
            for (int i = 0; i < c[5]; i++)
                for (int q = 0; q < config->num_vary_x; q++, ypos += 2 * n + 3) {
                    int xpos = 0;
                    for (int v = 0; v < config->num_vary_y; v++)
                        for (int e = 0; e < c[5]; e++)
                            for (int cc = 0; cc < c[1]; cc++)
                                for (int a = 0; a < c[0]; a++, xpos += n + 3) {
                                    const int colour[6] = {a, i, cc, j, e, k};
                                    draw_tile(style, &art, false, colour);
                                    put_tile(style, &art, image, image_w, xpos + 1, ypos + 1);
                                }
                }
}

// The library reads the tiles back with the edge colours they were drawn for.
static void check_tileset(const struct template_style *style, unsigned char *image, int w, int h) {
    stbhw_tileset tileset;
    memset(&tileset, 0, sizeof tileset);
    if (!stbhw_build_tileset_from_image(&tileset, image, w * 3, w, h)) {
        fprintf(stderr, "make_templates: %s does not read back as a template\n", style->file);
        exit(1);
    }
    int n = style->side;
    for (int t = 0; t < tileset.num_h_tiles + tileset.num_v_tiles; t++) {
        bool horizontal = t < tileset.num_h_tiles;
        const stbhw_tile *tile =
            horizontal ? tileset.h_tiles[t] : tileset.v_tiles[t - tileset.num_h_tiles];
        struct tile_art art;
        memset(&art, 0, sizeof art);
        art.n = n, art.horizontal = horizontal;
        art.w = horizontal ? 2 * n : n, art.h = horizontal ? n : 2 * n;
        const int colour[6] = {tile->a, tile->b, tile->c, tile->d, tile->e, tile->f};
        struct tile_edge edges[6];
        tile_edges(&art, colour, edges);
        for (int y = 0; y < art.h; y++)
            for (int x = 0; x < art.w; x++)
                art.floor[y][x] = tile->pixels[(y * art.w + x) * 3] != 255;
        bool edges_match = true;
        for (int e = 0; e < 6; e++) {
            for (int i = 0; i < n; i++) {
                int x, y;
                edge_pixel(&edges[e], i, &x, &y);
                if (art.floor[y][x] != edge_floor[edges[e].type][edges[e].colour][i])
                    edges_match = false;
            }
        }
        if (!edges_match || !tile_connected(&art)) {
            fprintf(stderr, "make_templates: tile %d of %s reads back wrong\n", t, style->file);
            exit(1);
        }
    }
    stbhw_free_tileset(&tileset);
}

// clang-format off
// file                                     seed side colours per edge type  fill
//   opening min, max  wide edges  floor colours: main, edge or corridor, third, fourth
//   rock colours
static const struct template_style styles[] = {
    {"woods.png",                              1, 10, {2, 2, 2, 2, 2, 2}, fill_woods,
     1, 1, true,  {0x4E7A3A, 0x3C5F2E, 0x7A5A72, 0x8A8048}, {0x2E6B2E, 0x3F7F3A, 0x4A5E2A}},
    {"sand_tunnels.png",                       2, 12, {2, 2, 2, 2, 2, 2}, fill_tunnels,
     1, 2, false, {0xC8A868, 0xB08E50, 0xD8BC80, 0xC8A868}, {0x8C6D3F, 0x7A5C33, 0x9E8050}},
    {"template_rooms_limit_connectivity.png",  3, 12, {2, 2, 2, 2, 2, 2}, fill_rooms,
     1, 1, false, {0x6A6A72, 0x4A4850, 0x5E6470, 0x6A6A72}, {0x6E6A78, 0x5E5A68, 0x7E7888}},
};
// clang-format on

static void write_template(const struct template_style *style, const char *out_dir, char *path_out,
                           size_t path_size) {
    srand(style->seed);
    make_edge_patterns(style);

    stbhw_config config;
    memset(&config, 0, sizeof config);
    config.is_corner = 0;
    config.short_side_len = style->side;
    memcpy(config.num_color, style->colours, sizeof config.num_color);
    config.num_vary_x = 1;
    config.num_vary_y = 1;
    int w, h;
    stbhw_get_template_size(&config, &w, &h);
    unsigned char *image = (unsigned char *)malloc((size_t)w * h * 3);
    if (!image || !stbhw_make_template(&config, image, w, h, w * 3)) {
        fprintf(stderr, "make_templates: no template for %s\n", style->file);
        exit(1);
    }
    draw_all_tiles(style, &config, image, w);
    // The rock colours sit in the bottom row's last three pixels, outside every tile.
    unsigned char *last = image + ((size_t)w * h - 3) * 3;
    for (int i = 0; i < 3; i++) {
        uint32_t c = style->wall_palette[i];
        last[i * 3] = c >> 16, last[i * 3 + 1] = c >> 8 & 0xff, last[i * 3 + 2] = c & 0xff;
    }
    check_tileset(style, image, w, h);

    snprintf(path_out, path_size, "%s/%s", out_dir, style->file);
    if (!stbi_write_png(path_out, w, h, 3, image, w * 3)) {
        fprintf(stderr, "make_templates: cannot write %s\n", path_out);
        exit(1);
    }
    free(image);
}

static uint32_t scaled(uint32_t c, int percent) {
    uint32_t r = (c >> 16 & 0xff) * percent / 100, g = (c >> 8 & 0xff) * percent / 100,
             b = (c & 0xff) * percent / 100;
    return r << 16 | g << 8 | b;
}

// One generated level as a picture: floor in its colour, rock dimmed, buried rock black,
// stairs and entities as marked squares.
static void render_level(const struct level *level, const char *path) {
    enum { SIZE = MAP_WIDTH * MAP_SCALE };
    static unsigned char image[SIZE * SIZE * 3];
    for (int y = 0; y < MAP_HEIGHT; y++) {
        for (int x = 0; x < MAP_WIDTH; x++) {
            const struct cell *c = cell_at(level, x, y);
            uint32_t ground = c->color, mark = 0;
            bool marked = false;
            if (!(c->flags & CELL_WALKABLE)) ground = c->glyph ? scaled(c->color, 55) : 0x0C0C0C;
            if (c->flags & (CELL_STAIRS_UP | CELL_STAIRS_DOWN)) marked = true, mark = c->color;
            if (c->entity >= 0) marked = true, mark = level->entities[c->entity].color;
            for (int py = 0; py < MAP_SCALE; py++) {
                for (int px = 0; px < MAP_SCALE; px++) {
                    bool inner = px >= 2 && px < MAP_SCALE - 2 && py >= 2 && py < MAP_SCALE - 2;
                    bool ring =
                        !inner && px >= 1 && px < MAP_SCALE - 1 && py >= 1 && py < MAP_SCALE - 1;
                    uint32_t colour = ground;
                    if (marked && inner)
                        colour = mark;
                    else if (marked && ring)
                        colour = 0x000000;
                    unsigned char *p =
                        image + ((size_t)(y * MAP_SCALE + py) * SIZE + x * MAP_SCALE + px) * 3;
                    p[0] = colour >> 16, p[1] = colour >> 8 & 0xff, p[2] = colour & 0xff;
                }
            }
        }
    }
    if (!stbi_write_png(path, SIZE, SIZE, 3, image, SIZE * 3)) {
        fprintf(stderr, "make_templates: cannot write %s\n", path);
        exit(1);
    }
}

static void render_samples(const char *template_paths[LEVEL_COUNT], const char *docs_dir) {
    static const char *names[LEVEL_COUNT] = {"woods", "sand_tunnels", "rooms"};
    if (mkdir(docs_dir, 0755) != 0 && errno != EEXIST) {
        fprintf(stderr, "make_templates: cannot create %s\n", docs_dir);
        exit(1);
    }
    for (int level = 0; level < LEVEL_COUNT; level++) {
        for (int sample = 1; sample <= 3; sample++) {
            srand(sample);
            generate_level(level, template_paths[level]);
            char path[1024];
            snprintf(path, sizeof path, "%s/%s_%d.png", docs_dir, names[level], sample);
            render_level(&game_state()->levels[level], path);
        }
    }
}

int main(int argc, char **argv) {
    if (argc != 2 && !(argc == 4 && strcmp(argv[2], "--maps") == 0)) {
        fprintf(stderr, "usage: make_templates <out-dir> [--maps <docs-dir>]\n");
        return 2;
    }
    static_assert(sizeof styles / sizeof styles[0] == LEVEL_COUNT, "one template per level");
    static char paths[LEVEL_COUNT][1024];
    const char *template_paths[LEVEL_COUNT];
    for (int i = 0; i < LEVEL_COUNT; i++) {
        write_template(&styles[i], argv[1], paths[i], sizeof paths[i]);
        template_paths[i] = paths[i];
    }
    if (argc == 4) render_samples(template_paths, argv[3]);
    return 0;
}
