// make_portraits <out-dir>: paints the side panel's eight portraits as pixel art and writes
// them as RGBA PNGs of 96 x 120 (the panel shows them stretched to 192 x 240).
//
// Every picture is built from a few shaded shapes: ellipses, polygons and tapered strokes,
// lit from the upper left and quantised with an ordered dither, then outlined in a dark tint.
// The colours come from the game's own catalogues, so a portrait matches its glyph on the map.
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <stb_image_write.h>

enum { W = 96, H = 120 };

struct canvas {
    uint8_t px[W * H * 4];
};

static struct canvas pic;

// Catalogue colours of the subjects and of things they carry.
static const uint32_t BOAR = 0x53331E, DEER = 0xC06528, CORPSE = 0xD9A5A2, BURNT = 0x705E5E,
                      SANDWORM = 0xD0D0D0, SCARAB = 0xFF4F6F, KNIGHT = 0x3F3F3F,
                      BAPHOMET = 0xFF3F3F, ALTAR = 0xFCF34A, STEEL = 0x5F5F5F, CLOTH = 0x723D26,
                      HEART = 0x4C357C, UNIQUE = 0x66069A, MOOR = 0x406040, SAND = 0xB08850;

static const float BAYER[4][4] = {
    {0,  8,  2,  10},
    {12, 4,  14, 6 },
    {3,  11, 1,  9 },
    {15, 7,  13, 5 }
};

static int clamp255(float v) {
    return v < 0 ? 0 : v > 255 ? 255 : (int)(v + 0.5f);
}

static uint32_t scale(uint32_t c, float f) {
    int r = clamp255(((c >> 16) & 0xFF) * f), g = clamp255(((c >> 8) & 0xFF) * f),
        b = clamp255((c & 0xFF) * f);
    return (uint32_t)(r << 16 | g << 8 | b);
}

static uint32_t mix(uint32_t a, uint32_t b, float t) {
    int r = clamp255(((a >> 16) & 0xFF) * (1 - t) + ((b >> 16) & 0xFF) * t);
    int g = clamp255(((a >> 8) & 0xFF) * (1 - t) + ((b >> 8) & 0xFF) * t);
    int bl = clamp255((a & 0xFF) * (1 - t) + (b & 0xFF) * t);
    return (uint32_t)(r << 16 | g << 8 | bl);
}

static void clear(void) {
    memset(pic.px, 0, sizeof pic.px);
}

static void put(int x, int y, uint32_t c, int alpha = 255) {
    if (x < 0 || y < 0 || x >= W || y >= H) return;
    uint8_t *p = &pic.px[(x + y * W) * 4];
    p[0] = (uint8_t)(c >> 16);
    p[1] = (uint8_t)(c >> 8);
    p[2] = (uint8_t)c;
    p[3] = (uint8_t)alpha;
}

static uint32_t get(int x, int y) {
    const uint8_t *p = &pic.px[(x + y * W) * 4];
    return (uint32_t)(p[0] << 16 | p[1] << 8 | p[2]);
}

static int alpha_at(int x, int y) {
    if (x < 0 || y < 0 || x >= W || y >= H) return 0;
    return pic.px[(x + y * W) * 4 + 3];
}

// Brightness `light` (about 0.5 to 1.5) quantised to steps of 0.18 with the ordered dither.
static uint32_t lit(uint32_t c, float light, int x, int y) {
    const float step = 0.18f;
    float d = (BAYER[y & 3][x & 3] + 0.5f) / 16.0f - 0.5f;
    float q = floorf(light / step + 0.5f + d) * step;
    return scale(c, q);
}

// Light from the upper left on a rounded surface; nx, ny are the offsets from the centre
// in units of the radius (-1 to 1).
static float dome_light(float nx, float ny, float strength) {
    float facing = -(nx * 0.6f + ny * 0.8f);
    return 1.0f + strength * facing;
}

