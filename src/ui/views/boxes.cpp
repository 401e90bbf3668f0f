/*
 * Builds the text box that belongs to the current ui_mode, draws it in fixed-width cells, and
 * works out which parts of it can be clicked or marked. Each frame draw_boxes clears the record of
 * drawn text, switches to the font's program and texture and calls one drawer; most drawers
 * compose their rows in a buffer and hand it to draw_box_text, which also repaints the marked
 * choice. box_choices and box_rectangle lay out the same box again from the same constants and
 * helpers, so pointer areas agree with the picture only while both sides change together. Rows
 * that name keys pass through box_key_texts, whose `bound` buffers replace the built-in wording
 * when they are not empty.
 */
#include "ui/views/boxes.h"

#include <SDL2/SDL_keycode.h>
#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include "game/entities.h"
#include "game/game_state.h"
#include "game/items.h"
#include "game/story.h"
#include "play/text_rows.h"
#include "ui/platform/gl_api.h"
#include "ui/views/creature_looks.h"
#include "ui/views/history_box.h"
#include "ui/views/layout.h"
#include "ui/views/marks.h"
#include "ui/views/palette.h"
#include "ui/views/render.h"

static const char quit_text[] = "Quit [y/n]?";
// The answers as whole rows under the question (and under the failed save's question).
static const char answer_rows[] = "y) yes, quit\n"
                                  "n) no, go on\n";
// Both built-in answers, "y) yes, quit" and "n) no, go on", are 12 characters long; quit_choices
// makes its answer rows this wide, and lay_out_quit takes it as the least width of the question.
enum { ANSWER_COLUMNS = 12 };

// The name field pads to 12 columns but does not cut, so a longer name would push the right edge
// out. The Begin row must be exactly 32 columns to meet both edges; this is why its bound form is
// fitted to the width of begin_row.
static const char name_box_format[] = "+------- Curse of Ash Moors -----+\n"
                                      "|                                |\n"
                                      "| Enter your name: %-12s  |\n"
                                      "|                                |\n"
                                      "|%s|\n" // begin_row
                                      "|                                |\n"
                                      "+--------------------------------+\n";

static const char pickup_top[] = "+----------- Pickup Item -----------+\n"
                                 "|                                   |\n";
// With a one-digit number and a two-digit value the row is 2 + 1 + 2 + 23 + 5 + 2 + 2 = 37
// columns, the width of the box's edges and PICKUP_COLUMNS. The widths are minimums: a name over
// 23 characters moves the right edge.
static const char pickup_weapon_row[] = "| %d) %-23s DAM %2d |\n";
// "HP" takes one more blank than "DAM" so that the values of both kinds of row stand in the same
// columns.
static const char pickup_body_row[] = "| %d) %-23s HP  %2d |\n";
static const char pickup_bottom[] = "|                                   |\n"
                                    "|%s|\n" // pickup_close_row
                                    "+-----------------------------------+\n";

static const char drop_top[] = "+---------------------- Drop Item ----------------------+\n"
                               "|                                                       |\n";
static const char use_top[] = "+----------------------- Use Item ----------------------+\n"
                              "|                                                       |\n";
static const char list_bottom[] = "|                                                       |\n"
                                  "|%s|\n" // list_close_row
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

// The boxes' words that name keys, between the edges of their rows, and their texts as bound.
static const char begin_row[] = " Return) Begin                  ";
// This row and the other rows between edges set their own fitted width through sizeof in
// box_key_texts, so adding or dropping a blank here shifts the box's right edge.
static const char pickup_close_row[] = " Esc) close                        ";
static const char list_close_row[] = " Esc) close                                            ";
static const char inventory_row[] = "  from the inventory menu (i), "; // the game-over notice's
static const char wait_row[] = "   or by waiting a little (.). ";
static const char help_look_row[] = "look; Return travels there  "; // the help's, after the keys
static const char seed_copy_words[] = "c copies it";                // in the help's seed row
static const char yes_no[] = "[y/n]"; // the failed save's question's answers
// Indexes into box_key_texts. The order here must be the order of the table's rows; the assertion
// below compares only the counts, so two swapped rows would still compile and put the wrong words
// in a box.
enum {
    QUIT_TEXT,
    ANSWER_ROWS,
    BEGIN_ROW,
    PICKUP_CLOSE,
    LIST_CLOSE,
    INVENTORY_ROW,
    WAIT_ROW,
    HELP_LOOK_ROW,
    SEED_COPY,
    YES_NO
};
static_assert(YES_NO + 1 == BOX_KEY_TEXTS, "a row of box_key_texts for every text naming keys");
enum {
    KEYED_SHORT = FIRST_KEYS_OR | SHORT_KEY_NAMES,
    KEYED_SHORTEST = SHORTEST_KEYS | SHORT_KEY_NAMES
};
// The question and its answer rows with the longest key names (23 letters, shortened).
enum { QUESTION_SIZE = 64, ANSWER_ROWS_SIZE = 96 };
// words   actions      mode             style
static const struct key_words answer_words[] = {
    {"y", "yes", UI_QUIT_CONFIRM, KEYED_SHORT},
    {"n", "no",  UI_QUIT_CONFIRM, KEYED_SHORT},
};
static const struct key_words look_travel_words[] = {
    {"Return", "confirm", UI_LOOK, FIRST_KEYS_OR},
};
static const struct key_words copy_seed_words[] = {
    {"c", "copy_seed", UI_HELP, FIRST_KEYS_OR},
};
static const struct key_words begin_words[] = {
    {"Return", "confirm", UI_NAME_ENTRY, KEYED_SHORT},
};
// One entry serves both close rows, so the drop and use boxes also name the key bound to "close"
// in UI_PICKUP.
static const struct key_words close_words[] = {
    {"Esc", "close", UI_PICKUP, KEYED_SHORT},
};
static const struct key_words inventory_words[] = {
    {"i", "inventory", UI_PLAY, KEYED_SHORTEST},
};
static const struct key_words wait_words[] = {
    {".", "wait", UI_PLAY, KEYED_SHORTEST},
};
// These buffers start zeroed, and an empty one means that the built-in text stands. The
// free-standing texts get room to grow, while a row between edges gets the size of its original,
// because it is put back at the same length.
static char quit_as_bound[QUESTION_SIZE], answers_as_bound[ANSWER_ROWS_SIZE];
static char begin_as_bound[sizeof begin_row], pickup_close_as_bound[sizeof pickup_close_row];
static char list_close_as_bound[sizeof list_close_row], inventory_as_bound[sizeof inventory_row];
static char wait_as_bound[sizeof wait_row], help_look_as_bound[sizeof help_look_row];
static char seed_copy_as_bound[HELP_SEED_COLUMNS + 1], yes_no_as_bound[QUESTION_SIZE];
// The rows' texts, their words, and where and how they are named as bound.
// clang-format off
// text             words              count fit         columns                      bound                  size
const struct keyed_text box_key_texts[BOX_KEY_TEXTS] = {
    {quit_text,        answer_words,      2, FIT_FREE,   0,                           quit_as_bound,         sizeof quit_as_bound},
    {answer_rows,      answer_words,      2, FIT_FREE,   0,                           answers_as_bound,      sizeof answers_as_bound},
    {begin_row,        begin_words,       1, FIT_LEFT,   sizeof begin_row - 1,        begin_as_bound,        sizeof begin_as_bound},
    {pickup_close_row, close_words,       1, FIT_LEFT,   sizeof pickup_close_row - 1, pickup_close_as_bound, sizeof pickup_close_as_bound},
    {list_close_row,   close_words,       1, FIT_LEFT,   sizeof list_close_row - 1,   list_close_as_bound,   sizeof list_close_as_bound},
    {inventory_row,    inventory_words,   1, FIT_CENTRE, sizeof inventory_row - 1,    inventory_as_bound,    sizeof inventory_as_bound},
    {wait_row,         wait_words,        1, FIT_CENTRE, sizeof wait_row - 1,         wait_as_bound,         sizeof wait_as_bound},
    {help_look_row,    look_travel_words, 1, FIT_LEFT,   sizeof help_look_row - 1,    help_look_as_bound,    sizeof help_look_as_bound},
    {seed_copy_words,  copy_seed_words,   1, FIT_FREE,   0,                           seed_copy_as_bound,    sizeof seed_copy_as_bound},
    {yes_no,           answer_words,      2, FIT_FREE,   0,                           yes_no_as_bound,       sizeof yes_no_as_bound},
};
// clang-format on

