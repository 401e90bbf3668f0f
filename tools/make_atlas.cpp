// Builds the glyph atlas from a bitmap console font: 16 x 16 cells of 8 x 8 pixels in code page
// 437 order, coverage as grey (0 or 255), cell 0 empty.
//
//   make_atlas <out.png> [font.psf.gz]
//
// The font defaults to Uni2-VGA8 from Debian's console-setup-linux. Each code page 437 code is
// looked up through the font's Unicode table; the output is the same bytes on every run.
#include <stb_image.h>
#include <stb_image_write.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char *const default_font = "/usr/share/consolefonts/Uni2-VGA8.psf.gz";

enum { CELL = 8, ATLAS = 16 * CELL };

// The Unicode code point of each code page 437 code, 0 for the empty cell 0.
static const uint16_t cp437_unicode[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// code point | stand-in when the font lacks the code page 437 shape
static const uint16_t stand_ins[][2] = {
    {0x25BA, 0x25B6}, // black right-pointing pointer -> triangle
    {0x25C4, 0x25C0}, // black left-pointing pointer -> triangle
};

struct font {
    unsigned char *data; // the whole decompressed file
    int length;
    int glyph_count, height;
    const unsigned char *bitmaps; // glyph_count * height bytes, one byte per 8-pixel row
    int unicode_glyph[0x10000];   // glyph index by code point, -1 for none
};

static unsigned char *read_file(const char *path, int *length) {
    FILE *file = fopen(path, "rb");
    if (!file) return nullptr;
    fseek(file, 0, SEEK_END);
    long size = ftell(file);
    fseek(file, 0, SEEK_SET);
    unsigned char *bytes = (unsigned char *)malloc(size > 0 ? size : 1);
    if (bytes && fread(bytes, 1, size, file) != (size_t)size) {
        free(bytes);
        bytes = nullptr;
    }
    fclose(file);
    *length = (int)size;
    return bytes;
}

// A gzip file is a header, raw deflate data and an 8-byte trailer; stb_image inflates the data.
static unsigned char *gunzip(const unsigned char *gz, int length, int *out_length) {
    if (length < 18 || gz[0] != 0x1F || gz[1] != 0x8B || gz[2] != 8) return nullptr;
    const int flags = gz[3];
    int pos = 10;
    if (flags & 4) pos += 2 + (gz[pos] | gz[pos + 1] << 8);         // extra field
    if (flags & 8) pos += (int)strlen((const char *)gz + pos) + 1;  // file name
    if (flags & 16) pos += (int)strlen((const char *)gz + pos) + 1; // comment
    if (flags & 2) pos += 2;                                        // header checksum
    if (pos >= length - 8) return nullptr;
    return (unsigned char *)stbi_zlib_decode_noheader_malloc((const char *)gz + pos,
                                                             length - 8 - pos, out_length);
}

// PSF version 1, 8 pixels wide, with its Unicode table (16-bit entries, 0xFFFF ends a glyph's
// list, 0xFFFE starts its sequences, which are skipped).
static bool parse_psf1(struct font *font) {
    const unsigned char *d = font->data;
    if (font->length < 4 || d[0] != 0x36 || d[1] != 0x04) return false;
    const int mode = d[2];
    font->height = d[3];
    font->glyph_count = (mode & 1) ? 512 : 256;
    font->bitmaps = d + 4;
    if (!(mode & 2) || 4 + font->glyph_count * font->height > font->length) return false;
    for (int i = 0; i < 0x10000; i++)
        font->unicode_glyph[i] = -1;
    int pos = 4 + font->glyph_count * font->height;
    bool in_sequence = false;
    for (int glyph = 0; glyph < font->glyph_count && pos + 1 < font->length; pos += 2) {
        const int value = font->data[pos] | font->data[pos + 1] << 8;
        if (value == 0xFFFF) {
            glyph++;
            in_sequence = false;
        } else if (value == 0xFFFE) {
            in_sequence = true;
        } else if (!in_sequence && font->unicode_glyph[value] < 0) {
            font->unicode_glyph[value] = glyph;
        }
    }
    return true;
}

static int glyph_for(const struct font *font, uint16_t code_point) {
    int glyph = font->unicode_glyph[code_point];
    for (const auto &pair : stand_ins)
        if (glyph < 0 && pair[0] == code_point) glyph = font->unicode_glyph[pair[1]];
    return glyph;
}

int main(int argc, char **argv) {
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: make_atlas <out.png> [font.psf.gz]\n");
        return 2;
    }
    const char *font_path = argc == 3 ? argv[2] : default_font;
    int gz_length = 0;
    unsigned char *gz = read_file(font_path, &gz_length);
    if (!gz) {
        fprintf(stderr, "make_atlas: cannot read %s (Debian package console-setup-linux)\n",
                font_path);
        return 1;
    }
    static struct font font;
    font.data = gunzip(gz, gz_length, &font.length);
    free(gz);
    if (!font.data || !parse_psf1(&font) || font.height < CELL) {
        fprintf(stderr, "make_atlas: %s is not an 8-pixel-wide PSF font with a Unicode table\n",
                font_path);
        return 1;
    }

    static unsigned char atlas[ATLAS * ATLAS];
    // A font taller than the cell is cut evenly at the top and bottom.
    const int skip = (font.height - CELL) / 2;
    for (int code = 1; code < 256; code++) {
        const int glyph = glyph_for(&font, cp437_unicode[code]);
        if (glyph < 0) {
            fprintf(stderr, "make_atlas: no glyph for code %d (U+%04X); its cell stays empty\n",
                    code, cp437_unicode[code]);
            continue;
        }
        const unsigned char *rows = font.bitmaps + glyph * font.height + skip;
        for (int y = 0; y < CELL; y++)
            for (int x = 0; x < CELL; x++)
                if (rows[y] & (0x80 >> x))
                    atlas[(code / 16 * CELL + y) * ATLAS + code % 16 * CELL + x] = 255;
    }
    free(font.data);

    if (!stbi_write_png(argv[1], ATLAS, ATLAS, 1, atlas, ATLAS)) {
        fprintf(stderr, "make_atlas: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