static void ellipse(float cx, float cy, float rx, float ry, uint32_t c, float shade = 0.45f) {
    for (int y = (int)(cy - ry - 1); y <= (int)(cy + ry + 1); y++)
        for (int x = (int)(cx - rx - 1); x <= (int)(cx + rx + 1); x++) {
            float nx = (x + 0.5f - cx) / rx, ny = (y + 0.5f - cy) / ry;
            if (nx * nx + ny * ny > 1.0f) continue;
            put(x, y, lit(c, dome_light(nx, ny, shade), x, y));
        }
}

// A filled polygon, shaded by height inside its bounding box.
static void polygon(const float *xy, int n, uint32_t c, float shade = 0.3f) {
    float minx = xy[0], maxx = xy[0], miny = xy[1], maxy = xy[1];
    for (int i = 1; i < n; i++) {
        minx = fminf(minx, xy[2 * i]);
        maxx = fmaxf(maxx, xy[2 * i]);
        miny = fminf(miny, xy[2 * i + 1]);
        maxy = fmaxf(maxy, xy[2 * i + 1]);
    }
    for (int y = (int)miny; y <= (int)maxy; y++)
        for (int x = (int)minx; x <= (int)maxx; x++) {
            float px = x + 0.5f, py = y + 0.5f;
            bool inside = false;
            for (int i = 0, j = n - 1; i < n; j = i++) {
                float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
                if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
                    inside = !inside;
            }
            if (!inside) continue;
            float nx = maxx > minx ? 2 * (px - minx) / (maxx - minx) - 1 : 0;
            float ny = maxy > miny ? 2 * (py - miny) / (maxy - miny) - 1 : 0;
            put(x, y, lit(c, dome_light(nx, ny, shade), x, y));
        }
}

