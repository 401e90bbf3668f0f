/*
 * Draws the box or notice that ui_mode calls for, as fixed-width text laid out in cells of
 * CELL_SIZE. draw_boxes is the only entry: it sets the colour, program and texture, then picks one
 * drawer by mode. Fixed notices go straight to draw_text, while the other boxes are first filled
 * into a local buffer from the game state, the item and story modules or the failed save's
 * question. The frames are part of the strings, so each filled row must come out exactly as wide
 * as its box's top edge. Nothing is kept here between calls, and each box is built anew every time
 * it is drawn.
 */
#include "ui/boxes.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include "game/entities.h"
#include "game/game_state.h"
#include "game/items.h"
#include "game/story.h"
#include "ui/gl_api.h"
#include "ui/history_box.h"
#include "ui/layout.h"
#include "ui/palette.h"
#include "ui/render.h"

static const char quit_text[] = "Quit [y/n]?";

// The name row is 34 columns wide like the edges as long as the name takes at most 12; a longer
// one would push the right edge out.
static const char name_box_format[] = "+------- Curse of Ash Moors -----+\n"
                                      "|                                |\n"
                                      "| Enter your name: %-12s  |\n"
                                      "|                                |\n"
                                      "+--------------------------------+\n";

static const char pickup_top[] = "+----------- Pickup Item -----------+\n"
                                 "|                                   |\n";
// Both row formats come to 37 columns, the width of the top edge, for a one-digit number, a name
// of up to 23 characters and a value of up to two digits. Change them together, since one box can
// mix both kinds.
static const char pickup_weapon_row[] = "| %d) %-23s DAM %2d |\n";
static const char pickup_body_row[] = "| %d) %-23s HP  %2d |\n";
static const char pickup_bottom[] = "|                                   |\n"
                                    "+-----------------------------------+\n";

static const char drop_top[] = "+---------------------- Drop Item ----------------------+\n"
                               "|                                                       |\n";
static const char use_top[] = "+----------------------- Use Item ----------------------+\n"
                              "|                                                       |\n";
static const char list_bottom[] = "|                                                       |\n"
                                  "+-------------------------------------------------------+\n";

static const char boss_notice[] = "+--------------------------------------+\n"
                                  "|                                      |\n"
                                  "|   Baphomet is dead but its spirit    |\n"
                                  "|   still resides within its heart.    |\n"
                                  "|  You must now bring the heart back   |\n"
                                  "| to the surface and destroy it on the |\n"
                                  "|           altar of Sol.              |\n"
                                  "|                                      |\n"
                                  "+--------------------------------------+";

static const char victory_notice[] = "+-------- Congratulations! ---------+\n"
                                     "|                                   |\n"
                                     "| You have vanquished the evil and  |\n"
                                     "|  lifted the curse of Ash Moors!   |\n"
                                     "|                                   |\n"
                                     "|    Your quest is now complete.    |\n"
                                     "|                                   |\n"
                                     "+-----------------------------------+";

// draw_death_story continues right under this notice, so its 13 rows must agree with NOTICE_ROWS
// and its 31 inner columns with NOTICE_INNER. A row added here without raising NOTICE_ROWS would
// be drawn over by the story.
static const char game_over_notice[] = "+---------- Game over ----------+\n"
                                       "|                               |\n"
                                       "|       Please try again!       |\n"
                                       "|                               |\n"
                                       "|  Remember that you can regain |\n"
                                       "|   your health by picking up   |\n"
                                       "|  health globes and using them |\n"
                                       "|  from the inventory menu (i), |\n"
                                       "|   or by waiting a little (.). |\n"
                                       "|                               |\n"
                                       "|   The game will now restart.  |\n"
                                       "|                               |\n"
                                       "+-------------------------------+";

