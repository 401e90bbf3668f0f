/*
 * Fills the strip with a text frame of place or target, the hero's numbers and the key labels,
 * then an optional banner, then a portrait. load_portraits must run first: it decodes the picture
 * files and, where offscreen drawing works, replaces them with textures already scaled and
 * blended, listed in shown_textures. On each call draw_side_panel looks its portrait up in that
 * list to choose between a plain 1:1 quad and the filtered, blended one. The key labels go through
 * panel_key_label, which picks the play or the replay table by panel_shows_replay_keys.
 */
#include "ui/views/side_panel.h"

#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_opengl.h>
#include <stdio.h>
#include <string.h>

#include "core/paths.h"
#include "game/combat.h"
#include "game/entities.h"
#include "game/game_state.h"
#include "ui/platform/gl_api.h"
#include "ui/views/creature_looks.h"
#include "ui/views/layout.h"
#include "ui/views/palette.h"
#include "ui/views/render.h"

// Each level's own picture; a level whose file is missing shows the moor's.
static const char *const level_portrait_files[LEVEL_COUNT] = {
    "data/p_ash_moor.png",
    "data/p_sand_tunnels.png",
    "data/p_tomb.png",
};

// key           mod        label, as the panel shows it from its second column
const struct panel_key panel_keys[PANEL_KEY_ROWS] = {
    {SDLK_i,      KMOD_NONE, "i) inventory"},
    {SDLK_COMMA,  KMOD_NONE, ",) pickup"   },
    {SDLK_PERIOD, KMOD_NONE, ".) wait"     },
    {SDLK_d,      KMOD_NONE, "d) drop"     },
    {SDLK_q,      KMOD_NONE, "q) quit"     },
    {SDLK_F1,     KMOD_NONE, "?) help"     },
};

// key           mod        label
const struct panel_key replay_panel_keys[PANEL_KEY_ROWS] = {
    {SDLK_SPACE,  KMOD_NONE, "Spc) pause" },
    {SDLK_PLUS,   KMOD_NONE, "+) faster"  },
    {SDLK_MINUS,  KMOD_NONE, "-) slower"  },
    {SDLK_PERIOD, KMOD_NONE, ".) step"    },
    {SDLK_HOME,   KMOD_NONE, "Home) again"},
    {SDLK_ESCAPE, KMOD_NONE, "Esc) end"   },
};
// Starts false, so the play keys are shown until other code sets it.
bool panel_shows_replay_keys;

// The key of each row's label, named by its action's first key once the player rebinds it.
enum { PANEL_LABEL_SIZE = PANEL_COLUMNS - 3 };
enum { LABEL_STYLE = SHORTEST_KEYS | SHORT_KEY_NAMES };
// words    actions          mode            style
static const struct key_words panel_key_words[PANEL_KEY_ROWS] = {
    {"i", "inventory", UI_PLAY, LABEL_STYLE},
    {",", "pick_up",   UI_PLAY, LABEL_STYLE},
    {".", "wait",      UI_PLAY, LABEL_STYLE},
    {"d", "drop",      UI_PLAY, LABEL_STYLE},
    {"q", "quit",      UI_PLAY, LABEL_STYLE},
    {"?", "help",      UI_PLAY, LABEL_STYLE},
};
// The rows must keep the order of replay_panel_keys: the texts below pair label, words and buffer
// by index alone.
static const struct key_words replay_panel_key_words[PANEL_KEY_ROWS] = {
    {"Spc",  "replay_pause",   KEYS_OF_REPLAY, LABEL_STYLE},
    {"+",    "replay_faster",  KEYS_OF_REPLAY, LABEL_STYLE},
    {"-",    "replay_slower",  KEYS_OF_REPLAY, LABEL_STYLE},
    {".",    "replay_step",    KEYS_OF_REPLAY, LABEL_STYLE},
    {"Home", "replay_restart", KEYS_OF_REPLAY, LABEL_STYLE},
    {"Esc",  "replay_end",     KEYS_OF_REPLAY, LABEL_STYLE},
};
// The first index is 0 for the play rows and 1 for the replay rows. Each buffer holds 12 letters
// and the terminator, 16 columns less the two borders and the blank beside each.
static char panel_labels[2][PANEL_KEY_ROWS][PANEL_LABEL_SIZE];