// `in` into `out` with box_key_texts[k]'s words in it as bound, where they are bound otherwise.
static void put_bound_words(const char *in, int k, char *out, size_t size) {
    const struct keyed_text *t = &box_key_texts[k];
    // An empty `bound` or a text that does not occur in `in` leads to a plain copy. Otherwise the
    // output is what stood before the first occurrence, the bound wording, then the rest; the
    // result may be longer or shorter than `in`, and snprintf cuts it at `size`.
    const char *at = t->bound[0] ? strstr(in, t->text) : nullptr;
    if (at)
        snprintf(out, size, "%.*s%s%s", (int)(at - in), in, t->bound, at + strlen(t->text));
    else
        snprintf(out, size, "%s", in);
}

// The row of `text` that box_key_texts[k] stands in, named as bound.
static void name_row_keys(char *text, int k) {
    // Works in place, unlike put_bound_words, so that the rows after it keep their offsets.
    const struct keyed_text *t = &box_key_texts[k];
    char *row = strstr(text, t->text);
    // Only a wording of equal length is written: a longer one would run over the box's edge and a
    // shorter one would leave old letters behind. The copy leaves out the terminating null, which
    // would otherwise end the whole box's text at this row.
    if (row && t->bound[0] && strlen(t->bound) == strlen(t->text))
        memcpy(row, t->bound, strlen(t->bound));
}

// The game-over notice with its rows that name keys as bound.
static void name_notice_keys(const char *notice, char *text, size_t size) {
    // The notice is copied first because the original is constant; the two replacements keep its
    // length, so a buffer of the notice's own size is enough.
    snprintf(text, size, "%s", notice);
    name_row_keys(text, INVENTORY_ROW);
    name_row_keys(text, WAIT_ROW);
}

// The help box; glyph 10, the healing orb, is the newline code and is drawn apart. The two
// conversions are the creatures' letters, as creature_letters wraps them.
static const char help_box_format[] =
    "+---------------------------- Help ----------------------------+\n"
    "|                                                              |\n"
    "| In play                                                      |\n"
    "|  h j k l, arrows, keypad 2 4 6 8 step left, down, up, right  |\n"
    "|  keypad 1 3 7 9                  step diagonally             |\n"
    "|  walk into a creature            attack it                   |\n"
    "|  . or keypad 5                   wait a turn                 |\n"
    "|  < or >                          take the stairs up or down  |\n"
    "|  x                               look; Return travels there  |\n"
    "|  t< or t>                        travel to a staircase       |\n"
    "|  o                               explore; a key stops a walk |\n"
    "|  ,                               pick up what lies here      |\n"
    "|  d                               drop                        |\n"
    "|  i                               use, wear or take off items |\n"
    "|  q or Escape                     quit                        |\n"
    "|  ? or F1                         this help                   |\n"
    "|  m or Ctrl+P                     the message history         |\n"
    "|  F2                              high contrast on or off     |\n"
    "|  F11 or Alt+Enter                fullscreen on or off        |\n"
    "|                                                              |\n"
    "| In the boxes                                                 |\n"
    "|  1 to 8                          take the numbered line      |\n"
    "|  Escape, or a click outside      close the box               |\n"
    "|  Return, or a click              close a notice              |\n"
    "|                                                              |\n"
    "| On the map                                                   |\n"
    "|  @  you           <  >  stairs up, down     \x0f  altar of Sol  |\n"
    "|  /  weapons       \xcf  armour                 healing orb      |\n"
    "|  \x03  the heart     \xbd  treasury chest                          |\n"
    "|  letters  creatures: %-39s |\n"
    "|           %-50s |\n"
    "|                                                              |\n"
    "| The goal                                                     |\n"
    "| Slay Baphomet deep in the Defiled Tomb, then carry his heart |\n"
    "| back to the surface and destroy it on the altar of Sol.      |\n"
    "|  %-60s|\n"
    "|          Escape, Return, ? or F1 closes this help.           |\n"
    "+--------------------------------------------------------------+\n";
