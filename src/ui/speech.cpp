/*
 * Turns what the game shows into short spoken lines. Log messages come in through an observer as
 * they are written; boxes, the marked row and the look cursor are compared with `said` after each
 * frame, and a change is spoken. Nearly all of it passes through say, which drops everything while
 * speech is off and strips what cannot be read aloud. The player's saved wish (speech_setting) is
 * kept apart from whether speech runs now (speaking), so a missing service does not erase the
 * wish. start_speech comes first, as it installs the observer, and speech_after_frame must follow
 * the drawing, whose texts it reads.
 */
#include "ui/speech.h"

#include <stdio.h>
#include <string.h>

#include "game/combat.h"
#include "game/entities.h"
#include "game/game_state.h"
#include "game/items.h"
#include "game/message_log.h"
#include "play/look.h"
#include "ui/platform/platform_speech.h"
#include "ui/settings.h"
#include "ui/views/boxes.h"

// The wish as saved; it can be true while `speaking` is false, when the service could not be had.
bool speech_setting;
// Negative leaves the choice to speech_setting, 1 asks for speech, and 0 asks for silence.
int speech_asked = -1;

static bool speaking;    // on in this run
static bool unavailable; // asked for, and found missing: told once
static const char unavailable_line[] = "Speech is not available: %s.";

// What cuts short what: the kinds of the messages that give way to the next of their kind.
enum { SAY_LOOK = 1, SAY_BOX, SAY_MARK, SAY_STATUS, SAY_SPEECH };

// What was said last of what the screen shows, so that only a change is said.
static struct {
    int32_t mode;
    int look_x, look_y;
    // Must hold a marked row whole: a cut copy would differ from the row at each comparison and be
    // said every frame.
    char marked[SPEECH_TEXT_SIZE];
} said;

// The text fit for the speech service: printable ASCII kept, the code page's pictures and the
// boxes' frame a blank, blanks run together.
static void clean(const char *text, char *out, size_t size) {
    // `size` must be at least 1, as a terminator is written in every case. "| HP  7 |" becomes "HP
    // 7": leading blanks are skipped, runs shrink to one, and the last blank is trimmed.
    size_t n = 0;
    for (const unsigned char *at = (const unsigned char *)text; *at && n + 1 < size; at++) {
        char c = *at >= 32 && *at < 127 && *at != '|' ? (char)*at : ' ';
        if (c == ' ' && (n == 0 || out[n - 1] == ' ')) continue;
        out[n++] = c;
    }
    while (n > 0 && out[n - 1] == ' ')
        n--;
    out[n] = '\0';
}

static void say(const char *text, enum speech_priority priority, int kind) {
    if (!speaking) return;
    char clean_text[SPEECH_TEXT_SIZE];
    clean(text, clean_text, sizeof clean_text);
    if (clean_text[0]) platform_say(clean_text, priority, kind);
}

// Stays installed while speech is off, when say drops the line. Kind 0 is none of the SAY_ kinds,
// so log lines are not grouped with them.
static void on_log_line(const char *text) {
    say(text, SPEECH_QUEUED, 0);
}

// Turns speech on (opening the service) or off; false when it could not be had.
static bool set_speaking(bool on) {
    if (!on) {
        if (speaking) platform_speech_silence();
        speaking = false;
        return true;
    }
    char why[256];
    if (!platform_speech_start(why, sizeof why)) {
        if (!unavailable) log_message(unavailable_line, why);
        unavailable = true;
        return false;
    }
    speaking = true;
    // Forces speech_after_frame to see a new mode, so a box already open is read out when speech
    // is turned on.
    said.mode = -1; // what is up now is said afresh
    said.marked[0] = '\0';
    return true;
}

bool speech_on(void) {
    return speaking;
}

// A choice in `asked` wins over the setting, and `remember` decides whether it outlasts this run.
// Asked 1 with the setting off speaks now, and is saved only with `remember`. The setting is
// written before the service is tried, so a failure to open it leaves the wish in place.
void start_speech(int asked, bool remember) {
    set_log_observer(on_log_line);
    const bool on = asked >= 0 ? asked == 1 : speech_setting;
    if (asked >= 0 && remember && speech_setting != on) {
        speech_setting = on;
        save_settings();
    }
    if (on) set_speaking(true);
}

void toggle_speech(void) {
    // With the service missing and the wish still on, the key first takes back the wish; the next
    // press tries the service again.
    const bool on = !speaking && !(unavailable && speech_setting);
    if (on) {
        speech_setting = true;
        if (set_speaking(true)) say("Speech on.", SPEECH_CUTS, SAY_SPEECH);
    } else {
        // Read before set_speaking clears it. The last word then goes straight to the platform,
        // because say would drop it with speech already off.
        const bool was_speaking = speaking;
        set_speaking(false); // what is said and waiting stops, and then this last word
        if (was_speaking) platform_say("Speech off.", SPEECH_CUTS, SAY_SPEECH);
        speech_setting = false;
    }
    save_settings();
}

// Negative takes the first word: x grows to the east and y to the south.
static const char *direction_words(int d, const char *less, const char *more) {
    return d < 0 ? less : more;
}