static void rect(float x0, float y0, float x1, float y1, uint32_t c, float shade = 0.3f) {
    float xy[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
    polygon(xy, 4, c, shade);
}

// A round-ended stroke from width w0 to w1, shaded across its width.
static void stroke(float x0, float y0, float x1, float y1, float w0, float w1, uint32_t c,
                   float shade = 0.4f) {
    float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    float pad = fmaxf(w0, w1);
    for (int y = (int)(fminf(y0, y1) - pad - 1); y <= (int)(fmaxf(y0, y1) + pad + 1); y++)
        for (int x = (int)(fminf(x0, x1) - pad - 1); x <= (int)(fmaxf(x0, x1) + pad + 1); x++) {
            float px = x + 0.5f - x0, py = y + 0.5f - y0;
            float t = len2 > 0 ? (px * dx + py * dy) / len2 : 0;
            t = t < 0 ? 0 : t > 1 ? 1 : t;
            float ox = px - t * dx, oy = py - t * dy;
            float r = (w0 + (w1 - w0) * t) / 2;
            if (ox * ox + oy * oy > r * r) continue;
            float nx = r > 0 ? ox / r : 0, ny = r > 0 ? oy / r : 0;
            put(x, y, lit(c, dome_light(nx, ny, shade), x, y));
        }
}

// A tapered curve through a quadratic Bezier, as a chain of strokes.
static void curve(float x0, float y0, float cx, float cy, float x1, float y1, float w0, float w1,
                  uint32_t c, float shade = 0.4f) {
    const int steps = 12;
    float px = x0, py = y0;
    for (int i = 1; i <= steps; i++) {
        float t = (float)i / steps, u = 1 - t;
        float nx = u * u * x0 + 2 * u * t * cx + t * t * x1;
        float ny = u * u * y0 + 2 * u * t * cy + t * t * y1;
        float wa = w0 + (w1 - w0) * (i - 1) / steps, wb = w0 + (w1 - w0) * t;
        stroke(px, py, nx, ny, wa, wb, c, shade);
        px = nx;
        py = ny;
    }
}

// Every opaque pixel next to a transparent one becomes the dark tint of its own colour.
static void outline(void) {
    static uint8_t edge[W * H];
    memset(edge, 0, sizeof edge);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            if (alpha_at(x, y) && (!alpha_at(x - 1, y) || !alpha_at(x + 1, y) ||
                                   !alpha_at(x, y - 1) || !alpha_at(x, y + 1)))
                edge[x + y * W] = 1;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            if (edge[x + y * W]) put(x, y, mix(scale(get(x, y), 0.35f), 0x100808, 0.4f));
}

// A soft shadow under a standing figure, drawn before it.
static void ground_shadow(float cx, float cy, float rx, float ry) {
    for (int y = (int)(cy - ry); y <= (int)(cy + ry); y++)
        for (int x = (int)(cx - rx); x <= (int)(cx + rx); x++) {
            float nx = (x + 0.5f - cx) / rx, ny = (y + 0.5f - cy) / ry;
            float d = nx * nx + ny * ny;
            if (d > 1) continue;
            put(x, y, 0x000000, (int)(150 * (1 - d)));
        }
}

static void pixel_dots(int count, uint32_t c, int x0, int y0, int x1, int y1, int alpha) {
    for (int i = 0; i < count; i++)
        put(x0 + rand() % (x1 - x0), y0 + rand() % (y1 - y0), c, alpha);
}

// The moor under a sky of ash: hills, heather, a standing stone and falling flakes.
static void paint_ash_moor(void) {
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            float t = (float)y / 70.0f;
            uint32_t sky = t < 1 ? mix(0x2A2233, 0x8A5A3A, t * t) : 0x8A5A3A;
            put(x, y, lit(sky, 1.0f, x, y));
        }
    ellipse(64, 52, 9, 9, mix(ALTAR, 0xFFFFFF, 0.3f), 0.1f); // the pale sun behind the ash
    for (int x = 0; x < W; x++) {
        float far = 60 + 5 * sinf(x * 0.09f) + 3 * sinf(x * 0.23f + 1);
        float mid = 72 + 6 * sinf(x * 0.05f + 2) + 2 * sinf(x * 0.31f);
        for (int y = (int)far; y < H; y++)
            put(x, y, lit(0x3B3040, 1.0f, x, y));
        for (int y = (int)mid; y < H; y++) {
            float d = (y - mid) / 50.0f;
            put(x, y, lit(mix(0x3A4030, MOOR, d > 1 ? 1 : d), 1.0f + 0.25f * d, x, y));
        }
    }
    // Heather tufts and stones on the near ground.
    for (int i = 0; i < 160; i++) {
        int x = rand() % W, y = 80 + rand() % 40;
        uint32_t c = rand() % 3 == 0 ? 0x6A3A5A : rand() % 2 ? 0x4E6A3A : BOAR;
        int h = 1 + (y - 80) / 12;
        for (int k = 0; k < h; k++)
            put(x, y - k, lit(c, 1.1f, x, y - k));
    }
    // A standing stone and a dead tree.
    float stone[10] = {22, 98, 24, 70, 29, 64, 34, 70, 35, 98};
    polygon(stone, 5, 0x6A6470, 0.5f);
    stroke(75, 95, 76, 68, 4, 2, 0x2A2020);
    stroke(76, 76, 86, 66, 2, 1, 0x2A2020);
    stroke(75, 72, 67, 62, 2, 1, 0x2A2020);
    stroke(80, 71, 82, 62, 1.5f, 1, 0x2A2020);
    pixel_dots(70, 0xB0A8A8, 0, 0, W, 90, 200); // ash flakes
    pixel_dots(30, 0x807878, 0, 0, W, 110, 160);
}

// The Sand Tunnels: a passage of sandstone running into the dark, its arch lit from behind,
// drifts of sand on the floor and dust in the air.
static void paint_sand_tunnels(void) {
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            const float nx = (x - W / 2.0f) / (W / 2.0f), ny = (y - 52.0f) / 60.0f;
            const float r = sqrtf(nx * nx * 0.9f + ny * ny);
            uint32_t c = r < 0.45f ? mix(0x100C08, 0x3A2A18, r / 0.45f)
                                   : mix(SAND, 0x5A4028, (r - 0.45f) / 0.8f);
            put(x, y, lit(c, 1.0f + 0.3f * (1 - r), x, y));
        }
    // The arch ahead, and the rock courses of the walls.
    ellipse(48, 48, 15, 20, 0x1A120A, 0.2f);
    for (int k = 0; k < 7; k++) {
        const float y = 18.0f + 13.0f * k;
        stroke(0, y, 22, y + 6, 1, 1, scale(SAND, 0.6f));
        stroke(W, y, 74, y + 6, 1, 1, scale(SAND, 0.6f));
    }
    // The floor: sand drifting in from both walls.
    for (int x = 0; x < W; x++) {
        const float drift = 98 + 6 * sinf(x * 0.11f) + 4 * sinf(x * 0.29f + 1);
        for (int y = (int)drift; y < H; y++)
            put(x, y, lit(mix(SAND, 0xE0C080, (y - drift) / 30.0f), 1.1f, x, y));
    }
    pixel_dots(90, 0xE8D0A0, 0, 0, W, H, 120); // dust in the air
}