// The help box; glyph 10, the healing orb, is the newline code and is drawn apart. The two
// conversions are the creatures' letters, as creature_letters wraps them.
static const char help_box_format[] =
    "+------------------------------- Help ------------------------------+\n"
    "|                                                                   |\n"
    "| In play                                                           |\n"
    "|   h j k l, arrows, keypad 2 4 6 8   step left, down, up, right    |\n"
    "|   keypad 1 3 7 9                    step diagonally               |\n"
    "|   walk into a creature              attack it                     |\n"
    "|   . or keypad 5                     wait a turn                   |\n"
    "|   < or >                            take the stairs up or down    |\n"
    "|   x                                 look at the map; Return goes  |\n"
    "|   t< or t>                          travel to a staircase         |\n"
    "|   o                                 explore; any key stops a walk |\n"
    "|   ,                                 pick up what lies here        |\n"
    "|   d                                 drop                          |\n"
    "|   i                                 use, wear or take off an item |\n"
    "|   q or Escape                       quit                          |\n"
    "|   ? or F1                           this help                     |\n"
    "|   m or Ctrl+P                       the message history           |\n"
    "|   F2                                high contrast on or off       |\n"
    "|   F11 or Alt+Enter                  fullscreen on or off          |\n"
    "|                                                                   |\n"
    "| In the boxes                                                      |\n"
    "|   1 to 8                            take the numbered line        |\n"
    "|   Escape                            close the box                 |\n"
    "|   Return                            close a notice                |\n"
    "|                                                                   |\n"
    "| On the map                                                        |\n"
    "|   @  you             <  >  stairs up, down     \x0f  altar of Sol    |\n"
    "|   /  weapons         \xcf  armour                 healing orb        |\n"
    "|   \x03  the heart       \xbd  treasury chest                            |\n"
    "|   letters  creatures: %-43s |\n"
    "|            %-54s |\n"
    "|                                                                   |\n"
    "| The goal                                                          |\n"
    "|   Slay Baphomet deep in the Defiled Tomb, then carry his heart    |\n"
    "|   back to the surface and destroy it on the altar of Sol.         |\n"
    "|                                                                   |\n"
    "|            Escape, Return, ? or F1 closes this help.              |\n"
    "+-------------------------------------------------------------------+\n";
enum {
    // Column and row are counted from 0 at the box's top left corner. Row 27 is the line with
    // weapons and armour, and column 46 leaves two blanks before "healing orb" at column 49.
    // Adding or removing a help line above it means changing HELP_ORB_ROW too.
    HELP_ORB_COLUMN = 46,
    HELP_ORB_ROW = 27,
    // These two must equal the widths in help_box_format, %-43s and %-54s. creature_letters fills
    // up to them, and draw_help_box sizes its buffers from them.
    HELP_LETTERS_FIRST = 43,  // columns of the first row of creature letters
    HELP_LETTERS_SECOND = 54, // and of the row under it
    HELP_TEXT_SIZE = 3072,    // the filled box is 38 rows of 70 bytes
};

// Where each box stands, in pixels.
enum {
    // QUIT_Y is also the row around which the longer failed-save question is centred.
    QUIT_X = 432,
    QUIT_Y = 360,
    NAME_X = 288,
    NAME_Y = 344,
    PICKUP_X = 288,
    PICKUP_Y = 296,
    LIST_X = 64,
    LIST_Y = 280,
    // Shared by the three notices and the death story, which hangs below the game-over one; moving
    // it moves them all.
    NOTICE_X = 256,
    NOTICE_Y = 280,
    HELP_X = 80,
    HELP_Y = 80,
};

// Wide enough for six 26-character names with any number, or eight inventory rows.
enum { BOX_TEXT_SIZE = 1024 };

// The failed save's question, wrapped at blanks to rows within the map view's 64 columns; when
// it takes more than one row, the question itself starts a row of its own.
enum { FAILED_SAVE_X = CELL_SIZE, FAILED_SAVE_COLUMNS = 62, FAILED_SAVE_TEXT_SIZE = 4600 };