// The labels as written, their words, and their rows' labels as bound.
const struct keyed_text panel_key_texts[PANEL_KEY_ROWS] = {
    {panel_keys[0].label, &panel_key_words[0], 1, FIT_LEFT, PANEL_COLUMNS - 4, panel_labels[0][0],
     PANEL_LABEL_SIZE},
    {panel_keys[1].label, &panel_key_words[1], 1, FIT_LEFT, PANEL_COLUMNS - 4, panel_labels[0][1],
     PANEL_LABEL_SIZE},
    {panel_keys[2].label, &panel_key_words[2], 1, FIT_LEFT, PANEL_COLUMNS - 4, panel_labels[0][2],
     PANEL_LABEL_SIZE},
    {panel_keys[3].label, &panel_key_words[3], 1, FIT_LEFT, PANEL_COLUMNS - 4, panel_labels[0][3],
     PANEL_LABEL_SIZE},
    {panel_keys[4].label, &panel_key_words[4], 1, FIT_LEFT, PANEL_COLUMNS - 4, panel_labels[0][4],
     PANEL_LABEL_SIZE},
    {panel_keys[5].label, &panel_key_words[5], 1, FIT_LEFT, PANEL_COLUMNS - 4, panel_labels[0][5],
     PANEL_LABEL_SIZE},
};
const struct keyed_text replay_panel_key_texts[PANEL_KEY_ROWS] = {
    {replay_panel_keys[0].label, &replay_panel_key_words[0], 1, FIT_LEFT, PANEL_COLUMNS - 4,
     panel_labels[1][0], PANEL_LABEL_SIZE},
    {replay_panel_keys[1].label, &replay_panel_key_words[1], 1, FIT_LEFT, PANEL_COLUMNS - 4,
     panel_labels[1][1], PANEL_LABEL_SIZE},
    {replay_panel_keys[2].label, &replay_panel_key_words[2], 1, FIT_LEFT, PANEL_COLUMNS - 4,
     panel_labels[1][2], PANEL_LABEL_SIZE},
    {replay_panel_keys[3].label, &replay_panel_key_words[3], 1, FIT_LEFT, PANEL_COLUMNS - 4,
     panel_labels[1][3], PANEL_LABEL_SIZE},
    {replay_panel_keys[4].label, &replay_panel_key_words[4], 1, FIT_LEFT, PANEL_COLUMNS - 4,
     panel_labels[1][4], PANEL_LABEL_SIZE},
    {replay_panel_keys[5].label, &replay_panel_key_words[5], 1, FIT_LEFT, PANEL_COLUMNS - 4,
     panel_labels[1][5], PANEL_LABEL_SIZE},
};
// With more rows than initialisers the tables above would still compile, their last entries filled
// with null labels and words, so a new row count has to stop the build here.
static_assert(PANEL_KEY_ROWS == 6, "a text for every row");

// The table is chosen anew on each call, so a change of panel_shows_replay_keys shows in the next
// frame without any reloading.
const char *panel_key_label(int row) {
    if (row < 0 || row >= PANEL_KEY_ROWS) return "";
    return shown_text(panel_shows_replay_keys ? &replay_panel_key_texts[row]
                                              : &panel_key_texts[row]);
}

// Slots that name the same file hold the same texture, so one slot's texture cannot be deleted or
// replaced on its own.
GLuint level_portraits[LEVEL_COUNT];
GLuint creature_portraits[ENTITY_KIND_COUNT];
char panel_banner[PANEL_BANNER_SIZE];

enum { BANNER_ROW = 33 }; // the panel's rows from 0: the first blank row after DAM and one more

// 45 rows of 16 columns; the seven conversions are place, target health, name, hp, max_hp,
// damage and the key rows.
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
                                   "%s"                 // the key rows, 38 to 43
                                   "|              |\n"
                                   "\x0f--------------\x0f\n";