// The Defiled Tomb: a vault of dark stone between two pillars, a sarcophagus under a red glow.
static void paint_tomb(void) {
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            const float nx = (x - W / 2.0f) / W, ny = (y - 70.0f) / H;
            const float glow = 1.0f - sqrtf(nx * nx + ny * ny) * 2.2f;
            uint32_t c = mix(0x141018, 0x4A1A1A, glow > 0 ? glow : 0);
            put(x, y, lit(c, 1.0f, x, y));
        }
    // Flagstones.
    for (int y = 88; y < H; y += 8)
        stroke(0, (float)y, W, (float)y + 1, 1, 1, 0x2A2228);
    for (int x = 4; x < W; x += 14)
        stroke((float)x, 88, (float)x - 6, H, 1, 1, 0x2A2228);
    // Two pillars and the arch between them.
    rect(8, 10, 22, 110, 0x4A4450, 0.5f);
    rect(74, 10, 88, 110, 0x4A4450, 0.5f);
    curve(15, 14, 48, -14, 81, 14, 5, 5, 0x3A3440);
    // The sarcophagus, its lid ajar.
    rect(28, 80, 68, 100, 0x5A5058, 0.45f);
    float lid[8] = {26, 80, 66, 72, 72, 76, 32, 84};
    polygon(lid, 4, 0x6A6068, 0.4f);
    ellipse(48, 64, 6, 4, BAPHOMET, 0.2f); // the glow above it
    pixel_dots(40, 0xFF6040, 20, 40, 76, 80, 90);
}

// A wild boar in profile, facing left: a bristled hump, tusks and a snout.
static void paint_boar(void) {
    ground_shadow(50, 98, 36, 6);
    uint32_t dark = scale(BOAR, 0.75f), light = scale(BOAR, 1.4f);
    stroke(66, 80, 68, 98, 7, 5, dark); // far legs
    stroke(32, 80, 30, 98, 7, 5, dark);
    ellipse(52, 70, 30, 20, BOAR); // body
    ellipse(60, 62, 20, 15, BOAR); // shoulder hump
    float head[12] = {8, 74, 14, 58, 30, 50, 40, 62, 38, 82, 14, 84};
    polygon(head, 6, BOAR, 0.4f);
    ellipse(9, 78, 5, 6, mix(BOAR, 0xD9A5A2, 0.45f), 0.3f); // snout disc
    put(7, 77, 0x1A0E08);
    put(7, 80, 0x1A0E08);
    curve(15, 81, 11, 76, 12, 69, 2.5f, 1, 0xF0E8D0, 0.2f); // tusk
    float ear[6] = {30, 54, 36, 42, 40, 58};
    polygon(ear, 3, dark, 0.3f);
    ellipse(24, 63, 2, 2, 0x1A0E08, 0);
    put(23, 62, 0xFFE0A0);
    for (int i = 0; i < 14; i++) { // the bristle ridge along the back
        float x = 34 + i * 3.2f, y = 50 + 6 * (i / 14.0f) * (i / 14.0f) - (i < 7 ? i * 0.4f : 2.8f);
        stroke(x, y + 3, x + 1.5f, y - 5, 2.5f, 0.8f, scale(BOAR, 0.55f), 0.2f);
    }
    stroke(48, 82, 46, 100, 7, 5, BOAR); // near legs
    stroke(74, 80, 76, 99, 7, 5, BOAR);
    rect(43, 98, 50, 101, 0x1A0E08);
    rect(72, 97, 79, 100, 0x1A0E08);
    curve(82, 64, 90, 60, 87, 70, 2, 1, dark); // tail
    for (int i = 0; i < 40; i++) {             // coarse bristles over the hide
        int x = 28 + rand() % 52, y = 56 + rand() % 28;
        if (alpha_at(x, y) == 255) put(x, y, rand() % 2 ? light : scale(BOAR, 0.6f));
    }
    outline();
}

