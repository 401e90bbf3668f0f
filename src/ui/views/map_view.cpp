/*
 * Draws the level as a grid centred on the hero and turns a picture point back into a level cell.
 * For each seen cell, square_look picks the glyph and its raw colour, glyph_colors gives a lit and
 * a remembered version, and then flash, greying and darkening are applied in that order before
 * drawing. Shake offsets and flash strength are worked out once from `now`, so a whole frame moves
 * and brightens together. map_cell_at must keep the same centring arithmetic as draw_map_at.
 */
#include "ui/views/map_view.h"

#include <SDL2/SDL_opengl.h>
#include <math.h>

#include "game/entities.h"
#include "game/game_state.h"
#include "ui/views/effects.h"
#include "ui/views/layout.h"
#include "ui/views/palette.h"
#include "ui/views/render.h"

static const float SHAKE_AMPLITUDE = 8.0f;
static const float SHAKE_FADE_MS = 250.0f;
static const float PI = 3.14159265358979f;
static const unsigned char HERO_GLYPH = 64;

// What a seen square shows: its occupant, else its first item, else its terrain; `kind` is
// the occupant's kind, -1 for the rest, and `item_kind` the item's, -1 for the rest. Beyond the
// sight radius only terrain is remembered, and the occupants of kinds that are remembered.
static void square_look(const struct level *level, const struct cell *c, bool in_light,
                        unsigned char *glyph, uint32_t *color, int *kind, int *item_kind) {
    *glyph = c->glyph;
    *color = c->color;
    *kind = -1;
    *item_kind = -1;
    if (c->entity >= 0 && c->entity < level->entity_count) {
        const struct entity *e = &level->entities[c->entity];
        const struct entity_row *row = entity_kind_row(e->kind);
        // A kind without a row counts as not remembered, so out of the light its square shows bare
        // terrain.
        if (in_light || (row && row->remembered)) {
            *glyph = e->glyph;
            *color = e->color;
            *kind = e->kind;
        }
    } else if (c->item_count > 0 && in_light) {
        *glyph = c->items[0].glyph;
        *color = c->items[0].color;
        *item_kind = c->items[0].kind;
    }
}

void draw_map_at(int x0, int y0, int cell_size, int columns, int rows, uint32_t now) {
    const struct game *g = game_state();
    const struct level *level = current_level();
    const struct lighting *light = look_lighting();

    float sx = 0.0f, sy = 0.0f;
    if (shake_until > now) {
        // The shake fades over its last 250 ms: with 125 ms left a is 0.5, a swing of 4 pixels.
        // The floor of 0.1 keeps 0.8 pixel until it stops.
        float a = (float)(shake_until - now) / SHAKE_FADE_MS;
        if (a < 0.1f) a = 0.1f;
        if (a > 1.0f) a = 1.0f;
        sx = SHAKE_AMPLITUDE * a * cosf(2.0f * PI * (float)(now % 71) / 70.0f);
        sy = SHAKE_AMPLITUDE * a * sinf(2.0f * PI * (float)(now % 151) / 150.0f);
    }
    float f = 0.0f;
    // Half a sine wave: no flash at either end, full white midway.
    if (flash_until > now) f = sinf(PI * (float)(flash_until - now) / (float)FLASH_LENGTH_MS);

    float r = (float)g->sight_radius;
    float r2 = r * r;
    int mx0 = g->player_x - columns / 2;
    int my0 = g->player_y - rows / 2;

    for (int j = 0; j < rows; j++) {
        int my = my0 + j;
        if (my < 0 || my >= level->height) continue;
        for (int i = 0; i < columns; i++) {
            int mx = mx0 + i;
            if (mx < 0 || mx >= level->width) continue;
            const struct cell *c = cell_at(level, mx, my);
            if (!(c->flags & CELL_SEEN)) continue;

            float dx = (float)(mx - g->player_x), dy = (float)(my - g->player_y);
            float d2 = dx * dx + dy * dy;
            unsigned char glyph;
            uint32_t color;
            int kind, item_kind;
            square_look(level, c, d2 <= r2, &glyph, &color, &kind, &item_kind);

            struct rgb lit, remembered;
            glyph_colors(color, kind, item_kind, &lit, &remembered);
            struct rgb own = d2 <= r2 ? lit : remembered;
            float ch[3] = {own.r, own.g, own.b};
            if (f > 0.0f)
                for (float &v : ch)
                    v = v + f * (1.0f - v);
            // A radius of 0 lights only the hero's own square.
            float u = r2 > 0.0f ? d2 / r2 : (d2 > 0.0f ? 1.0f : 0.0f);
            // Squares past the radius get the same light as its edge.
            if (u > 1.0f) u = 1.0f;
            // u is already a squared ratio, so light falls off late: at half the radius u is 0.25
            // and w about 0.016, at the edge 1.
            float w = u * u * u;
            float s = w > light->desaturation ? light->desaturation : w;
            float k = 1.0f - light->darkening * w;
            float avg = (ch[0] + ch[1] + ch[2]) / 3.0f;
            for (float &v : ch)
                v = (v + (avg - v) * s) * k;

            // draw_glyph takes GL's current colour, so this must come first.
            glColor3f(ch[0], ch[1], ch[2]);
            draw_glyph((int)((float)x0 + sx + (float)(i * cell_size)),
                       (int)((float)y0 + sy + (float)(j * cell_size)), cell_size, glyph);
        }
    }

    // Drawn last, to lie over the centre square's glyph, untouched by light or flash.
    set_role_color(ROLE_HERO_MARKER);
    draw_glyph((int)((float)x0 + sx + (float)((columns / 2) * cell_size)),
               (int)((float)y0 + sy + (float)((rows / 2) * cell_size)), cell_size, HERO_GLYPH);
}

bool map_cell_at(int px, int py, int *x, int *y) {
    // Tested before dividing, as -5 / 16 truncates to 0 and would pass for the first column.
    if (px < MAP_VIEW_X || py < MAP_VIEW_Y) return false;
    const int i = (px - MAP_VIEW_X) / CELL_SIZE, j = (py - MAP_VIEW_Y) / CELL_SIZE;
    if (i >= MAP_VIEW_COLUMNS || j >= MAP_VIEW_ROWS) return false;
    const struct game *g = game_state();
    *x = g->player_x - MAP_VIEW_COLUMNS / 2 + i;
    *y = g->player_y - MAP_VIEW_ROWS / 2 + j;
    // Off the level, x and y are still written; outside the view they are not.
    return on_map(current_level(), *x, *y);
}