// The filled panel is 747 characters; long names and wide numbers add at most a few dozen.
enum { PANEL_TEXT_SIZE = 1024, HEALTH_TEXT_SIZE = 24 };

// One entry per slot, the number needed when no two slots share a file.
enum { PORTRAIT_FILES_MAX = LEVEL_COUNT + ENTITY_KIND_COUNT };
static bool portraits_as_shown; // the slots hold portrait_as_shown's textures, these:
static GLuint shown_textures[PORTRAIT_FILES_MAX];
static int shown_count;

// The list stays empty when load_portraits fell back to the file textures, so each portrait then
// takes the blended path.
static bool drawn_as_shown(GLuint texture) {
    for (int k = 0; k < shown_count; k++)
        if (shown_textures[k] == texture) return true;
    return false;
}

// Today's way of drawing a portrait: its file's texture filtered up to the rectangle, blended
// over what is under it.
static void draw_portrait_from_file(GLuint texture) {
    // Quads still waiting were given for the earlier program, texture and unblended state, so they
    // must go out before any of these change.
    flush_quads();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram_(image_program);
    // A quad takes the colour current when it is given, and the panel's text colour may still be
    // set.
    glColor3f(1.0f, 1.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, texture);
    draw_quad(PORTRAIT_X, PORTRAIT_Y, PORTRAIT_WIDTH, PORTRAIT_HEIGHT, 0.0f, 0.0f, 1.0f, 1.0f);
    // In an open batch the quad would otherwise wait past the next line and be drawn without
    // blending.
    flush_quads();
    // Only blending is put back: image_program, white and the portrait's texture stay current for
    // the caller.
    glDisable(GL_BLEND);
}