// Wraps the question by copying it row by row into `text`, each row closed by a newline, and then
// draws it in one call. draw_boxes calls this only when the question is not empty.
static void draw_failed_save_question(void) {
    // A newline mostly takes the place of the blank a row was broken at, and only a cut word adds
    // a byte. The extra 4600 / 62 = 74 bytes allow for one such newline per full row.
    char text[FAILED_SAVE_TEXT_SIZE + FAILED_SAVE_TEXT_SIZE / FAILED_SAVE_COLUMNS + 1];
    size_t used = 0;
    int rows = 0;
    const char *failed_save_text = failed_save_question();
    const char *at = failed_save_text;
    // The double blank marks where the question begins. A text that fits one row is not split
    // there and keeps its two blanks.
    const char *question = strstr(failed_save_text, "  "); // before "Quit anyway [y/n]?"
    if (strlen(failed_save_text) <= FAILED_SAVE_COLUMNS) question = nullptr;
    // Goes on only while a full row of 62, its newline and the final terminator still fit; a text
    // too long for the buffer loses its end.
    while (*at && used + FAILED_SAVE_COLUMNS + 2 < sizeof text) {
        // Up to the double blank, only the part before it counts as the rest of the text, so a row
        // can end there early. Once `at` has passed it, the rest runs to the end of the string.
        size_t n = question && at < question ? (size_t)(question - at) : strlen(at);
        if (n > FAILED_SAVE_COLUMNS) {
            n = FAILED_SAVE_COLUMNS;
            // Starts at at[62], the character just after a full row, so that words filling exactly
            // 62 columns stay together. Otherwise it steps back to the last blank that fits.
            while (n > 0 && at[n] != ' ')
                n--;
            if (n == 0) n = FAILED_SAVE_COLUMNS; // one long word: cut it
        }
        memcpy(text + used, at, n);
        used += n;
        text[used++] = '\n';
        rows++;
        at += n;
        // Drops the blanks at the break, so that the next row starts with a word. This also
        // carries `at` past the double blank to the question itself.
        while (*at == ' ')
            at++;
    }
    text[used] = '\0';
    // Moves up half the rows to stay centred on QUIT_Y: one row is not moved (1 / 2 is 0), and
    // five rows start two cells higher.
    draw_text(FAILED_SAVE_X, QUIT_Y - CELL_SIZE * (rows / 2), CELL_SIZE, text);
}

// The death's story under the game-over notice: what killed the hero, where, after how long,
// with how many kills, each row centred in the notice's width and closed by its bottom edge.
enum {
    NOTICE_ROWS = 13,      // the game-over notice's own rows
    NOTICE_INNER = 31,     // the columns between its edges
    DEATH_ROW_TEXT = 29,   // the longest text of a row, a blank kept at each side
    DEATH_TEXT_SIZE = 512, // the rows below the notice
};
static const char death_blank_row[] = "|                               |\n";
static const char death_bottom[] = "+-------------------------------+";

// Appends one centred row to `text`, which must already hold a terminated string. Text beyond 29
// characters is cut, so a blank remains at each side. An odd blank goes to the right: "after 1
// turn" has 12 characters, so left is (31 - 12) / 2 = 9 and the right gets 31 - 12 - 9 = 10.
static void put_death_row(char *text, size_t size, const char *row) {
    const int n = (int)strnlen(row, DEATH_ROW_TEXT);
    const int left = (NOTICE_INNER - n) / 2;
    const size_t used = strlen(text);
    snprintf(text + used, size - used, "|%*s%.*s%*s|\n", left, "", n, row, NOTICE_INNER - n - left,
             "");
}

