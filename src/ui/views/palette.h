// The looks of the game as one table of colours: the default, a high-contrast one, and one for
// each kind of colour blindness (red-green: deuteranopia and protanopia; blue-yellow: tritanopia).
#pragma once

#include "ui/platform/picture.h"

#include <stdint.h>

enum look {
    LOOK_DEFAULT = 0,
    LOOK_HIGH_CONTRAST,
    LOOK_RED_GREEN,   // for deuteranopia and protanopia
    LOOK_BLUE_YELLOW, // for tritanopia
    LOOK_COUNT
};

// The look's name as the settings file and the log write it.
const char *look_name(enum look look);

// What the screens draw in a colour of the look.
enum palette_role {
    ROLE_LOG_TEXT = 0,
    ROLE_PANEL_TEXT,
    ROLE_BOX_TEXT,
    ROLE_HERO_MARKER,
    ROLE_MARKED_ROW, // the box row under the pointer or chosen with the pad
    ROLE_COUNT
};

struct rgb {
    float r, g, b;
};

// How the map lights what the hero sees and shows what is only remembered.
struct lighting {
    float darkening;    // how far the edge of the light dims a glyph (0: not at all)
    float desaturation; // how far the edge of the light greys it
    float lit_contrast; // least contrast of a lit glyph against the background; 0 keeps colours
    float remembered_contrast; // contrast of a remembered glyph; 0 lights it like the rest
};

extern enum look current_look;

struct rgb role_color(enum palette_role role);
void set_role_color(enum palette_role role); // glColor3f of the role in the current look
const struct lighting *look_lighting(void);
// The colours a square's glyph of colour `rgb` has in the current look before light, lit and
// remembered: creatures by their kind, items by theirs (-1 for neither); in the high-contrast
// look lifted towards white to the lit contrast, and remembered dimmed to the remembered
// contrast. The default look has one colour for both: the glyph's own; the colour-blind looks
// give creatures and items colours of their own and light them as the default look does.
void glyph_colors(uint32_t rgb, int creature_kind, int item_kind, struct rgb *lit,
                  struct rgb *remembered);

// Relative luminance and contrast ratio as the accessibility guidelines define them.
float relative_luminance(struct rgb c);
float contrast_ratio(struct rgb a, struct rgb b);
// The grey behind every glyph and around the picture (the platform's BACKGROUND_GREY).
inline constexpr struct rgb background_rgb = {BACKGROUND_GREY, BACKGROUND_GREY, BACKGROUND_GREY};