// The portrait as the panel shows it (filtered up and blended over the panel's grey), drawn
// offscreen onto a canvas of the rectangle's size and kept in a texture: drawn
// 1:1 and sampled nearest it gives the same pixels, and at any whole scale of the window each
// of them becomes a square. 0 when the driver cannot draw offscreen.
static GLuint portrait_as_shown(GLuint file_texture) {
    // The drawing below changes the framebuffer, viewport and scissor test, so their present
    // values are kept and put back at the end.
    GLint old_framebuffer = 0, viewport[4];
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &old_framebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const bool scissor = glIsEnabled(GL_SCISSOR_TEST);
    GLuint canvas = 0, framebuffer = 0, shown = 0;
    glGenTextures(1, &canvas);
    glBindTexture(GL_TEXTURE_2D, canvas);
    // The canvas gets no filter settings because it is never sampled, only drawn into and copied
    // from. Its contents are undefined until the clear.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, PORTRAIT_WIDTH, PORTRAIT_HEIGHT, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers_(1, &framebuffer);
    glBindFramebuffer_(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D_(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, canvas, 0);
    if (glCheckFramebufferStatus_(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        // A scissor box would clip both the clear and the quad. The viewport's shift is counted
        // from the bottom, as GL's y runs upwards: in a window 600 high, a rectangle 200 high at y
        // 40 has its bottom edge at 360, so the shift is -360.
        glDisable(GL_SCISSOR_TEST);
        // The picture's viewport moved so that the rectangle falls on the canvas.
        glViewport(-PORTRAIT_X, -(WINDOW_HEIGHT - PORTRAIT_Y - PORTRAIT_HEIGHT), WINDOW_WIDTH,
                   WINDOW_HEIGHT);
        // The portrait's transparent parts must blend with the same grey the panel has behind
        // them, since the kept texture is later drawn without blending.
        glClearColor(BACKGROUND_GREY, BACKGROUND_GREY, BACKGROUND_GREY, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        draw_portrait_from_file(file_texture);
        glGenTextures(1, &shown);
        glBindTexture(GL_TEXTURE_2D, shown);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE); // WebGL 1 asks it
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // This copies from the framebuffer bound now, so it must come before the old one is bound
        // again. The copy's first row is the picture's bottom row, which is why draw_side_panel
        // swaps the t coordinates for it.
        glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, PORTRAIT_WIDTH, PORTRAIT_HEIGHT, 0);
    }
    // The clean-up also runs when the framebuffer was incomplete; shown is then still 0, which
    // tells load_portraits to fall back.
    glBindFramebuffer_(GL_FRAMEBUFFER, (GLuint)old_framebuffer);
    glDeleteFramebuffers_(1, &framebuffer);
    glDeleteTextures(1, &canvas);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    return shown;
}

// Each file is decoded once: the slots that show the same file share its texture. Loading
// binds each new texture; the atlas must stay bound for the panel's text.
void load_portraits(void) {
    GLint atlas = 0, program = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &atlas);
    // Drawing the portraits offscreen switches to image_program, so the program is restored at the
    // end along with the atlas.
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    const char *files[PORTRAIT_FILES_MAX];
    GLuint file_textures[PORTRAIT_FILES_MAX], shown[PORTRAIT_FILES_MAX];
    // files, file_textures and shown are parallel arrays with one entry per distinct file, and
    // count is their common length.
    int count = 0;
    const char *slot_files[PORTRAIT_FILES_MAX];
    for (int i = 0; i < LEVEL_COUNT; i++)
        slot_files[i] = level_portrait_files[i];
    // Slots run through the levels first and then the creature kinds: with three levels, kind 0 is
    // slot 3.
    for (int kind = 0; kind < ENTITY_KIND_COUNT; kind++)
        slot_files[LEVEL_COUNT + kind] = creature_look_of(kind)->portrait;
    int file_of_slot[PORTRAIT_FILES_MAX];
    for (int s = 0; s < PORTRAIT_FILES_MAX; s++) {
        file_of_slot[s] = -1;
        // A slot without a file keeps -1 and ends up with texture 0.
        if (!slot_files[s]) continue;
        int k = 0;
        // Paths are compared by content. Slots naming A, B, A give count 2 and file_of_slot 0, 1,
        // 0.
        while (k < count && strcmp(files[k], slot_files[s]) != 0)
            k++;
        if (k == count) {
            files[count] = slot_files[s];
            // A file that cannot be read is entered too, with texture 0, so other slots naming it
            // do not try it again.
            file_textures[count] = load_texture(data_path(slot_files[s]), GL_RGBA, GL_LINEAR);
            count++;
        }
        file_of_slot[s] = k;
    }
    portraits_as_shown = have_framebuffer_functions;
    for (int k = 0; k < count; k++) {
        // After one failure the remaining files are not tried, because the outcome is the same
        // kind of texture for all of them.
        shown[k] = portraits_as_shown && file_textures[k] ? portrait_as_shown(file_textures[k]) : 0;
        // Only a loaded file that could not be drawn offscreen causes the fallback; a file that
        // did not load has texture 0 either way.
        if (file_textures[k] && !shown[k]) portraits_as_shown = false;
    }
    // One whole set is kept and the other deleted. If the third file fails offscreen, the two
    // finished copies are dropped and all the file textures stay.
    GLuint *const kept = portraits_as_shown ? shown : file_textures;
    GLuint *const dropped = portraits_as_shown ? file_textures : shown;
    for (int k = 0; k < count; k++)
        if (dropped[k]) glDeleteTextures(1, &dropped[k]);
    shown_count = 0;
    for (int k = 0; portraits_as_shown && k < count; k++)
        shown_textures[shown_count++] = shown[k];
    for (int s = 0; s < PORTRAIT_FILES_MAX; s++) {
        // Undoes the slot numbering above: slots from LEVEL_COUNT on belong to the creature kinds.
        GLuint *slot = s < LEVEL_COUNT ? &level_portraits[s] : &creature_portraits[s - LEVEL_COUNT];
        *slot = file_of_slot[s] < 0 ? 0 : kept[file_of_slot[s]];
    }
    glUseProgram_((GLuint)program);
    glBindTexture(GL_TEXTURE_2D, (GLuint)atlas);
}

// equipped holds an index into the inventory, where 0 is a real item (a new game wears its dagger
// from there). An index outside the inventory means bare hands.
static int hero_damage(const struct game *g) {
    int slot = g->equipped[SLOT_WEAPON];
    if (slot < 0 || slot >= INVENTORY_SLOTS) return BARE_HAND_DAMAGE;
    return g->inventory[slot].damage;
}