// The help while a pad is in use: its buttons in place of the keys.
static const char pad_help_box[] =
    "+-------------------------- Gamepad ---------------------------+\n"
    "|                                                              |\n"
    "|  d-pad or left stick    step or attack in eight directions;  |\n"
    "|                         held, it steps on; in a box, it      |\n"
    "|                         marks a line                         |\n"
    "|  A                      pick up; take the marked line; close |\n"
    "|                         a notice; begin at the name entry    |\n"
    "|  B                      back: close the box                  |\n"
    "|  X                      use, wear or take off an item        |\n"
    "|  Y                      wait a turn                          |\n"
    "|  left or right shoulder take the stairs up or down           |\n"
    "|  Start                  this help                            |\n"
    "|  Back                   quit                                 |\n"
    "|                                                              |\n"
    "| A key pressed on the keyboard shows the keyboard's help.     |\n"
    "|                                                              |\n"
    "|                 B or Start closes this help.                 |\n"
    "+--------------------------------------------------------------+\n";

// Rows the help takes in before "On the map" once a mouse or a touch screen has been used.
static const char pointer_help_rows[] =
    "| Mouse and touch (the wheel scrolls the message history)      |\n"
    "|  click or tap a cell             go there: a step, an attack |\n"
    "|  click or tap the hero           pick up, or take the stairs |\n"
    "|  right click or long press       look at a cell              |\n"
    "|  click a line or a panel key     what its key does           |\n";
// Must equal the number of rows in pointer_help_rows: compose_help moves the healing orb down by
// this count when it inserts them.
enum { POINTER_HELP_ROWS = 5 }; // the box then rises to fit the picture

// Rows and columns count from 0 at the box's top-left corner. The orb's cell is a blank one in the
// weapons row, three columns before "healing orb", which starts at column 46. The creature
// letters' widths come from the row: 23 columns before them, 39 for the letters and 2 after make
// 64.
enum {
    HELP_ORB_COLUMN = 43,
    HELP_ORB_ROW = 27,
    HELP_LETTERS_FIRST = 39,  // columns of the first row of creature letters
    HELP_LETTERS_SECOND = 50, // and of the row under it
    HELP_TEXT_SIZE = 3072,    // the filled box is 38 rows of 65 bytes
    HELP_COLUMNS = 64,        // the map view's width: the panel stays in sight
};

// Where each box stands, in pixels.
enum {
    QUIT_X = 432,
    QUIT_Y = 360,
    NAME_X = 288,
    NAME_Y = 344,
    PICKUP_X = 288,
    PICKUP_Y = 296,
    LIST_X = 64,
    LIST_Y = 280,
    NOTICE_X = 256,
    NOTICE_Y = 280,
    HELP_X = 0,
    HELP_Y = 80,
};

// Wide enough for six 26-character names with any number, or eight inventory rows.
enum { BOX_TEXT_SIZE = 1024 };

// The failed save's question, wrapped at blanks to rows within the map view's 64 columns; when
// it takes more than one row, the question itself starts a row of its own.
enum { FAILED_SAVE_X = CELL_SIZE, FAILED_SAVE_COLUMNS = 62 };

// Returns the rows of `text`.
static int wrap_failed_save_question(char *text, size_t size) {
    // Breaks the question into rows that each end in a newline, the last one too, so that
    // lay_out_quit can append the answer rows directly.
    size_t used = 0;
    int rows = 0;
    // Its answers' keys as bound.
    static char failed_save_text[FAILED_SAVE_TEXT_SIZE + sizeof yes_no_as_bound];
    put_bound_words(failed_save_question(), YES_NO, failed_save_text, sizeof failed_save_text);
    const char *at = failed_save_text;
    // The two blanks mark where the message ends and the question begins. They are looked for
    // after the keys are put in, since that can change the text's length.
    const char *question = strstr(failed_save_text, "  "); // before "Quit anyway [y/n]?"
    // A text of at most 62 characters stays on one row, so the question needs no row of its own
    // and the split is dropped.
    if (strlen(failed_save_text) <= FAILED_SAVE_COLUMNS) question = nullptr;
    // Goes on only while a full row of 62, its newline and the final null still fit; a text too
    // long for the buffer is therefore cut between rows and never written past the end.
    while (*at && used + FAILED_SAVE_COLUMNS + 2 < size) {
        // While `at` is still before the question, the wrapper sees only the text up to it, so the
        // question cannot be pulled onto the message's last row. With the question at offset 80,
        // the first pass offers 80 characters, the next what is left of those 80, and later ones
        // the question itself.
        const int length = (int)(question && at < question ? question - at : strlen(at));
        int next;
        const int n = next_text_row(at, length, 0, FAILED_SAVE_COLUMNS, &next);
        memcpy(text + used, at, (size_t)n);
        used += (size_t)n;
        text[used++] = '\n';
        rows++;
        at += next;
        // Drops the blanks at a break, among them the pair before the question, so that no later
        // row starts indented.
        while (*at == ' ')
            at++;
    }
    text[used] = '\0';
    return rows;
}

enum {
    FAILED_SAVE_WRAPPED_SIZE =
        FAILED_SAVE_TEXT_SIZE + FAILED_SAVE_TEXT_SIZE / FAILED_SAVE_COLUMNS + 1
};

// Declared ahead because the drawers that follow call it, while its body needs box_choices, which
// is defined after them.
static void draw_box_text(int x, int y, const char *text);

// What this frame's box drew, as speech reads it.
enum { DRAWN_BOX_SIZE = 8192, DRAWN_MARK_SIZE = HELP_COLUMNS + 1 };
// Refilled by each draw_boxes call, which empties both first. drawn_box collects the pieces of
// text in the order they were drawn; drawn_marked holds the marked part of a box or stays empty.
static char drawn_box[DRAWN_BOX_SIZE], drawn_marked[DRAWN_MARK_SIZE];

// Appends rather than replaces, with a newline between pieces, so the game-over notice and the
// death's story under it are read as one text. When the buffer is full the rest is cut, and the
// terminating null always has room.
static void note_drawn(const char *text) {
    const size_t used = strlen(drawn_box);
    snprintf(drawn_box + used, sizeof drawn_box - used, "%s%s", used ? "\n" : "", text);
}

// The pointer is to a static buffer that the next draw_boxes call overwrites, so a caller that
// compares one frame with another must keep its own copy.
const char *drawn_box_text(void) {
    return drawn_box;
}

// Empty when the last drawing repainted no choice; it shares the lifetime of drawn_box_text's
// buffer.
const char *drawn_marked_row(void) {
    return drawn_marked;
}

