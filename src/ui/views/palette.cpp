#include "ui/views/palette.h"

#include <SDL2/SDL_opengl.h>
#include <math.h>

#include "game/entities.h"
#include "game/game_state.h"
#include "ui/views/creature_looks.h"

enum look current_look = LOOK_DEFAULT;

// role              default                  high contrast          red-green blue-yellow
// clang-format off
static const struct rgb palette[ROLE_COUNT][LOOK_COUNT] = {
  /* log text    */ {{0.3f, 0.3f, 0.3f},    {0.8f, 0.8f, 0.8f},    {0.55f, 0.55f, 0.55f}, {0.55f, 0.55f, 0.55f}},
  /* panel text  */ {{0.35f, 0.35f, 0.35f}, {0.8f, 0.8f, 0.8f},    {0.6f, 0.6f, 0.6f},    {0.6f, 0.6f, 0.6f}   },
  /* box text    */ {{0.9f, 0.9f, 0.9f},    {1.0f, 1.0f, 1.0f},    {0.9f, 0.9f, 0.9f},    {0.9f, 0.9f, 0.9f}   },
  // cyan in the high-contrast look: no creature's; the colour-blind looks' from their tables
  /* hero marker */ {{1.0f, 0.3f, 0.3f},    {0.25f, 1.0f, 1.0f},   {0.99f, 0.94f, 0.78f}, {1.0f, 0.52f, 0.45f} },
  /* marked row  */ {{1.0f, 0.85f, 0.3f},   {1.0f, 1.0f, 0.0f},    {1.0f, 0.85f, 0.3f},   {1.0f, 0.55f, 0.45f} },
};
// clang-format on
static_assert(sizeof palette / sizeof palette[0] == ROLE_COUNT, "one row per role");

// look                darkening  desaturation  lit contrast  remembered contrast
// clang-format off
static const struct lighting lightings[LOOK_COUNT] = {
    /* default       */ {0.5f, 0.75f, 0.0f, 0.0f},
    /* high contrast */ {0.0f, 0.0f,  7.0f, 3.0f},
    /* red-green     */ {0.5f, 0.75f, 0.0f, 0.0f},
    /* blue-yellow   */ {0.5f, 0.75f, 0.0f, 0.0f},
};
// clang-format on

// The settings file's names of the looks.
static const char *const look_names[LOOK_COUNT] = {"default", "high_contrast", "red_green",
                                                   "blue_yellow"};

// Items in the colour-blind looks: one colour a class, as the catalogue has it (weapons, armour,
// the orb, the heart and the six unique items).
// kind                     red-green  blue-yellow
// clang-format off
static const uint32_t item_colours[ITEM_KIND_COUNT][2] = {
    /* none               */ {0       , 0       },
    /* Dagger             */ {0xFFFB7F, 0x2B899C},
    /* Mace               */ {0xFFFB7F, 0x2B899C},
    /* Ragged Clothes     */ {0x945944, 0x845E3E},
    /* Spear              */ {0xFFFB7F, 0x2B899C},
    /* Cutlass            */ {0xFFFB7F, 0x2B899C},
    /* Hammer             */ {0xFFFB7F, 0x2B899C},
    /* Padded Jack        */ {0x945944, 0x845E3E},
    /* Leather Armor      */ {0x945944, 0x845E3E},
    /* Cuirass            */ {0x945944, 0x845E3E},
    /* Steel Armor        */ {0x945944, 0x845E3E},
    /* Black Blade        */ {0xFFFB7F, 0x2B899C},
    /* Healing Orb        */ {0xD79016, 0xAF373A},
    /* Heart Of Baphomet  */ {0xE98A8F, 0xA6349B},
    /* Fortune            */ {0x773ED3, 0x862FD4},
    /* Crimson            */ {0x773ED3, 0x862FD4},
    /* Neutralizer        */ {0x773ED3, 0x862FD4},
    /* Impaler            */ {0x773ED3, 0x862FD4},
    /* Scarab's Shell     */ {0x773ED3, 0x862FD4},
    /* Onyx               */ {0x773ED3, 0x862FD4},
};
// clang-format on
static_assert(sizeof item_colours / sizeof item_colours[0] == ITEM_KIND_COUNT,
              "one row per item kind");

const char *look_name(enum look look) {
    return look >= 0 && look < LOOK_COUNT ? look_names[look] : "default";
}

static struct rgb from_rgb(uint32_t c) {
    return {(float)((c >> 16) & 0xFF) / 255.0f, (float)((c >> 8) & 0xFF) / 255.0f,
            (float)(c & 0xFF) / 255.0f};
}