// Expects the glyph program and the atlas to be current, as the text is drawn without binding
// them, and returns with image_program and the portrait's texture bound instead.
void draw_side_panel(void) {
    const struct game *g = game_state();
    const struct level *level = current_level();

    const struct entity *target = nullptr;
    // An index outside the level's entities, such as the -1 of a new game, counts as no target.
    if (g->target >= 0 && g->target < level->entity_count) target = &level->entities[g->target];

    char health[HEALTH_TEXT_SIZE] = "";
    char place_text[PANEL_NAME_COLUMNS + 1];
    const char *level_name = level_rows[g->current_level].name;
    // The + 1 puts an odd blank on the left: 7 letters give (12 - 7 + 1) / 2 = 3 blanks before and
    // 2 after. A name of 15 letters gives -1, which is raised to 0 because printf takes a negative
    // width as left-justified padding. The buffer then cuts the name to 12 letters.
    const int margin = (PANEL_NAME_COLUMNS - (int)strlen(level_name) + 1) / 2; // centred
    snprintf(place_text, sizeof place_text, "%*s%s", margin > 0 ? margin : 0, "", level_name);
    const char *place = place_text;
    // A target's name takes the place's row and its health the row below; without one, health
    // stays empty and its field prints as blanks.
    if (target) {
        place = target->name;
        snprintf(health, sizeof health, "HP  %2d", target->hp);
    }

    char name[sizeof g->player_name];
    // The precision stops the read inside player_name even if it has no terminator.
    snprintf(name, sizeof name, "%.*s", (int)sizeof name - 1, g->player_name);
    // Each row takes 17 characters, 16 columns and the line break, so six rows and the terminator
    // need 103.
    char keys[PANEL_KEY_ROWS * (PANEL_COLUMNS + 1) + 1] = "";
    for (int k = 0; k < PANEL_KEY_ROWS; k++) {
        // Each row is appended at the present end of the text. The label's width and precision are
        // both 12, so a short label is padded and a long one cut, keeping the right border in its
        // column.
        const size_t used = strlen(keys);
        snprintf(keys + used, sizeof keys - used, "| %-*.*s |\n", PANEL_COLUMNS - 4,
                 PANEL_COLUMNS - 4, panel_key_label(k));
    }
    char text[PANEL_TEXT_SIZE];
    snprintf(text, sizeof text, panel_format, place, health, name, g->hp, g->max_hp, hero_damage(g),
             keys);
    set_role_color(ROLE_PANEL_TEXT);
    draw_text(PANEL_X, 0, CELL_SIZE, text);
    // The banner must follow the panel's text, whose opaque blanks would otherwise cover it. Four
    // lines from row 33 end at row 36, just above the first key row, 37.
    if (panel_banner[0]) {
        set_role_color(ROLE_PANEL_TEXT);
        draw_text(PANEL_X + 2 * CELL_SIZE, BANNER_ROW * CELL_SIZE, CELL_SIZE, panel_banner);
    }

    GLuint portrait = 0;
    // The kind is checked before it is used as an index. A kind without a portrait gives 0 and
    // falls through to the level's picture.
    if (target && target->kind >= 0 && target->kind < ENTITY_KIND_COUNT)
        portrait = creature_portraits[target->kind];
    if (portrait == 0) portrait = level_portraits[g->current_level];
    if (portrait == 0) portrait = level_portraits[0]; // the moor, where a level's is missing

    flush_quads(); // the text in the glyph program, unblended
    if (!drawn_as_shown(portrait)) {
        draw_portrait_from_file(portrait);
        return;
    }
    glUseProgram_(image_program);
    glColor3f(1.0f, 1.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, portrait);
    // t runs from 1 at the top to 0 at the bottom, as the texture was copied from a framebuffer
    // whose first row is the lowest.
    draw_quad(PORTRAIT_X, PORTRAIT_Y, PORTRAIT_WIDTH, PORTRAIT_HEIGHT, 0.0f, 1.0f, 1.0f, 0.0f);
    // Drawn now, while the portrait's texture is still bound, in case a batch is open.
    flush_quads();
}