// A stag in profile, facing left, with branching antlers.
static void paint_deer(void) {
    ground_shadow(52, 108, 30, 5);
    uint32_t dark = scale(DEER, 0.7f), belly = mix(DEER, 0xF0E0C8, 0.55f);
    stroke(64, 84, 66, 108, 3.5f, 2.5f, dark); // far legs
    stroke(40, 84, 38, 108, 3.5f, 2.5f, dark);
    ellipse(54, 76, 22, 12, DEER);
    ellipse(54, 84, 15, 4, belly, 0.1f);
    stroke(36, 72, 26, 46, 10, 7, DEER); // neck
    float head[10] = {12, 44, 20, 36, 30, 38, 30, 48, 16, 50};
    polygon(head, 5, DEER, 0.4f);
    ellipse(12, 47, 3, 2.5f, 0x1A0E08, 0); // nose
    ellipse(22, 41, 1.6f, 1.6f, 0x1A0E08, 0);
    float ear[6] = {27, 38, 38, 33, 30, 42};
    polygon(ear, 3, dark, 0.2f);
    uint32_t antler = 0xE8D8B0;
    curve(25, 36, 22, 22, 32, 8, 2.5f, 1.5f, antler, 0.2f);
    curve(24, 28, 16, 24, 14, 16, 1.8f, 1, antler, 0.2f);
    curve(27, 18, 20, 12, 20, 4, 1.5f, 1, antler, 0.2f);
    curve(31, 12, 38, 10, 40, 4, 1.5f, 1, antler, 0.2f);
    curve(28, 36, 34, 24, 44, 16, 2.2f, 1.2f, scale(antler, 0.8f), 0.2f);
    curve(38, 21, 42, 22, 48, 22, 1.5f, 1, scale(antler, 0.8f), 0.2f);
    stroke(46, 84, 45, 109, 3.5f, 2.5f, DEER); // near legs
    stroke(70, 82, 72, 109, 4, 2.5f, DEER);
    rect(43, 108, 47, 110, 0x1A0E08);
    rect(70, 108, 74, 110, 0x1A0E08);
    ellipse(77, 70, 3, 4, 0xF8F0E8, 0.2f); // white tail
    for (int i = 0; i < 10; i++)
        put(45 + rand() % 20, 68 + rand() % 8, belly); // fawn spots
    outline();
}

// A risen corpse, shuffling forward with its arms out, in rags.
static void paint_corpse(void) {
    ground_shadow(48, 110, 26, 5);
    uint32_t skin = CORPSE, rot = mix(CORPSE, BURNT, 0.6f);
    stroke(40, 80, 36, 108, 7, 5, rot); // legs
    stroke(56, 80, 60, 108, 7, 5, rot);
    rect(30, 106, 40, 110, 0x2A1A14);
    rect(56, 106, 66, 110, 0x2A1A14);
    float rags[16] = {30, 44, 66, 44, 68, 84, 62, 80, 58, 88, 48, 82, 40, 90, 28, 82};
    polygon(rags, 8, CLOTH, 0.35f);
    for (int i = 0; i < 4; i++) // ribs showing through the torn shirt
        stroke(42, 54 + i * 5, 54, 54 + i * 5, 1.5f, 1.5f, skin, 0.1f);
    stroke(32, 48, 14, 58, 7, 5, skin); // arms reaching out
    stroke(64, 48, 84, 56, 7, 5, skin);
    stroke(14, 58, 6, 60, 4, 2, skin);
    stroke(84, 56, 92, 57, 4, 2, skin);
    ellipse(49, 30, 13, 15, skin); // head, tilted
    ellipse(43, 29, 3.5f, 4, 0x140808, 0);
    ellipse(55, 30, 3.5f, 4, 0x140808, 0);
    put(43, 29, 0xE04040);
    put(55, 30, 0xE04040);
    rect(42, 38, 57, 42, 0x301010, 0);
    for (int x = 43; x < 57; x += 2)
        put(x, 39, 0xE8E0C8);               // teeth
    stroke(40, 16, 44, 12, 2, 1, 0x3A3030); // a few hairs left
    stroke(52, 15, 56, 11, 2, 1, 0x3A3030);
    pixel_dots(40, rot, 30, 44, 66, 84, 255);
    outline();
}