// `n` adds up the lengths snprintf wanted, so it can pass `size` when the text is cut. Each
// further write is guarded by n < size, which also keeps size - n from wrapping round.
void status_line(char *out, unsigned long size) {
    const struct game *g = game_state();
    int damage = BARE_HAND_DAMAGE;
    const int weapon = g->equipped[SLOT_WEAPON];
    if (weapon >= 0 && weapon < INVENTORY_SLOTS) damage = g->inventory[weapon].damage;
    size_t n =
        (size_t)snprintf(out, size, "Health %d of %d, damage %d, level %d, %s.", g->hp, g->max_hp,
                         damage, g->current_level + 1, level_rows[g->current_level].name);
    const struct level *level = current_level();
    int seen = 0;
    for (int e = 0; e < level->entity_count && n < size; e++) {
        const struct entity *it = &level->entities[e];
        const struct entity_row *row = entity_kind_row(it->kind);
        // Leaves out kinds that do not act and anything standing outside the light, so the line
        // gives away nothing unseen.
        if (!row || !row->acts || !in_light(it->x, it->y)) continue;
        // Offsets from the hero: an entity at 7,6 with the hero at 10,5 gives -3 and 1, said as "3
        // west, 1 south".
        const int dx = it->x - g->player_x, dy = it->y - g->player_y;
        char where[64] = "";
        if (dx && dy)
            snprintf(where, sizeof where, "%d %s, %d %s", dx < 0 ? -dx : dx,
                     direction_words(dx, "west", "east"), dy < 0 ? -dy : dy,
                     direction_words(dy, "north", "south"));
        else if (dx)
            snprintf(where, sizeof where, "%d %s", dx < 0 ? -dx : dx,
                     direction_words(dx, "west", "east"));
        else
            snprintf(where, sizeof where, "%d %s", dy < 0 ? -dy : dy,
                     direction_words(dy, "north", "south"));
        n += (size_t)snprintf(out + n, size - n, "%s %s %s", seen ? ";" : " In sight:", row->name,
                              where);
        seen++;
    }
    if (n < size) snprintf(out + n, size - n, "%s", seen ? "." : " Nothing in sight.");
}

void speak_status(void) {
    char line[SPEECH_TEXT_SIZE];
    status_line(line, sizeof line);
    say(line, SPEECH_CUTS, SAY_STATUS);
}

// A box as said: its title, then its rows, each ended as a sentence.
static void box_words(const char *box, char *out, size_t size) {
    // A box of "+-- Help --+" and "| i) inventory |" becomes "Help. i) inventory." Rows that clean
    // to nothing, such as the bottom frame, are skipped.
    size_t n = 0;
    out[0] = '\0';
    for (const char *line = box; *line && n + 2 < size;) {
        const size_t length = strcspn(line, "\n");
        char row[SPEECH_TEXT_SIZE], raw[SPEECH_TEXT_SIZE];
        snprintf(raw, sizeof raw, "%.*s", (int)length, line);
        // Hyphens are blanked in frame rows alone; in other rows they belong to the words.
        if (raw[0] == '+') // the frame's top or bottom: the title within it
            for (char *c = raw; *c; c++)
                if (*c == '-' || *c == '+') *c = ' ';
        clean(raw, row, sizeof row);
        if (row[0]) {
            const char last = row[strlen(row) - 1];
            const bool ended = last == '.' || last == '!' || last == '?' || last == ':';
            n += (size_t)snprintf(out + n, size - n, "%s%s%s", n ? " " : "", row, ended ? "" : ".");
        }
        line += length;
        // Steps over the newline but not the terminator, which must end the loop.
        if (*line) line++;
    }
}

void tell_speech_failure(void) {
    char why[256];
    if (platform_speech_failure(why, sizeof why) && !unavailable) {
        unavailable = true;
        // Cleared before the message is logged, since the log observer would otherwise hand the
        // line to the service that just failed.
        speaking = false;
        log_message(unavailable_line, why);
    }
}

// The mode is checked first because a change resets the remembered row and cursor; the new box is
// said, then its marked row, then the look cursor's cell.
void speech_after_frame(void) {
    if (!speaking) return;
    if (ui_mode != said.mode) {
        said.mode = ui_mode;
        said.marked[0] = '\0';
        said.look_x = said.look_y = -1;
        const char *box = drawn_box_text();
        if (box[0]) {
            char words[SPEECH_TEXT_SIZE];
            box_words(box, words, sizeof words);
            say(words, SPEECH_CUTS, SAY_BOX);
        }
    }
    const char *marked = drawn_marked_row();
    if (strcmp(marked, said.marked) != 0) {
        // An empty row is remembered too, though say drops it, so a row marked again after none
        // was marked is said again.
        snprintf(said.marked, sizeof said.marked, "%s", marked);
        say(marked, SPEECH_CUTS, SAY_MARK);
    }
    if (ui_mode == UI_LOOK) {
        int x, y;
        look_cursor(&x, &y);
        if (x != said.look_x || y != said.look_y) {
            said.look_x = x;
            said.look_y = y;
            char line[LOOK_LINE_SIZE];
            look_line(x, y, line, sizeof line);
            say(line, SPEECH_CUTS, SAY_LOOK);
        }
    }
}