// Builds the rows in order in one buffer: a blank, the cause, the place, the turns, the kills,
// another blank and the bottom edge. The notice's own bottom edge stays visible as a divider above
// them.
static void draw_death_story(const struct game *g) {
    char cause[DEATH_CAUSE_SIZE], death[DEATH_ROW_TEXT + 1], row[DEATH_ROW_TEXT + 1];
    // Six rows of 34 bytes and the 33 of the bottom edge make 237, well within the 512.
    char text[DEATH_TEXT_SIZE];
    find_death_cause(g, cause);
    describe_death(cause, death, sizeof death);
    // The cast matters because toupper is undefined for negative values other than EOF, which a
    // plain char above 127 may be. An empty text stays empty, as the terminator maps to itself.
    death[0] = (char)toupper((unsigned char)death[0]);
    snprintf(text, sizeof text, "%s", death_blank_row);
    put_death_row(text, sizeof text, death);
    // Levels are counted from 0 in the game and shown from 1. A long title is cut to the 29
    // characters of `row`, which can cost the level number at the end.
    snprintf(row, sizeof row, "in %s, level %d", level_title(g->current_level),
             g->current_level + 1);
    put_death_row(text, sizeof text, row);
    snprintf(row, sizeof row, "after %u turn%s", g->turn, g->turn == 1 ? "" : "s");
    put_death_row(text, sizeof text, row);
    if (g->creatures_slain > 0)
        snprintf(row, sizeof row, "with %d kill%s", g->creatures_slain,
                 g->creatures_slain == 1 ? "" : "s");
    else
        snprintf(row, sizeof row, "with no kills");
    put_death_row(text, sizeof text, row);
    const size_t used = strlen(text);
    snprintf(text + used, sizeof text - used, "%s%s", death_blank_row, death_bottom);
    draw_text(NOTICE_X, NOTICE_Y + CELL_SIZE * NOTICE_ROWS, CELL_SIZE, text);
}

static void draw_name_box(const struct game *g) {
    char name[sizeof g->player_name];
    // The precision stops the read at the field's last byte but one, so the copy is terminated
    // even if player_name fills its whole array.
    snprintf(name, sizeof name, "%.*s", (int)sizeof name - 1, g->player_name);
    char text[BOX_TEXT_SIZE];
    snprintf(text, sizeof text, name_box_format, name);
    draw_text(NAME_X, NAME_Y, CELL_SIZE, text);
}

// Lists the items of one square, numbered from 1, with the damage for weapons and the hp for
// everything else.
static void draw_pickup_box(const struct cell *c) {
    char text[BOX_TEXT_SIZE];
    size_t used = (size_t)snprintf(text, sizeof text, "%s", pickup_top);
    // snprintf returns the length it wanted, not what it wrote, so `used` can pass the buffer's
    // size once a row is cut. Testing it before each write keeps `sizeof text - used` from
    // wrapping round to a huge size.
    for (int k = 0; k < c->item_count && used < sizeof text; k++) {
        const struct item *it = &c->items[k];
        bool weapon = it->slot_class == SLOT_WEAPON;
        used += (size_t)snprintf(text + used, sizeof text - used,
                                 weapon ? pickup_weapon_row : pickup_body_row, k + 1, it->name,
                                 weapon ? it->damage : it->hp);
    }
    if (used < sizeof text) snprintf(text + used, sizeof text - used, "%s", pickup_bottom);
    draw_text(PICKUP_X, PICKUP_Y, CELL_SIZE, text);
}

// Shared by the drop and use boxes, which differ only in `top`. The top goes in before
// list_inventory gets the buffer, and the length is measured afresh afterwards to find where the
// bottom edge goes.
static void draw_inventory_box(const char *top) {
    char text[BOX_TEXT_SIZE];
    snprintf(text, sizeof text, "%s", top);
    list_inventory(text, sizeof text);
    size_t used = strlen(text);
    snprintf(text + used, sizeof text - used, "%s", list_bottom);
    draw_text(LIST_X, LIST_Y, CELL_SIZE, text);
}