struct rgb role_color(enum palette_role role) {
    return palette[role][current_look];
}

void set_role_color(enum palette_role role) {
    struct rgb c = role_color(role);
    glColor3f(c.r, c.g, c.b);
}

const struct lighting *look_lighting(void) {
    return &lightings[current_look];
}

static float linear_channel(float v) {
    return v <= 0.04045f ? v / 12.92f : powf((v + 0.055f) / 1.055f, 2.4f);
}

float relative_luminance(struct rgb c) {
    return 0.2126f * linear_channel(c.r) + 0.7152f * linear_channel(c.g) +
           0.0722f * linear_channel(c.b);
}

float contrast_ratio(struct rgb a, struct rgb b) {
    float la = relative_luminance(a), lb = relative_luminance(b);
    if (la < lb) {
        float t = la;
        la = lb;
        lb = t;
    }
    return (la + 0.05f) / (lb + 0.05f);
}

static struct rgb mix(struct rgb a, struct rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The least mix of `c` with `toward` that reaches `ratio` against the background, by halving.
static struct rgb reach_contrast(struct rgb c, struct rgb toward, float ratio) {
    if (contrast_ratio(c, background_rgb) >= ratio) return c;
    float lo = 0.0f, hi = 1.0f;
    for (int step = 0; step < 20; step++) {
        float t = (lo + hi) / 2.0f;
        if (contrast_ratio(mix(c, toward, t), background_rgb) >= ratio)
            hi = t;
        else
            lo = t;
    }
    return mix(c, toward, hi);
}

// Half the colour's saturation, dimmed as far as it keeps `ratio`.
static struct rgb dim_to(struct rgb lit, float ratio) {
    float avg = (lit.r + lit.g + lit.b) / 3.0f;
    struct rgb c = mix(lit, {avg, avg, avg}, 0.5f);
    float lo = 0.0f, hi = 1.0f;
    for (int step = 0; step < 20; step++) {
        float k = (lo + hi) / 2.0f;
        if (contrast_ratio({c.r * k, c.g * k, c.b * k}, background_rgb) >= ratio)
            hi = k;
        else
            lo = k;
    }
    return {c.r * hi, c.g * hi, c.b * hi};
}

// A frame asks for a few dozen colours thousands of times: each is worked out once.
enum { COLOR_CACHE_SIZE = 256 };
static struct {
    bool used;
    uint32_t rgb;
    int kind;
    struct rgb lit, remembered;
} color_cache[COLOR_CACHE_SIZE];

// A creature's or an item's own colour in a colour-blind look; `rgb` for the rest.
static uint32_t colour_blind_colour(uint32_t rgb, int creature_kind, int item_kind) {
    const bool red_green = current_look == LOOK_RED_GREEN;
    const struct creature_look *look = creature_look_of(creature_kind);
    if (look) return red_green ? look->red_green : look->blue_yellow;
    if (item_kind > ITEM_NONE && item_kind < ITEM_KIND_COUNT)
        return item_colours[item_kind][red_green ? 0 : 1];
    return rgb;
}

void glyph_colors(uint32_t rgb, int creature_kind, int item_kind, struct rgb *lit,
                  struct rgb *remembered) {
    if (current_look == LOOK_DEFAULT) {
        *lit = *remembered = from_rgb(rgb);
        return;
    }
    if (current_look == LOOK_RED_GREEN || current_look == LOOK_BLUE_YELLOW) {
        *lit = *remembered = from_rgb(colour_blind_colour(rgb, creature_kind, item_kind));
        return;
    }
    unsigned slot = (rgb * 2654435761u + (unsigned)(creature_kind + 1) * 40503u) >> 24;
    auto &entry = color_cache[slot % COLOR_CACHE_SIZE];
    if (!entry.used || entry.rgb != rgb || entry.kind != creature_kind) {
        const struct lighting *light = &lightings[current_look];
        uint32_t own = rgb;
        const struct creature_look *look = creature_look_of(creature_kind);
        if (look && look->high_contrast) own = look->high_contrast;
        // A margin over each ratio, so that 8-bit rounding never falls below it.
        entry.lit = reach_contrast(from_rgb(own), {1.0f, 1.0f, 1.0f}, light->lit_contrast + 0.1f);
        entry.remembered = dim_to(entry.lit, light->remembered_contrast + 0.1f);
        entry.rgb = rgb;
        entry.kind = creature_kind;
        entry.used = true;
    }
    *lit = entry.lit;
    *remembered = entry.remembered;
}