// A great sandworm rearing out of the dunes, its round maw open.
static void paint_sand_worm(void) {
    for (int x = 0; x < W; x++) { // dunes
        float top = 100 + 4 * sinf(x * 0.08f) + 2 * sinf(x * 0.2f + 1);
        for (int y = (int)top; y < H; y++)
            put(x, y, lit(0xC8A060, 1.1f - 0.3f * (y - top) / 20, x, y));
    }
    // The body as a chain of segments from the sand up to the head.
    for (int i = 0; i <= 16; i++) {
        float t = i / 16.0f;
        float x = 60 - 30 * sinf(t * 3.0f) + 10 * t, y = 104 - 78 * t;
        float r = 15 - 3 * t;
        ellipse(x, y, r, r * 0.8f, i % 2 ? SANDWORM : scale(SANDWORM, 0.85f), 0.5f);
    }
    float hx = 40, hy = 24;
    ellipse(hx, hy, 17, 14, SANDWORM, 0.5f); // head
    ellipse(hx - 2, hy + 1, 11, 9, 0x5A1818, 0.2f);
    ellipse(hx - 2, hy + 2, 6, 5, 0x1A0606, 0);
    for (int k = 0; k < 12; k++) { // a ring of teeth pointing into the maw
        float a = k * 6.2832f / 12;
        float ox = hx - 2 + 10 * cosf(a), oy = hy + 1 + 8 * sinf(a);
        stroke(ox, oy, ox - 3 * cosf(a), oy - 3 * sinf(a), 2, 0.6f, 0xF8F0E0, 0.1f);
    }
    pixel_dots(30, 0xE0C080, 0, 94, W, H, 255); // sand spray
    outline();
}

// A scarab warrior: a beetle on two legs, shell split down the back, a spear in hand.
static void paint_scarab(void) {
    ground_shadow(48, 112, 28, 5);
    uint32_t dark = scale(SCARAB, 0.6f), horn = mix(SCARAB, 0x301018, 0.6f);
    stroke(82, 8, 78, 112, 3, 3, STEEL, 0.3f); // spear shaft
    float tip[6] = {78, 2, 86, 2, 82, -10};
    polygon(tip, 3, mix(STEEL, 0xFFFFFF, 0.4f), 0.3f);
    float head_tip[8] = {77, 12, 82, -2, 87, 12, 82, 16};
    polygon(head_tip, 4, mix(STEEL, 0xFFFFFF, 0.3f), 0.4f);
    stroke(40, 88, 34, 110, 6, 4, dark); // legs
    stroke(56, 88, 62, 110, 6, 4, dark);
    stroke(30, 70, 16, 84, 4, 3, dark); // middle arms
    stroke(66, 70, 80, 84, 4, 3, dark);
    ellipse(48, 66, 24, 28, SCARAB, 0.55f);                      // the shell
    stroke(48, 42, 48, 92, 1.5f, 1.5f, scale(SCARAB, 0.45f), 0); // the split
    ellipse(40, 56, 5, 8, mix(SCARAB, 0xFFFFFF, 0.45f), 0.2f);   // sheen
    stroke(28, 48, 20, 36, 5, 4, dark); // upper arms, one holding the spear
    stroke(68, 48, 80, 40, 5, 4, dark);
    ellipse(80, 40, 4, 4, dark);
    ellipse(48, 34, 12, 9, horn, 0.4f);        // head
    curve(42, 30, 36, 18, 42, 10, 2, 1, horn); // antennae
    curve(54, 30, 60, 18, 54, 10, 2, 1, horn);
    curve(42, 40, 38, 48, 44, 48, 3, 1.5f, horn); // mandibles
    curve(54, 40, 58, 48, 52, 48, 3, 1.5f, horn);
    ellipse(43, 33, 2, 2, 0xFFF080, 0);
    ellipse(53, 33, 2, 2, 0xFFF080, 0);
    outline();
}