// The quit question as it stands: its text with the answer rows under it, its top-left corner,
// its rows and columns, and the row and column of the "y" of its "[y/n]" (-1 for none).
struct quit_layout {
    // Room for the wrapped question and, kept apart from it, for the answer rows that lay_out_quit
    // appends.
    char text[FAILED_SAVE_WRAPPED_SIZE + ANSWER_ROWS_SIZE];
    int x, y, rows, columns;
    int yes_row, yes_column;
};

// The one source of the quit box's geometry: the drawer, the choices and the rectangle each call
// it, so all three follow a failed save or newly bound keys in the same way.
static void lay_out_quit(struct quit_layout *q) {
    int question_rows = 1;
    q->x = QUIT_X;
    q->y = QUIT_Y;
    // An empty string from failed_save_question means that no save has failed, and the short
    // question is used.
    if (failed_save_question()[0]) {
        // Holds back ANSWER_ROWS_SIZE bytes, or a long question could fill the buffer and leave no
        // room for the answers.
        question_rows = wrap_failed_save_question(q->text, sizeof q->text - ANSWER_ROWS_SIZE);
        q->x = FAILED_SAVE_X;
        // Raises a longer question by half its rows to keep it near the usual height: one row
        // gives 1 / 2 = 0 and stays at QUIT_Y, three rows rise by one cell.
        q->y = QUIT_Y - CELL_SIZE * (question_rows / 2);
    } else {
        snprintf(q->text, sizeof q->text, "%s\n", shown_text(&box_key_texts[QUIT_TEXT]));
    }
    const char *last = q->text;
    // Finds the start of the question's last row. The test on p[1] passes over the final newline,
    // after which there is only an empty string. This must run before the answers are appended, or
    // their last row would be found instead.
    for (const char *p = q->text; *p && p[1]; p++)
        if (*p == '\n') last = p + 1;
    // Looks for the built-in letters only: when other keys are named here nothing is found,
    // yes_row is -1 and the answer rows alone can be chosen. In "Quit [y/n]?" the bracket is at
    // column 5, so yes_column is 6 and the "n" stands two further, at 8.
    const char *answers = strstr(last, "[y/n]");
    q->yes_row = answers ? question_rows - 1 : -1;
    q->yes_column = answers ? (int)(answers - last) + 1 : -1;
    const size_t used = strlen(q->text);
    snprintf(q->text + used, sizeof q->text - used, "%s", shown_text(&box_key_texts[ANSWER_ROWS]));
    // The two added are the answer rows, which quit_choices finds again as rows - 2 and rows - 1.
    q->rows = question_rows + 2;
    q->columns = ANSWER_COLUMNS;
    // Widens the box to its longest row, so that a click on any part of the text counts as inside.
    // The step over the newline is left out at the end of the text, where it would pass the
    // terminating null.
    for (const char *row = q->text; *row;) {
        const int n = (int)strcspn(row, "\n");
        if (n > q->columns) q->columns = n;
        row += n + (row[n] ? 1 : 0);
    }
}

static void draw_quit_question(void) {
    static struct quit_layout q;
    lay_out_quit(&q);
    draw_box_text(q.x, q.y, q.text);
}

// The death's story under the game-over notice: what killed the hero, where, after how long,
// with how many kills, each row centred in the notice's width and closed by its bottom edge.
enum {
    // The story is drawn this many rows below the notice's top, right under its bottom edge, which
    // then serves as the story's top edge. Adding a row to the notice means raising this number.
    NOTICE_ROWS = 13,      // the game-over notice's own rows
    NOTICE_INNER = 31,     // the columns between its edges
    DEATH_ROW_TEXT = 29,   // the longest text of a row, a blank kept at each side
    DEATH_TEXT_SIZE = 512, // the rows below the notice
};
static const char death_blank_row[] = "|                               |\n";
static const char death_bottom[] = "+-------------------------------+";

// Appends one row, centred, with the odd blank on the right: "with 3 kills" has 12 characters, so
// left is (31 - 12) / 2 = 9 and right is 31 - 12 - 9 = 10. A text is cut at 29 characters, which
// leaves one blank on each side and keeps the edges in line.
static void put_death_row(char *text, size_t size, const char *row) {
    const int n = (int)strnlen(row, DEATH_ROW_TEXT);
    const int left = (NOTICE_INNER - n) / 2;
    const size_t used = strlen(text);
    snprintf(text + used, size - used, "|%*s%.*s%*s|\n", left, "", n, row, NOTICE_INNER - n - left,
             "");
}

static void draw_death_story(const struct game *g) {
    char cause[DEATH_CAUSE_SIZE], death[DEATH_ROW_TEXT + 1], row[DEATH_ROW_TEXT + 1];
    char text[DEATH_TEXT_SIZE];
    // The cause found here is what describe_death words for the first row; the rows after it come
    // straight from the game's state.
    find_death_cause(g, cause);
    describe_death(cause, death, sizeof death);
    // The cast matters: toupper is undefined for a negative char, which a byte above 127 can be.
    // An empty text is left empty, as the null maps to itself.
    death[0] = (char)toupper((unsigned char)death[0]);
    snprintf(text, sizeof text, "%s", death_blank_row);
    put_death_row(text, sizeof text, death);
    // Levels are counted from 0 in the game and from 1 for the player. The row buffer holds 29
    // characters, so a long title is cut before it reaches the row's edge.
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
    // Drawn and noted after the notice, so that the story follows it in drawn_box as it does on
    // the picture.
    draw_text(NOTICE_X, NOTICE_Y + CELL_SIZE * NOTICE_ROWS, CELL_SIZE, text);
    note_drawn(text);
}

static void draw_name_box(const struct game *g) {
    char name[sizeof g->player_name];
    // The precision bounds how much of player_name is read, so the copy ends properly even if the
    // array holds no terminating null.
    snprintf(name, sizeof name, "%.*s", (int)sizeof name - 1, g->player_name);
    char text[BOX_TEXT_SIZE];
    snprintf(text, sizeof text, name_box_format, name, shown_text(&box_key_texts[BEGIN_ROW]));
    draw_box_text(NAME_X, NAME_Y, text);
}

