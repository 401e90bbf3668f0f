#include "frame_reading.h"

#include <string.h>
#include <zlib.h>

#include <vector>

#include "../render/gl_harness.h"
#include "ui/views/layout.h"

namespace {

enum {
    GLYPHS = 256,
    MISS_LIMIT = 4,     // samples a cell may differ from its glyph's atlas cell in
    NO_GLYPH = 0xFFFF,  // the code of a cell that shows none
    COLOUR_SHIFT = 2,   // a glyph's colour is kept to 6 bits a channel
    MEAN_SHIFT = 4,     // a cell without a glyph by its mean colour, 4 bits a channel
    BOX_ROW_OFFSET = 8, // the boxes stand half a cell lower than the map's rows
};

// Each atlas cell as a mask of its lit texels, row after row (the atlas is 8 x 8 a glyph).
uint64_t atlas_masks[GLYPHS];
int atlas_cell;

void load_masks(void) {
    if (atlas_cell) return;
    atlas_cell = atlas_cell_size();
    for (int code = 0; code < GLYPHS; code++)
        for (int y = 0; y < atlas_cell; y++)
            for (int x = 0; x < atlas_cell; x++)
                if (atlas_coverage((unsigned char)code, x, y) >= 128)
                    atlas_masks[code] |= 1ull << (y * atlas_cell + x);
}

// The glyph whose atlas mask is nearest `mask`, the lowest code of equals; NO_GLYPH when even
// that one misses too many samples.
int nearest_glyph(uint64_t mask) {
    int best = NO_GLYPH, best_miss = MISS_LIMIT + 1;
    for (int code = 0; code < GLYPHS && best_miss > 0; code++) {
        int miss = __builtin_popcountll(mask ^ atlas_masks[code]);
        if (miss < best_miss) {
            best = code;
            best_miss = miss;
        }
    }
    return best;
}

uint32_t shifted(uint32_t pixel, int shift) {
    uint32_t out = 0;
    for (int s = 16; s >= 0; s -= 8)
        out |= ((pixel >> s & 0xFF) >> shift) << s;
    return out;
}

// One cell: its glyph code and colour, five bytes for the CRC. A glyph is drawn in one colour;
// a cell whose lit samples differ in colour (the portrait) shows none.
void read_cell(const std::vector<uint32_t> &pixels, int x0, int y0, unsigned char out[5]) {
    load_masks();
    const int scale = CELL_SIZE / atlas_cell;
    uint64_t mask = 0;
    uint32_t ink = 0;
    bool one_colour = true;
    for (int y = 0; y < atlas_cell; y++)
        for (int x = 0; x < atlas_cell; x++) {
            uint32_t pixel = pixels[(size_t)(y0 + y * scale) * WINDOW_WIDTH + x0 + x * scale];
            if (pixel == BACKGROUND_PIXEL) continue;
            if (mask && pixel != ink) one_colour = false;
            mask |= 1ull << (y * atlas_cell + x);
            ink = pixel;
        }
    int code = !one_colour ? NO_GLYPH : mask ? nearest_glyph(mask) : ' ';
    uint32_t colour = shifted(ink, COLOUR_SHIFT);
    if (code == NO_GLYPH) {
        uint32_t sum[3] = {0, 0, 0};
        for (int y = 0; y < CELL_SIZE; y++)
            for (int x = 0; x < CELL_SIZE; x++) {
                uint32_t pixel = pixels[(size_t)(y0 + y) * WINDOW_WIDTH + x0 + x];
                for (int c = 0; c < 3; c++)
                    sum[c] += pixel >> (16 - 8 * c) & 0xFF;
            }
        colour = 0;
        for (int c = 0; c < 3; c++)
            colour |= (sum[c] / (CELL_SIZE * CELL_SIZE) >> MEAN_SHIFT) << (16 - 8 * c);
    }
    out[0] = (unsigned char)code;
    out[1] = (unsigned char)(code >> 8);
    out[2] = (unsigned char)(colour >> 16);
    out[3] = (unsigned char)(colour >> 8);
    out[4] = (unsigned char)colour;
}

// The cells of columns [c0, c1) and rows [r0, r1) whose top row starts `dy` pixels down.
uint32_t read_cells(const std::vector<uint32_t> &pixels, int c0, int c1, int r0, int r1, int dy) {
    uLong crc = crc32(0L, Z_NULL, 0);
    for (int r = r0; r < r1; r++)
        for (int c = c0; c < c1; c++) {
            unsigned char cell[5];
            read_cell(pixels, c * CELL_SIZE, dy + r * CELL_SIZE, cell);
            crc = crc32(crc, cell, sizeof cell);
        }
    return (uint32_t)crc;
}

std::vector<uint32_t> window_pixels(void) {
    std::vector<uint32_t> pixels((size_t)WINDOW_WIDTH * WINDOW_HEIGHT);
    read_pixels(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, pixels.data());
    return pixels;
}

// The rows [r0, r1) of the window's columns as text, the top row `dy` pixels down.
void add_rows(std::string *text, const std::vector<uint32_t> &pixels, int columns, int r0, int r1,
              int dy) {
    for (int r = r0; r < r1; r++) {
        for (int c = 0; c < columns; c++) {
            unsigned char cell[5];
            read_cell(pixels, c * CELL_SIZE, dy + r * CELL_SIZE, cell);
            int code = cell[0] | cell[1] << 8;
            *text += code == NO_GLYPH ? '?' : code >= ' ' && code < 127 ? (char)code : '~';
        }
        *text += '\n';
    }
}

} // namespace

void read_frame(struct frame_reading *out) {
    std::vector<uint32_t> pixels = window_pixels();
    const int columns = WINDOW_WIDTH / CELL_SIZE, rows = WINDOW_HEIGHT / CELL_SIZE;
    out->map = read_cells(pixels, 0, MAP_VIEW_COLUMNS, 0, MAP_VIEW_ROWS, 0);
    out->panel = read_cells(pixels, MAP_VIEW_COLUMNS, columns, 0, rows, 0);
    out->boxes = read_cells(pixels, 0, MAP_VIEW_COLUMNS, 0, MAP_VIEW_ROWS - 1, BOX_ROW_OFFSET);
}

std::string frame_text(void) {
    std::vector<uint32_t> pixels = window_pixels();
    std::string text;
    add_rows(&text, pixels, WINDOW_WIDTH / CELL_SIZE, 0, WINDOW_HEIGHT / CELL_SIZE, 0);
    text += "8 pixels lower:\n";
    add_rows(&text, pixels, MAP_VIEW_COLUMNS, 0, MAP_VIEW_ROWS - 1, BOX_ROW_OFFSET);
    return text;
}