// A black knight in plate: a visored helm with burning eyes, a black blade held upright.
static void paint_black_knight(void) {
    ground_shadow(48, 114, 30, 5);
    uint32_t plate = KNIGHT, edge = mix(KNIGHT, 0xC0C0D0, 0.45f);
    float cape[8] = {22, 40, 74, 40, 84, 112, 12, 112};
    polygon(cape, 4, 0x4A1010, 0.3f);
    stroke(40, 80, 38, 110, 9, 8, plate); // legs
    stroke(56, 80, 58, 110, 9, 8, plate);
    rect(32, 106, 44, 112, scale(plate, 0.7f));
    rect(52, 106, 64, 112, scale(plate, 0.7f));
    float torso[12] = {28, 42, 68, 42, 64, 70, 58, 84, 38, 84, 32, 70};
    polygon(torso, 6, plate, 0.5f);
    rect(32, 74, 64, 78, scale(plate, 0.7f), 0.2f); // belt
    ellipse(26, 46, 10, 8, plate, 0.6f);            // pauldrons
    ellipse(70, 46, 10, 8, plate, 0.6f);
    stroke(22, 52, 34, 72, 7, 6, plate); // arms meeting at the hilt
    stroke(74, 52, 62, 72, 7, 6, plate);
    stroke(48, 70, 48, 8, 5, 3, 0x1A1A22, 0.6f); // the black blade
    stroke(48, 66, 48, 12, 1, 1, 0x60607A, 0);
    rect(38, 68, 58, 72, edge, 0.3f);      // crossguard
    ellipse(48, 74, 6, 5, plate, 0.4f);    // gauntlets on the grip
    ellipse(48, 28, 12, 14, plate, 0.55f); // helm
    rect(38, 26, 58, 30, 0x0A0A0A, 0);     // visor slit
    put(43, 28, 0xFF3020);
    put(44, 28, 0xFF6040);
    put(52, 28, 0xFF6040);
    put(53, 28, 0xFF3020);
    stroke(48, 14, 48, 40, 1.5f, 1.5f, edge, 0); // the helm's crest ridge
    for (int i = 0; i < 30; i++) {
        int x = 28 + rand() % 40, y = 42 + rand() % 40;
        if (alpha_at(x, y) && get(x, y) != 0x0A0A0A) put(x, y, edge);
    }
    outline();
}