static void draw_pickup_box(const struct cell *c) {
    char text[BOX_TEXT_SIZE];
    // snprintf returns the length it wanted to write, not what fitted, so `used` may pass the end
    // of the buffer. Each later write is therefore made only while `used` is below the size;
    // without the test, the size left would wrap round to a huge number.
    size_t used = (size_t)snprintf(text, sizeof text, "%s", pickup_top);
    for (int k = 0; k < c->item_count && used < sizeof text; k++) {
        const struct item *it = &c->items[k];
        bool weapon = it->slot_class == SLOT_WEAPON;
        // The number shown is k + 1, and list_choices gives the same line the key SDLK_1 + k; the
        // two must stay in step. Anything that is not a weapon shows its hp.
        used += (size_t)snprintf(text + used, sizeof text - used,
                                 weapon ? pickup_weapon_row : pickup_body_row, k + 1, it->name,
                                 weapon ? it->damage : it->hp);
    }
    if (used < sizeof text)
        snprintf(text + used, sizeof text - used, pickup_bottom,
                 shown_text(&box_key_texts[PICKUP_CLOSE]));
    draw_box_text(PICKUP_X, PICKUP_Y, text);
}

// The inventory box's rows: each held item numbered by its slot, with its numbers and a star
// when worn or wielded.
enum { INVENTORY_ROW_SIZE = 58 }; // 57 columns and the newline
static_assert(sizeof use_top - 1 + INVENTORY_SLOTS * INVENTORY_ROW_SIZE + sizeof list_bottom +
                      sizeof list_close_row <=
                  BOX_TEXT_SIZE,
              "the box holds a row for every slot");
// Appends to what `text` already holds, so the box's top must be there first. Empty slots take no
// row but keep their number: with slots 0 and 2 filled, the rows read "1)" and "3)", the same keys
// that list_choices gives them.
static void list_inventory(char *text, int text_size) {
    const struct game *g = game_state();
    for (int slot = 0; slot < INVENTORY_SLOTS; slot++) {
        if (g->inventory[slot].kind == ITEM_NONE) continue;
        int used = (int)strlen(text);
        // Stops once the text fills the buffer; the assertion above makes room for a normal row
        // from every slot and the foot after them.
        if (used >= text_size - 1) return;
        char description[64];
        describe_item(&g->inventory[slot], description, sizeof description);
        snprintf(text + used, text_size - used, "| %d) %-48s %c |\n", slot + 1, description,
                 is_equipped(slot) ? '*' : ' ');
    }
}

// Serves both the drop and the use box, which differ only in their top.
static void draw_inventory_box(const char *top) {
    char text[BOX_TEXT_SIZE];
    snprintf(text, sizeof text, "%s", top);
    list_inventory(text, sizeof text);
    size_t used = strlen(text);
    snprintf(text + used, sizeof text - used, list_bottom, shown_text(&box_key_texts[LIST_CLOSE]));
    draw_box_text(LIST_X, LIST_Y, text);
}

// "b boar, d deer, ...": each listed kind's glyph and help name, in catalogue order, filling
// the first row before the second.
static void creature_letters(char *first, char *second) {
    // Both outputs must have room for their row's columns and a null, as the lengths tested below
    // leave that null out.
    char *row = first;
    int room = HELP_LETTERS_FIRST;
    first[0] = second[0] = '\0';
    for (int kind = 0; kind < ENTITY_KIND_COUNT; kind++) {
        const struct entity_row *e = entity_kind_row(kind);
        const char *help_name = creature_look_of(kind)->help_name;
        // A kind without a help name is left out of the list.
        if (!help_name) continue;
        char entry[HELP_LETTERS_SECOND + 1];
        snprintf(entry, sizeof entry, "%s%c %s", row[0] ? ", " : "", e->glyph, help_name);
        // The extra 1 keeps a column for the comma that ends the first row. With 30 characters
        // there, ", d deer" (8) gives 39 and fits; with 31 it gives 40, so the row gets its comma
        // and "d deer" is formatted again, without the separator, to open the second row.
        if (row == first && strlen(row) + strlen(entry) + 1 > (size_t)room) {
            strcat(row, ",");
            row = second;
            room = HELP_LETTERS_SECOND;
            snprintf(entry, sizeof entry, "%c %s", e->glyph, help_name);
        }
        // An entry that no longer fits the second row is left out whole, though a shorter one
        // after it may still go in.
        if (strlen(row) + strlen(entry) <= (size_t)room) strcat(row, entry);
    }
}

// help_box_text puts this into the row above the help's closing line; while it is empty, that row
// is blank.
char help_seed_text[HELP_SEED_COLUMNS + 1];

// The help's rows that name keys the player may bind: the row, the mode whose keys it names,
// the actions (as keys_text reads them), and how the keys stand in the row.
enum { KEY_COLUMN = 3, KEY_COLUMNS = 31, CLOSE_ROW_COLUMNS = 62 };
enum { IN_KEY_COLUMN, CENTRED };
// row, mode, actions, place, after
static const struct {
    // Counted from 0 at the top edge of help_box_format, without the pointer rows. Inserting or
    // removing a row of that box means renumbering the rows here that come after it.
    int row;
    int32_t mode;
    const char *actions;
    int place;
    // Follows the keys' names in the same field, so it counts towards the width and may be cut
    // with them.
    const char *after;
} help_key_rows[] = {
    {3,  UI_PLAY,       "step_left step_down step_up step_right",                    IN_KEY_COLUMN, ""                    },
    {4,  UI_PLAY,       "step_up_left step_up_right step_down_left step_down_right", IN_KEY_COLUMN, ""                    },
    {6,  UI_PLAY,       "wait",                                                      IN_KEY_COLUMN, ""                    },
    {7,  UI_PLAY,       "stairs_up stairs_down",                                     IN_KEY_COLUMN, ""                    },
    {8,  UI_PLAY,       "look",                                                      IN_KEY_COLUMN, ""                    },
    {9,  UI_PLAY,       "travel:stairs_up stairs_down",                              IN_KEY_COLUMN, ""                    },
    {10, UI_PLAY,       "explore",                                                   IN_KEY_COLUMN, ""                    },
    {11, UI_PLAY,       "pick_up",                                                   IN_KEY_COLUMN, ""                    },
    {12, UI_PLAY,       "drop",                                                      IN_KEY_COLUMN, ""                    },
    {13, UI_PLAY,       "inventory",                                                 IN_KEY_COLUMN, ""                    },
    {14, UI_PLAY,       "quit",                                                      IN_KEY_COLUMN, ""                    },
    {15, UI_PLAY,       "help",                                                      IN_KEY_COLUMN, ""                    },
    {16, UI_PLAY,       "history",                                                   IN_KEY_COLUMN, ""                    },
    {17, UI_PLAY,       "next_look",                                                 IN_KEY_COLUMN, ""                    },
    {18, UI_PLAY,       "fullscreen",                                                IN_KEY_COLUMN, ""                    },
    {22, UI_PICKUP,     "close",                                                     IN_KEY_COLUMN, ", or a click outside"},
    {23, UI_BOSS_SLAIN, "confirm",                                                   IN_KEY_COLUMN, ", or a click"        },
    {36, UI_HELP,       "close confirm help",                                        CENTRED,       " closes this help."  },
};
static_assert(sizeof help_key_rows / sizeof help_key_rows[0] == HELP_KEY_ROWS,
              "a text for every row that names keys");

