/*
 * Draws the right-hand strip in two passes: the text of the whole panel through one format string,
 * then a portrait over its blank upper rows. The hero's target, when there is one, decides both
 * the name and health shown and the picture; without one the current level supplies them. Portrait
 * textures are loaded at the first draw and kept in the two arrays for later frames. The caller
 * must have the glyph program and the atlas bound, since the text is drawn with whatever is bound.
 * On return the image program, the portrait and a white colour are left set, so text drawn
 * afterwards needs its own state again.
 */
#include "ui/side_panel.h"

#include <SDL2/SDL_opengl.h>
#include <stdio.h>

#include "core/paths.h"
#include "game/combat.h"
#include "game/entities.h"
#include "game/game_state.h"
#include "ui/gl_api.h"
#include "ui/layout.h"
#include "ui/palette.h"
#include "ui/render.h"

// Every level shows the moor for now; each has its own texture slot.
static const char *const level_portrait_files[LEVEL_COUNT] = {
    "data/p_ash_moor.png",
    "data/p_ash_moor.png",
    "data/p_ash_moor.png",
};

// A name may have 12 characters at most, the width of its field in panel_format: a longer one
// would push the right frame out. The leading blanks centre the short name, as the field pads on
// the right.
static const char *const level_names[LEVEL_COUNT] = {"  Ash Moors", "Sand Tunnels", "Defiled Tomb"};

GLuint level_portraits[LEVEL_COUNT];
GLuint creature_portraits[ENTITY_KIND_COUNT];
// Set after one pass even when a file gave no texture, so that a missing picture is not looked for
// again every frame.
static bool portraits_loaded = false;
char panel_banner[16];

enum { BANNER_ROW = 33 }; // the panel's rows from 0: the first blank row after DAM and one more

// 45 rows of 16 columns; the six conversions are place, target health, name, hp, max_hp, damage.
static const char panel_format[] = "\x0f--------------\x0f\n"
                                   "|              |\n" // 2
                                   "|              |\n"
                                   "|              |\n"
                                   "|              |\n"
                                   "|              |\n"
                                   "|              |\n"
                                   "|              |\n"
                                   "|              |\n"
                                   "|              |\n" // 10
                                   "|              |\n"
                                   "|              |\n"
                                   "|              |\n"
                                   "|              |\n"
                                   "|              |\n"
                                   "|              |\n"
                                   "|              |\n"
                                   "|              |\n" // 18
                                   "| %-12s |\n"
                                   "|              |\n"
                                   "| %-12s |\n" // 21
                                   "|              |\n"
                                   "|              |\n"
                                   "|              |\n"
                                   "|              |\n"
                                   "|              |\n"
                                   "| %-12s |\n" // 27
                                   "|              |\n"
                                   "| HP  %2d/%2d    |\n" // 29
                                   "|              |\n"
                                   "| DAM %2d       |\n" // 31
                                   "|              |\n"
                                   "|              |\n"
                                   "|              |\n"
                                   "|              |\n"
                                   "|              |\n"
                                   "|              |\n" // 37
                                   "| i) inventory |\n"
                                   "| ,) pickup    |\n"
                                   "| .) wait      |\n"
                                   "| d) drop      |\n"
                                   "| q) quit      |\n"
                                   "| ?) help      |\n"
                                   "|              |\n"
                                   "\x0f--------------\x0f\n";

// The filled panel is 747 characters; long names and wide numbers add at most a few dozen.
enum { PANEL_TEXT_SIZE = 1024, HEALTH_TEXT_SIZE = 24 };

// Loading binds each new texture; the atlas must stay bound for the panel's text.
static void load_portraits(void) {
    GLint atlas = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &atlas);
    for (int i = 0; i < LEVEL_COUNT; i++)
        level_portraits[i] = load_texture(data_path(level_portrait_files[i]), GL_RGBA, GL_LINEAR);
    // A kind without a portrait file keeps the 0 of static storage, which draw_side_panel reads as
    // "show the level instead".
    for (int kind = 0; kind < ENTITY_KIND_COUNT; kind++)
        if (const char *file = entity_kind_row(kind)->portrait)
            creature_portraits[kind] = load_texture(data_path(file), GL_RGBA, GL_LINEAR);
    portraits_loaded = true;
    glBindTexture(GL_TEXTURE_2D, (GLuint)atlas);
}

// The equipped value is an index into the inventory, and one outside it means bare hands.
// status_line in speech.cpp repeats this rule, so change both together or the damage drawn and the
// damage spoken will differ.
static int hero_damage(const struct game *g) {
    int slot = g->equipped[SLOT_WEAPON];
    if (slot < 0 || slot >= INVENTORY_SLOTS) return BARE_HAND_DAMAGE;
    return g->inventory[slot].damage;
}

void draw_side_panel(void) {
    // Before any text is queued, and with a GL context current: loading binds textures and then
    // puts the atlas back for the text below.
    if (!portraits_loaded) load_portraits();
    const struct game *g = game_state();
    const struct level *level = current_level();

    // An index outside the level's entities counts as no target. The null pointer then sends both
    // the text and the portrait to the level.
    const struct entity *target = nullptr;
    if (g->target >= 0 && g->target < level->entity_count) target = &level->entities[g->target];

    // Left empty without a target; its %-12s field still prints 12 blanks, so the row keeps its
    // width.
    char health[HEALTH_TEXT_SIZE] = "";
    const char *place = level_names[g->current_level];
    if (target) {
        place = target->name;
        // Health 7 gives "HP   7", which the panel pads from 6 characters to 12.
        snprintf(health, sizeof health, "HP  %2d", target->hp);
    }

    // The precision stops the read at the end of the array even if the name fills it without a
    // terminator.
    char name[sizeof g->player_name];
    snprintf(name, sizeof name, "%.*s", (int)sizeof name - 1, g->player_name);
    char text[PANEL_TEXT_SIZE];
    // The arguments follow the order of the conversions in panel_format. Widths there pad but do
    // not cut: 7 of 20 gives "| HP   7/20    |", exactly 16 columns, while a three-digit number
    // would move the frame.
    snprintf(text, sizeof text, panel_format, place, health, name, g->hp, g->max_hp,
             hero_damage(g));
    set_role_color(ROLE_PANEL_TEXT);
    draw_text(PANEL_X, 0, CELL_SIZE, text);
    if (panel_banner[0]) {
        set_role_color(ROLE_PANEL_TEXT);
        draw_text(PANEL_X + 2 * CELL_SIZE, BANNER_ROW * CELL_SIZE, CELL_SIZE, panel_banner);
    }

    // 0 stands for no picture: no target, a kind outside the table, or a kind whose texture is
    // missing all end at the level's portrait.
    GLuint portrait = 0;
    if (target && target->kind >= 0 && target->kind < ENTITY_KIND_COUNT)
        portrait = creature_portraits[target->kind];
    if (portrait == 0) portrait = level_portraits[g->current_level];

    // Quads are batched, so the text must go out before the program, texture and blending change;
    // otherwise it would be drawn as part of the picture.
    flush_quads(); // the text in the glyph program, unblended
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram_(image_program);
    glColor3f(1.0f, 1.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, portrait);
    draw_quad(PORTRAIT_X, PORTRAIT_Y, PORTRAIT_WIDTH, PORTRAIT_HEIGHT, 0.0f, 0.0f, 1.0f, 1.0f);
    // Sent while the portrait is still bound and blending is on; left in the batch, it would be
    // drawn with the state of whatever comes next.
    flush_quads();
    glDisable(GL_BLEND);
}