// "b boar, d deer, ...": each listed kind's glyph and help name, in catalogue order, filling
// the first row before the second.
static void creature_letters(char *first, char *second) {
    char *row = first;
    int room = HELP_LETTERS_FIRST;
    first[0] = second[0] = '\0';
    for (int kind = 0; kind < ENTITY_KIND_COUNT; kind++) {
        const struct entity_row *e = entity_kind_row(kind);
        // A kind without a help name is not listed.
        if (!e->help_name) continue;
        char entry[HELP_LETTERS_SECOND + 1];
        snprintf(entry, sizeof entry, "%s%c %s", row[0] ? ", " : "", e->glyph, e->help_name);
        // The extra 1 keeps a column free for the comma that ends the first row. With 34
        // characters there, ", d deer" still fits (34 + 8 + 1 = 43). With 38 it does not: the row
        // is closed with a comma at 39 and the second starts with "d deer".
        if (row == first && strlen(row) + strlen(entry) + 1 > (size_t)room) {
            strcat(row, ",");
            row = second;
            room = HELP_LETTERS_SECOND;
            // Built again without the leading ", ", which belongs only between entries of the same
            // row.
            snprintf(entry, sizeof entry, "%c %s", e->glyph, e->help_name);
        }
        // An entry too long for what is left of the second row is left out, and a shorter one
        // after it may still go in.
        if (strlen(row) + strlen(entry) <= (size_t)room) strcat(row, entry);
    }
}

// Fills the two creature rows into the format, draws the box, and then puts the orb's glyph into
// the gap left for it, since in the string its code would break the line.
static void draw_help_box(void) {
    char first[HELP_LETTERS_FIRST + 1], second[HELP_LETTERS_SECOND + 1];
    creature_letters(first, second);
    char text[HELP_TEXT_SIZE];
    snprintf(text, sizeof text, help_box_format, first, second);
    draw_text(HELP_X, HELP_Y, CELL_SIZE, text);
    draw_glyph(HELP_X + CELL_SIZE * HELP_ORB_COLUMN, HELP_Y + CELL_SIZE * HELP_ORB_ROW, CELL_SIZE,
               10);
}

// The drawers below count on the colour, program and texture set here. These are set even in a
// mode that has no box.
void draw_boxes(void) {
    const struct game *g = game_state();
    set_role_color(ROLE_BOX_TEXT);
    // Must come before the program and texture change, or the quads still waiting would be drawn
    // with the font's.
    flush_quads(); // what came before in its own program and texture
    glUseProgram_(font_program);
    glBindTexture(GL_TEXTURE_2D, font_texture);
    switch (ui_mode) {
    case UI_QUIT_CONFIRM:
        // An empty string means no save has failed, and the plain question is asked.
        if (failed_save_question()[0])
            draw_failed_save_question();
        else
            draw_text(QUIT_X, QUIT_Y, CELL_SIZE, quit_text);
        break;
    case UI_NAME_ENTRY:
        draw_name_box(g);
        break;
    case UI_PICKUP: {
        // The box lists whatever lies on the hero's own square at this moment, not a list taken
        // when the box was opened.
        const struct cell *c = cell_at(current_level(), g->player_x, g->player_y);
        if (c->item_count > 0) draw_pickup_box(c); // an emptied square's box closes at once
        break;
    }
    case UI_DROP:
        draw_inventory_box(drop_top);
        break;
    case UI_INVENTORY:
        draw_inventory_box(use_top);
        break;
    case UI_BOSS_SLAIN:
        draw_text(NOTICE_X, NOTICE_Y, CELL_SIZE, boss_notice);
        break;
    case UI_VICTORY:
        draw_text(NOTICE_X, NOTICE_Y, CELL_SIZE, victory_notice);
        break;
    case UI_GAME_OVER:
        draw_text(NOTICE_X, NOTICE_Y, CELL_SIZE, game_over_notice);
        // Drawn as a second text, because the notice is a fixed string and the story depends on
        // the game.
        draw_death_story(g);
        break;
    case UI_HELP:
        draw_help_box();
        break;
    case UI_HISTORY:
        draw_history_box();
        break;
    default:
        break;
    }
}