// One text for each row of help_key_rows, by the same index. An empty one leaves the row's
// built-in keys as they are.
char help_key_text[HELP_KEY_ROWS][HELP_KEY_TEXT_SIZE];

// Gives the mode and actions from which row k's keys are to be named. For an index out of range it
// returns an empty string and leaves *mode untouched, so the caller must not read the mode then.
const char *help_key_row(int k, int32_t *mode) {
    if (k < 0 || k >= HELP_KEY_ROWS) return "";
    *mode = help_key_rows[k].mode;
    return help_key_rows[k].actions;
}

// `text` in `columns` of `row`, from `column` on, blank-filled; a text too long ends in "..".
static void put_in_row(char *row, int column, int columns, const char *text) {
    const int length = (int)strlen(text);
    // Writes exactly `columns` characters and no null, so the rest of the row and the rows below
    // stay. Blank filling matters because the built-in keys may be longer than the new ones.
    for (int k = 0; k < columns; k++)
        row[column + k] = k < length ? text[k] : ' ';
    // For a text of 33 letters in 31 columns, the first 29 stay and the last two columns become
    // dots.
    if (length > columns) row[column + columns - 2] = row[column + columns - 1] = '.';
}

// The rows whose keys the player bound, named as bound.
static void name_keys_as_bound(char *text) {
    for (int k = 0; k < HELP_KEY_ROWS; k++) {
        if (!help_key_text[k][0]) continue;
        char *row = text;
        // Steps to the row by counting newlines, and gives up with a null pointer if the text has
        // fewer rows.
        for (int n = 0; n < help_key_rows[k].row && row; n++)
            row = strchr(row, '\n') ? strchr(row, '\n') + 1 : nullptr;
        // put_in_row writes without looking for the end of the text, so a text cut short before a
        // full row must be skipped here.
        if (!row || strlen(row) < (size_t)HELP_COLUMNS) continue;
        char keys[HELP_KEY_TEXT_SIZE + CLOSE_ROW_COLUMNS];
        snprintf(keys, sizeof keys, "%.*s%.*s", HELP_KEY_TEXT_SIZE - 1, help_key_text[k],
                 CLOSE_ROW_COLUMNS, help_key_rows[k].after);
        if (help_key_rows[k].place == IN_KEY_COLUMN) {
            put_in_row(row, KEY_COLUMN, KEY_COLUMNS, keys);
        } else {
            // The whole row between the edges is blanked first, as the new text may start further
            // right than the old. "Esc closes this help." has 21 characters, so left is (62 - 21)
            // / 2 = 20 and the text starts at column 21. One too long starts right after the edge.
            const int length = (int)strlen(keys);
            const int left = length < CLOSE_ROW_COLUMNS ? (CLOSE_ROW_COLUMNS - length) / 2 : 0;
            put_in_row(row, 1, CLOSE_ROW_COLUMNS, "");
            put_in_row(row, 1 + left, CLOSE_ROW_COLUMNS - left, keys);
        }
    }
}

void help_box_text(char *text, size_t size) {
    char first[HELP_LETTERS_FIRST + 1], second[HELP_LETTERS_SECOND + 1];
    creature_letters(first, second);
    // The seed's row with its copy key as bound, within its columns.
    char seed[2 * HELP_SEED_COLUMNS + 2];
    // Bound wording may make the row longer, so it is built in a buffer of about twice the width
    // and then cut to its columns; left longer, it would push the row's right edge out.
    put_bound_words(help_seed_text, SEED_COPY, seed, sizeof seed);
    seed[HELP_SEED_COLUMNS] = '\0';
    snprintf(text, size, help_box_format, first, second, seed);
    // The rows are found by their number in the box without the pointer rows, so this must come
    // before compose_help inserts those. It writes columns 3 to 33 of the look row, which leaves
    // the words from column 35 for name_row_keys to find.
    name_keys_as_bound(text);
    name_row_keys(text, HELP_LOOK_ROW);
}

// The help's text as it stands (the pad's, or the keys' with the mouse's rows once it was
// used), and where it stands: its top row rises until its foot is the picture's last row.
// Returns its rows; *orb_row is the row of the healing orb's sign, -1 for none.
static int compose_help(char *text, size_t size, int *top, int *orb_row) {
    *orb_row = -1;
    // The pad's box has no orb, so the -1 set above stands.
    if (pad_in_use) {
        snprintf(text, size, "%s", pad_help_box);
    } else {
        help_box_text(text, size);
        *orb_row = HELP_ORB_ROW;
        char *map_rows = strstr(text, "| On the map");
        const size_t extra = strlen(pointer_help_rows);
        // The rows go in only when the whole text still fits with its null. They push down
        // everything from "On the map" on, and the orb's row with it, from 27 to 32.
        if (pointer_marks.used && map_rows && strlen(text) + extra < size) {
            // The old and new places overlap, so this must be memmove; the 1 added carries the
            // terminating null along. The rows are then copied without their own null, which would
            // cut the box off there.
            memmove(map_rows + extra, map_rows, strlen(map_rows) + 1);
            memcpy(map_rows, pointer_help_rows, extra);
            *orb_row += POINTER_HELP_ROWS;
        }
    }
    int rows = 0;
    // Each row ends in a newline, the bottom edge included, so the newlines are the rows: 38 for
    // the keys' help, 43 with the pointer rows.
    for (const char *at = text; *at; at++)
        rows += *at == '\n';
    *top = HELP_Y + rows * CELL_SIZE > WINDOW_HEIGHT ? WINDOW_HEIGHT - rows * CELL_SIZE : HELP_Y;
    return rows;
}