// Baphomet: goat head with great curled horns and burning eyes, wings of a bat behind.
static void paint_baphomet(void) {
    uint32_t wing = scale(BAPHOMET, 0.45f), horn = 0xD8C8A0, fur = scale(BAPHOMET, 0.8f);
    float left_wing[14] = {36, 50, 4, 20, 0, 44, 6, 46, 2, 66, 12, 64, 30, 78};
    float right_wing[14] = {60, 50, 92, 20, 96, 44, 90, 46, 94, 66, 84, 64, 66, 78};
    polygon(left_wing, 7, wing, 0.4f);
    polygon(right_wing, 7, wing, 0.4f);
    stroke(4, 20, 30, 56, 2, 2, scale(wing, 0.6f), 0); // wing bones
    stroke(92, 20, 66, 56, 2, 2, scale(wing, 0.6f), 0);
    stroke(38, 92, 34, 118, 9, 7, fur); // goat legs
    stroke(58, 92, 62, 118, 9, 7, fur);
    float torso[12] = {30, 56, 66, 56, 64, 82, 58, 96, 38, 96, 32, 82};
    polygon(torso, 6, BAPHOMET, 0.5f);
    stroke(38, 64, 46, 70, 2, 2, scale(BAPHOMET, 0.6f), 0); // chest muscles
    stroke(58, 64, 50, 70, 2, 2, scale(BAPHOMET, 0.6f), 0);
    stroke(30, 60, 18, 82, 8, 6, BAPHOMET); // arms, one raised
    stroke(66, 60, 80, 42, 8, 6, BAPHOMET);
    ellipse(80, 40, 4, 4, BAPHOMET);
    ellipse(18, 84, 4, 4, BAPHOMET);
    curve(38, 24, 26, 18, 20, 2, 7, 1.5f, horn, 0.5f); // horns sweeping up and out
    curve(58, 24, 70, 18, 76, 2, 7, 1.5f, horn, 0.5f);
    for (int i = 0; i < 4; i++) { // the ridges on the horns
        float t = 0.2f + i * 0.15f, u = 1 - t;
        float lx = u * u * 38 + 2 * u * t * 26 + t * t * 20,
              ly = u * u * 24 + 2 * u * t * 18 + t * t * 2;
        stroke(lx - 2, ly, lx + 2, ly + 1, 1, 1, scale(horn, 0.6f), 0);
        stroke(96 - lx - 2, ly + 1, 96 - lx + 2, ly, 1, 1, scale(horn, 0.6f), 0);
    }
    stroke(36, 31, 24, 36, 5, 2, BAPHOMET); // ears
    stroke(60, 31, 72, 36, 5, 2, BAPHOMET);
    float head[16] = {34, 22, 62, 22, 60, 36, 55, 50, 53, 58, 43, 58, 41, 50, 36, 36};
    polygon(head, 8, BAPHOMET, 0.5f);
    float beard[6] = {42, 56, 54, 56, 48, 70};
    polygon(beard, 3, scale(BAPHOMET, 0.45f), 0.2f);
    ellipse(41, 34, 3, 2, ALTAR, 0); // burning eyes
    ellipse(55, 34, 3, 2, ALTAR, 0);
    put(41, 34, 0xFFFFFF);
    put(55, 34, 0xFFFFFF);
    ellipse(45, 54, 1.2f, 1.2f, 0x200404, 0); // nostrils
    ellipse(51, 54, 1.2f, 1.2f, 0x200404, 0);
    ellipse(48, 80, 5, 5, HEART, 0.3f); // the heart glowing in its chest
    ellipse(47, 79, 2, 2, mix(HEART, UNIQUE, 0.5f), 0);
    for (int i = 0; i < 5; i++) { // the sign on the brow
        float a = -1.5708f + i * 6.2832f / 5, b = -1.5708f + (i + 2) * 6.2832f / 5;
        stroke(48 + 4 * cosf(a), 27 + 4 * sinf(a), 48 + 4 * cosf(b), 27 + 4 * sinf(b), 1, 1, ALTAR,
               0);
    }
    outline();
}

struct portrait {
    const char *file;
    void (*paint)(void);
    unsigned seed; // the dither of flakes, spots and dust comes from rand()
};

// file                     painter               seed
static const struct portrait portraits[] = {
    {"p_ash_moor.png",     paint_ash_moor,     11},
    {"p_boar.png",         paint_boar,         12},
    {"p_deer.png",         paint_deer,         13},
    {"p_corpse.png",       paint_corpse,       14},
    {"p_sand_worm.png",    paint_sand_worm,    15},
    {"p_scarab.png",       paint_scarab,       16},
    {"p_black_knight.png", paint_black_knight, 17},
    {"p_baphomet.png",     paint_baphomet,     18},
    {"p_sand_tunnels.png", paint_sand_tunnels, 19},
    {"p_tomb.png",         paint_tomb,         20},
};
static_assert(sizeof portraits / sizeof portraits[0] == 10, "three levels, seven creatures");

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s <out-dir>\n", argv[0]);
        return 2;
    }
    mkdir(argv[1], 0755);
    for (const struct portrait &p : portraits) {
        srand(p.seed);
        clear();
        p.paint();
        char path[1024];
        snprintf(path, sizeof path, "%s/%s", argv[1], p.file);
        if (!stbi_write_png(path, W, H, 4, pic.px, W * 4)) {
            fprintf(stderr, "%s: cannot write\n", path);
            return 1;
        }
    }
    return 0;
}
