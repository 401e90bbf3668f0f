// make_icons <out-dir>: draws the game's icon, the Altar of Sol under its sun on the ash moor at
// dusk, and writes it as RGBA PNGs of 16, 22, 24, 32, 48, 64, 128 and 256 pixels
// (ash-moors-<size>.png).
//
// The picture is a few shapes in the unit square: a rounded tile of evening sky, the sun sign
// of the altar with its eight rays, the moor's hills, the altar stone and falling ash. Every
// size is drawn from the same shapes, 4 x 4 samples a pixel, with an outline one pixel wide at
// any size. The colours are the game's own: the altar's yellow, the moor's green.
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <stb_image_write.h>

enum { MAX_SIZE = 256, SAMPLES = 4 };

static uint8_t pixels[MAX_SIZE * MAX_SIZE * 4];

static const uint32_t SUN = 0xFCF34A, MOOR = 0x406040, SKY_TOP = 0x24183A, SKY_LOW = 0x8A3E24,
                      STONE = 0x8C8478, OUTLINE = 0x120A10, ASH = 0xB8B0A8;

struct rgb {
    float r, g, b;
};

static struct rgb colour(uint32_t c) {
    return {(float)(c >> 16 & 0xFF), (float)(c >> 8 & 0xFF), (float)(c & 0xFF)};
}

static struct rgb mix(struct rgb a, struct rgb b, float t) {
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Signed distance to a rounded box centred at (cx, cy) with half sizes hx, hy and corner r.
static float rounded_box(float x, float y, float cx, float cy, float hx, float hy, float r) {
    const float qx = fabsf(x - cx) - hx + r, qy = fabsf(y - cy) - hy + r;
    const float ox = fmaxf(qx, 0), oy = fmaxf(qy, 0);
    return sqrtf(ox * ox + oy * oy) + fminf(fmaxf(qx, qy), 0) - r;
}

// Signed distance to a segment of width w with round ends.
static float segment(float x, float y, float x0, float y0, float x1, float y1, float w) {
    const float dx = x1 - x0, dy = y1 - y0, px = x - x0, py = y - y0;
    float t = (px * dx + py * dy) / (dx * dx + dy * dy);
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    const float ex = px - t * dx, ey = py - t * dy;
    return sqrtf(ex * ex + ey * ey) - w / 2;
}

static float hill_top(float x) {
    return 0.66f + 0.035f * sinf(x * 7.0f + 1.0f) + 0.02f * sinf(x * 17.0f + 0.5f);
}

// Ash flakes: centre and radius, in the sky.
static const float flakes[][3] = {
    {0.18f, 0.22f, 0.012f},
    {0.31f, 0.52f, 0.010f},
    {0.74f, 0.18f, 0.013f},
    {0.83f, 0.47f, 0.010f},
    {0.64f, 0.60f, 0.009f},
    {0.22f, 0.40f, 0.009f},
};

// The colour and coverage of one sample; `line` is the outline's width in the unit square.
static bool sample(float x, float y, float line, struct rgb *out) {
    // Below a pixel's margin (the small sizes) the tile reaches the edge, its outline sharp,
    // and its corners round enough to leave the corner pixels clear.
    const bool small = line > 0.03f;
    const float half = small ? 0.5f : 0.47f, corner = small ? 3.5f * line : 0.16f;
    const float tile = rounded_box(x, y, 0.5f, 0.5f, half, half, corner);
    if (tile > 0) return false;
    if (tile > -line) {
        *out = colour(OUTLINE);
        return true;
    }

    // The sky darkens upwards and glows around the sun.
    const float sun_x = 0.5f, sun_y = 0.40f;
    const float dx = x - sun_x, dy = y - sun_y, d = sqrtf(dx * dx + dy * dy);
    struct rgb c = mix(colour(SKY_TOP), colour(SKY_LOW), (y - 0.05f) / 0.62f);
    c = mix(c, colour(SUN), 0.55f * expf(-d * d / 0.02f));
    for (const auto &f : flakes)
        if (hypotf(x - f[0], y - f[1]) < f[2] + line * 0.3f) c = colour(ASH);

    // The sun sign: a disc inside a ring of eight rays.
    if (d < 0.115f) c = mix(colour(SUN), colour(0xFFFFE0), 1.0f - d / 0.115f);
    for (int i = 0; i < 8; i++) {
        const float a = (float)i * 0.785398f, ca = cosf(a), sa = sinf(a);
        if (segment(x, y, sun_x + ca * 0.17f, sun_y + sa * 0.17f, sun_x + ca * 0.25f,
                    sun_y + sa * 0.25f, 0.05f) < 0)
            c = colour(SUN);
    }

    // The moor: hills lit at their crest, darker towards the foreground.
    const float top = hill_top(x);
    if (y > top) {
        c = mix(mix(colour(MOOR), colour(0xFFFFFF), 0.15f), colour(0x102010), (y - top) / 0.3f);
        if (y < top + line * 1.5f) c = mix(colour(MOOR), colour(SUN), 0.35f);
    }

    // The altar stone: a slab on a block, lit from the sun above.
    const float block = rounded_box(x, y, 0.5f, 0.79f, 0.11f, 0.09f, 0.015f);
    const float slab = rounded_box(x, y, 0.5f, 0.685f, 0.16f, 0.03f, 0.015f);
    const float stone = fminf(block, slab);
    if (stone < 0) {
        const float light = slab < 0 ? 1.1f : 0.85f - (y - 0.7f) * 1.2f;
        c = mix(colour(0x000000), colour(STONE), light);
        if (stone > -line) c = colour(OUTLINE);
    }
    // The sun's mark carved into the block.
    if (hypotf(x - 0.5f, y - 0.79f) < 0.035f && block < 0)
        c = mix(colour(SUN), colour(STONE), 0.3f);
    *out = c;
    return true;
}

static int channel(float v) {
    return v < 0 ? 0 : v > 255 ? 255 : (int)(v + 0.5f);
}

static void draw(int size) {
    const float line = 1.0f / (float)size, step = 1.0f / (float)(size * SAMPLES);
    for (int py = 0; py < size; py++)
        for (int px = 0; px < size; px++) {
            struct rgb sum = {0, 0, 0};
            int covered = 0;
            for (int sy = 0; sy < SAMPLES; sy++)
                for (int sx = 0; sx < SAMPLES; sx++) {
                    struct rgb c;
                    const float x = ((float)(px * SAMPLES + sx) + 0.5f) * step;
                    const float y = ((float)(py * SAMPLES + sy) + 0.5f) * step;
                    if (!sample(x, y, line, &c)) continue;
                    sum.r += c.r;
                    sum.g += c.g;
                    sum.b += c.b;
                    covered++;
                }
            uint8_t *p = &pixels[(py * size + px) * 4];
            const float n = covered ? (float)covered : 1.0f;
            p[0] = (uint8_t)channel(sum.r / n);
            p[1] = (uint8_t)channel(sum.g / n);
            p[2] = (uint8_t)channel(sum.b / n);
            p[3] = (uint8_t)channel(255.0f * (float)covered / (SAMPLES * SAMPLES));
        }
}

static const int icon_sizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s <out-dir>\n", argv[0]);
        return 2;
    }
    mkdir(argv[1], 0755);
    for (int size : icon_sizes) {
        memset(pixels, 0, sizeof pixels);
        draw(size);
        char path[1024];
        snprintf(path, sizeof path, "%s/ash-moors-%d.png", argv[1], size);
        if (!stbi_write_png(path, size, size, 4, pixels, size * 4)) {
            fprintf(stderr, "%s: cannot write\n", path);
            return 1;
        }
    }
    return 0;
}