// Room for the filled help and the pointer rows together; with a smaller buffer, compose_help
// would leave those rows out.
enum { HELP_BOX_TEXT_SIZE = HELP_TEXT_SIZE + sizeof pointer_help_rows };

static void draw_help_box(void) {
    static char text[HELP_BOX_TEXT_SIZE];
    int top, orb_row;
    compose_help(text, sizeof text, &top, &orb_row);
    draw_box_text(HELP_X, top, text);
    if (orb_row >= 0)
        draw_glyph(HELP_X + CELL_SIZE * HELP_ORB_COLUMN, top + CELL_SIZE * orb_row, CELL_SIZE, 10);
}

// The boxes' measures in cells, kept by hand in step with the texts at the top: a column or row
// added there must be added here, or the pointer areas no longer lie over the drawn rows.
enum {
    NAME_BOX_COLUMNS = 34,
    NAME_BOX_ROWS = 7,
    NAME_FIELD_ROWS = 4, // above the Begin row
    PICKUP_COLUMNS = 37,
    LIST_COLUMNS = 57,
    LIST_FIRST_ROW = 2, // below the title and a blank row
    LIST_FOOT_ROWS = 3, // a blank row, the close row and the edge
    CLOSE_COLUMNS = 10, // "Esc) close"
};

// Takes the corner in pixels but the width in cells, and is always one row high.
static struct box_choice cell_choice(int x, int y, int columns, int32_t key) {
    return {x, y, columns * CELL_SIZE, CELL_SIZE, key};
}

// The quit question: the "y" and "n" of its "[y/n]", then its answer rows.
static int quit_choices(struct box_choice *out) {
    static struct quit_layout q;
    lay_out_quit(&q);
    int n = 0;
    if (q.yes_row >= 0) {
        const int y = q.y + CELL_SIZE * q.yes_row;
        out[n++] = cell_choice(q.x + CELL_SIZE * q.yes_column, y, 1, SDLK_y);
        out[n++] = cell_choice(q.x + CELL_SIZE * (q.yes_column + 2), y, 1, SDLK_n);
    }
    out[n++] = cell_choice(q.x, q.y + CELL_SIZE * (q.rows - 2), ANSWER_COLUMNS, SDLK_y);
    out[n++] = cell_choice(q.x, q.y + CELL_SIZE * (q.rows - 1), ANSWER_COLUMNS, SDLK_n);
    return n;
}

// A list box's lines from (x, y) with the rows below them, the close row among those.
static int list_choices(int x, int y, int columns, struct box_choice *out) {
    const struct game *g = game_state();
    int n = 0;
    if (ui_mode == UI_PICKUP) {
        const struct cell *c = cell_at(current_level(), g->player_x, g->player_y);
        // Lines stand in the order of the square's items, as draw_pickup_box numbers them, and
        // stop at the square's capacity.
        for (int k = 0; k < c->item_count && k < CELL_ITEM_CAPACITY; k++)
            out[n++] = cell_choice(x, y + CELL_SIZE * (LIST_FIRST_ROW + k), columns, SDLK_1 + k);
    } else {
        for (int slot = 0; slot < INVENTORY_SLOTS; slot++) {
            if (g->inventory[slot].kind == ITEM_NONE) continue;
            // The place comes from n, the lines so far, but the key from the slot. With slots 0
            // and 2 filled, the second line stands on row 3 and carries SDLK_1 + 2, the 3 that its
            // row shows.
            out[n] = cell_choice(x, y + CELL_SIZE * (LIST_FIRST_ROW + n), columns, SDLK_1 + slot);
            n++;
        }
    }
    // The added 1 passes the blank row under the lines: with two of them the close row is 2 + 2 +
    // 1 = 5, and the edge follows on row 6. The area starts after the left edge and is 11 columns
    // wide, a blank and "Esc) close".
    out[n] = cell_choice(x + CELL_SIZE, y + CELL_SIZE * (LIST_FIRST_ROW + n + 1), CLOSE_COLUMNS + 1,
                         SDLK_ESCAPE);
    return n + 1;
}

static_assert(INVENTORY_SLOTS + 1 <= BOX_CHOICE_LIMIT, "every line and the close row");
static_assert(4 <= BOX_CHOICE_LIMIT, "the quit question's letters and rows");

// Fills `out` and returns the count. `out` must have room for BOX_CHOICE_LIMIT entries, and a
// choice's index here is what marked_box_choice refers to, so the order matters.
int box_choices(struct box_choice *out) {
    switch (ui_mode) {
    case UI_QUIT_CONFIRM:
        return quit_choices(out);
    case UI_NAME_ENTRY:
        // The key 0 makes this an area that presses nothing; draw_box_text never shows it as
        // marked.
        out[0] = {NAME_X, NAME_Y, NAME_BOX_COLUMNS * CELL_SIZE, NAME_FIELD_ROWS * CELL_SIZE, 0};
        out[1] = cell_choice(NAME_X + CELL_SIZE, NAME_Y + CELL_SIZE * NAME_FIELD_ROWS,
                             NAME_BOX_COLUMNS - 2, SDLK_RETURN);
        return 2;
    case UI_PICKUP:
        return list_choices(PICKUP_X, PICKUP_Y, PICKUP_COLUMNS, out);
    case UI_DROP:
    case UI_INVENTORY:
        return list_choices(LIST_X, LIST_Y, LIST_COLUMNS, out);
    case UI_HELP: {
        static char text[HELP_BOX_TEXT_SIZE];
        int top, orb_row;
        const int rows = compose_help(text, sizeof text, &top, &orb_row);
        // The closing line is the last row but one in the pad's help and in the keys' help, with
        // or without the pointer rows, so it is counted from the foot.
        out[0] = cell_choice(HELP_X + CELL_SIZE, top + CELL_SIZE * (rows - 2), HELP_COLUMNS - 2,
                             SDLK_ESCAPE);
        return 1;
    }
    case UI_HISTORY: {
        struct box_place place;
        history_box_place(&place);
        out[0] =
            cell_choice(place.x + CELL_SIZE, place.close_row_y, place.columns - 2, SDLK_ESCAPE);
        return 1;
    }
    // Play, the look and the notices offer no choices here; a click on a notice is answered by
    // key_of_click_outside.
    default:
        return 0;
    }
}

// The box that is up, as a rectangle of the picture; false for none (play, the look).
static bool box_rectangle(struct box_choice *r) {
    // Also false for the notices, which key_of_click_outside deals with before it asks for a
    // rectangle.
    const struct game *g = game_state();
    switch (ui_mode) {
    case UI_QUIT_CONFIRM: {
        static struct quit_layout q;
        lay_out_quit(&q);
        *r = {q.x, q.y, q.columns * CELL_SIZE, q.rows * CELL_SIZE, 0};
        return true;
    }
    case UI_NAME_ENTRY:
        *r = {NAME_X, NAME_Y, NAME_BOX_COLUMNS * CELL_SIZE, NAME_BOX_ROWS * CELL_SIZE, 0};
        return true;
    case UI_PICKUP: {
        // The height follows the number of lines: two rows above them and three below, so two
        // items make a box of seven rows.
        const int items = cell_at(current_level(), g->player_x, g->player_y)->item_count;
        *r = {PICKUP_X, PICKUP_Y, PICKUP_COLUMNS * CELL_SIZE,
              (LIST_FIRST_ROW + items + LIST_FOOT_ROWS) * CELL_SIZE, 0};
        return true;
    }
    case UI_DROP:
    case UI_INVENTORY: {
        // Counts the filled slots, as list_inventory gives a row only to those.
        int held = 0;
        for (const struct item &it : g->inventory)
            held += it.kind != ITEM_NONE;
        *r = {LIST_X, LIST_Y, LIST_COLUMNS * CELL_SIZE,
              (LIST_FIRST_ROW + held + LIST_FOOT_ROWS) * CELL_SIZE, 0};
        return true;
    }
    case UI_HELP: {
        static char text[HELP_BOX_TEXT_SIZE];
        int top, orb_row;
        const int rows = compose_help(text, sizeof text, &top, &orb_row);
        *r = {HELP_X, top, HELP_COLUMNS * CELL_SIZE, rows * CELL_SIZE, 0};
        return true;
    }
    case UI_HISTORY: {
        struct box_place place;
        history_box_place(&place);
        *r = {place.x, place.y, place.columns * CELL_SIZE, place.rows * CELL_SIZE, 0};
        return true;
    }
    default:
        return false;
    }
}

// Returns the key that the click stands for, or 0 for none. A click inside a box also gives 0,
// since box_choices describes what lies there.
int32_t key_of_click_outside(int px, int py) {
    switch (ui_mode) {
    case UI_BOSS_SLAIN:
    case UI_VICTORY:
    case UI_GAME_OVER:
        return SDLK_RETURN; // a notice goes on by a click anywhere
    case UI_NAME_ENTRY:
        return 0; // only its Begin row begins
    default:
        break;
    }
    struct box_choice r;
    if (!box_rectangle(&r)) return 0;
    // The right and bottom bounds are exclusive: the pixel at r.x + r.w is the first one outside.
    const bool inside = px >= r.x && py >= r.y && px < r.x + r.w && py < r.y + r.h;
    return inside ? 0 : SDLK_ESCAPE;
}

// The box's text at (x, y), and over it the marked choice's part of it in the marked colour.
static void draw_box_text(int x, int y, const char *text) {
    draw_text(x, y, CELL_SIZE, text);
    note_drawn(text);
    // A mark made in another mode is ignored, as its index would point at an unrelated row of this
    // box.
    if (marked_box_choice < 0 || marked_box_mode != ui_mode) return;
    struct box_choice choices[BOX_CHOICE_LIMIT];
    const int count = box_choices(choices);
    // The number of lines can fall while a mark stands, so the index is checked against the
    // choices as they are now.
    if (marked_box_choice >= count || choices[marked_box_choice].key == 0) return;
    const struct box_choice *c = &choices[marked_box_choice];
    const char *line = text;
    // Turns the choice's pixel place back into a row of the text. The second item of the pickup
    // box lies three cells below the top, so three newlines are passed; `line` becomes null if the
    // text has fewer rows.
    for (int row = (c->y - y) / CELL_SIZE; row > 0 && line; row--) {
        line = strchr(line, '\n');
        if (line) line++;
    }
    const int column = (c->x - x) / CELL_SIZE, columns = c->w / CELL_SIZE;
    // Refuses a choice that does not lie wholly within its row. Without this, the copy below could
    // start beyond the row's end or take in the newline and the next row.
    if (!line || c->y < y || column < 0 || (int)strcspn(line, "\n") < column + columns) return;
    char part[HELP_COLUMNS + 1];
    snprintf(part, sizeof part, "%.*s", columns, line + column);
    set_role_color(ROLE_MARKED_ROW);
    draw_text(c->x, c->y, CELL_SIZE, part);
    snprintf(drawn_marked, sizeof drawn_marked, "%s", part);
    // Puts the usual colour back for whatever is drawn after the marked part, such as the help's
    // healing orb.
    set_role_color(ROLE_BOX_TEXT);
}

// Notices have no choices, so they skip the search for a marked row that draw_box_text makes.
static void draw_notice(const char *text) {
    draw_text(NOTICE_X, NOTICE_Y, CELL_SIZE, text);
    note_drawn(text);
}

void draw_boxes(void) {
    const struct game *g = game_state();
    // Emptied before anything is drawn, so a box that has closed leaves no text behind, and
    // note_drawn starts from nothing.
    drawn_box[0] = drawn_marked[0] = '\0';
    set_role_color(ROLE_BOX_TEXT);
    // Must come before the program and texture change: quads still waiting would otherwise be
    // drawn with the font's.
    flush_quads(); // what came before in its own program and texture
    glUseProgram_(font_program);
    glBindTexture(GL_TEXTURE_2D, font_texture);
    switch (ui_mode) {
    case UI_QUIT_CONFIRM:
        draw_quit_question();
        break;
    case UI_NAME_ENTRY:
        draw_name_box(g);
        break;
    case UI_PICKUP: {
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
        draw_notice(boss_notice);
        break;
    case UI_VICTORY:
        draw_notice(victory_notice);
        break;
    case UI_GAME_OVER: {
        // The size of the original is enough, as the bound rows are put in only at equal length.
        char notice[sizeof game_over_notice];
        name_notice_keys(game_over_notice, notice, sizeof notice);
        // The notice comes first: the story hangs from its bottom edge, and both texts are
        // recorded in this order.
        draw_notice(notice);
        draw_death_story(g);
        break;
    }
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
