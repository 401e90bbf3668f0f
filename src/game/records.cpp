/*
 * Stores each finished game as one line of tab-separated text and reads such lines back.
 * append_record formats a line and parses it again before writing, so a line the parser refuses
 * never reaches the file. read_records splits the file into lines and counts those it cannot parse
 * apart from those it has no room for; rank_records then orders the rows. The formatter and the
 * parser must change together, since they share the field order, the optional fields and the daily
 * mark at the end.
 */
#include "game/records.h"

#include <ctype.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>

#include "core/atomic_file.h"
#include "game/daily.h"
#include "game/game_state.h"
#include "game/story.h"

// Indexed by `won`. The words are part of the file format: with others here, lines already written
// would no longer parse.
const char *const outcome_words[2] = {"death", "victory"};
static_assert(sizeof(finished_game::cause) == DEATH_CAUSE_SIZE, "a record holds any cause");
static_assert(sizeof(finished_game::daily) == DAILY_DATE_SIZE, "a record holds a daily date");
static const char daily_word[] = "daily ";

void describe_finished_game(const struct game *g, int won, time_t when, struct finished_game *out) {
    memset(out, 0, sizeof *out);
    struct tm local;
    if (localtime_r(&when, &local))
        strftime(out->date, sizeof out->date, "%Y-%m-%d %H:%M", &local);
    else
        snprintf(out->date, sizeof out->date, "unknown");
    snprintf(out->name, sizeof out->name, "%.*s", (int)PLAYER_NAME_LENGTH, g->player_name);
    out->won = won ? 1 : 0;
    // Takes the deeper of the two in case deepest_level lags behind, then adds 1 because levels
    // are indexed from 0 while a record counts from 1.
    const int deepest = g->deepest_level > g->current_level ? g->deepest_level : g->current_level;
    out->deepest = deepest + 1;
    out->turns = g->turn;
    out->slain = g->creatures_slain;
    // A victory leaves the cause empty, as parse_record_line requires.
    if (!won) find_death_cause(g, out->cause);
}

void format_record_line(const struct finished_game *f, char *line, size_t line_size) {
    // A cause without files still writes the empty files field: "12", two tabs, then the cause. A
    // single tab would make the parser take the cause for a file name.
    const bool tail = f->files[0] || f->cause[0];
    snprintf(line, line_size, "%s\t%s\t%s\t%d\t%u\t%d%s%s%s%s", f->date, f->name,
             outcome_words[f->won != 0], f->deepest, f->turns, f->slain, tail ? "\t" : "", f->files,
             f->cause[0] ? "\t" : "", f->cause);
    if (!f->daily[0]) return;
    const size_t used = strlen(line);
    if (f->daily_try > 1)
        snprintf(line + used, line_size - used, "\t%s%s try %d", daily_word, f->daily,
                 f->daily_try);
    else
        snprintf(line + used, line_size - used, "\t%s%s", daily_word, f->daily);
}

// The daily mark at the end of a line, "daily YYYY-MM-DD" or "... try N" (N from 2): taken into
// `out` and cut off the copy of the line in `rest`. False for a mark of another form.
static bool take_daily_mark(const char *line, char *rest, size_t rest_size,
                            struct finished_game *out) {
    snprintf(rest, rest_size, "%s", line);
    char *tab = strrchr(rest, '\t');
    // A last field that is no daily mark is not an error: the line stays whole and `out` keeps its
    // empty date.
    if (!tab || strncmp(tab + 1, daily_word, sizeof daily_word - 1) != 0) return true;
    // sizeof counts the word's closing NUL, which makes up for the tab, so this points at the
    // year.
    const char *mark = tab + sizeof daily_word;
    int year, month, day, try_number = 1, used = 0;
    // sscanf also accepts shorter numbers, so the ten characters are checked as well: a month and
    // day written "2-5" end too early.
    if (sscanf(mark, "%4d-%2d-%2d%n", &year, &month, &day, &used) != 3 || used != 10) return false;
    if (mark[used] != '\0') {
        int more = 0;
        // The extra tests refuse what sscanf lets by, such as "try 02", "try +2" or doubled
        // blanks. Try 1 is refused because it is written without a number, and nine digits at most
        // keep the value within an int.
        if (sscanf(mark + used, " try %9d%n", &try_number, &more) != 1 || mark[used + more] ||
            try_number < 2 || strncmp(mark + used, " try ", 5) != 0 || mark[used + 5] < '1' ||
            mark[used + 5] > '9')
            return false;
    }
    // The mark must equal the text daily_date gives back for its seed, so each accepted date has a
    // single spelling.
    if (!daily_date(daily_seed(year, month, day), out->daily) || strncmp(out->daily, mark, 10) != 0)
        return false;
    out->daily_try = try_number;
    *tab = '\0';
    return true;
}

// Splits off the text up to the next tab (or the end) into `field`; false when too long.
static bool take_field(const char **at, char *field, size_t field_size, bool last) {
    // Moves *at past the tab, or leaves it on the closing NUL. The last field must have no tab
    // after it and any other must have one. On failure neither *at nor `field` changes.
    const char *end = strchr(*at, '\t');
    if (last) {
        if (end) return false;
        end = *at + strlen(*at);
    } else if (!end) {
        return false;
    }
    const size_t n = (size_t)(end - *at);
    if (n >= field_size) return false;
    memcpy(field, *at, n);
    field[n] = '\0';
    *at = *end ? end + 1 : end;
    return true;
}

static bool whole_number(const char *text, long long lo, long long hi, long long *value) {
    // strtoll would skip blanks and take a sign, so the first character must be a digit: "", " 5"
    // and "-1" are refused here, and "5x" by the test of *end below. errno catches numbers too
    // large for long long.
    if (!isdigit((unsigned char)text[0])) return false;
    char *end;
    errno = 0;
    const long long v = strtoll(text, &end, 10);
    if (*end || errno || v < lo || v > hi) return false;
    *value = v;
    return true;
}

// A finished game's files are named "YYYYMMDD-HHMMSS-" and the hero's name (maybe "-2" and on).
static bool files_name(const char *name) {
    static const char shape[] = "dddddddd-dddddd-";
    // A name shorter than the shape fails at its NUL, which is neither digit nor hyphen, so the
    // loop does not read past it.
    for (int k = 0; shape[k]; k++)
        if (shape[k] == 'd' ? !isdigit((unsigned char)name[k]) : name[k] != '-') return false;
    const char *rest = name + sizeof shape - 1;
    if (!*rest) return false;
    for (const char *c = rest; *c; c++)
        if (!isalnum((unsigned char)*c) && *c != '-') return false;
    return true;
}

// A creature's name as the log gives it: letters, words parted by single blanks.
static bool cause_name(const char *name) {
    if (!isalpha((unsigned char)name[0])) return false;
    // A blank needs a letter right after it, which refuses doubled and trailing blanks.
    for (const char *c = name; *c; c++)
        if (!isalpha((unsigned char)*c) && !(*c == ' ' && isalpha((unsigned char)c[1])))
            return false;
    return true;
}

// On failure `out` may be partly filled, so it counts only when 1 is returned.
int parse_record_line(const char *whole_line, struct finished_game *out) {
    memset(out, 0, sizeof *out);
    char line[RECORD_LINE_SIZE];
    // The length is tested first because take_daily_mark's copy would cut a longer line without a
    // word.
    if (strlen(whole_line) >= sizeof line || !take_daily_mark(whole_line, line, sizeof line, out))
        return 0;
    char outcome[16], deepest[16], turns[16], slain[16];
    const char *at = line;
    if (!take_field(&at, out->date, sizeof out->date, false) ||
        !take_field(&at, out->name, sizeof out->name, false) ||
        !take_field(&at, outcome, sizeof outcome, false) ||
        !take_field(&at, deepest, sizeof deepest, false) ||
        !take_field(&at, turns, sizeof turns, false))
        return 0;
    // Up to two optional fields follow: the files (maybe empty before a cause), the cause.
    const char *tab = strchr(at, '\t');
    // The tabs left after the turns decide the form: none for the slain alone, one for files, two
    // for files and a cause.
    const bool with_files = tab != nullptr, with_cause = tab && strchr(tab + 1, '\t');
    if (!take_field(&at, slain, sizeof slain, !with_files) ||
        (with_files && !take_field(&at, out->files, sizeof out->files, !with_cause)) ||
        (with_cause && !take_field(&at, out->cause, sizeof out->cause, true)))
        return 0;
    if (with_files && !with_cause && !files_name(out->files)) return 0;
    if (with_cause && ((out->files[0] && !files_name(out->files)) || !cause_name(out->cause)))
        return 0;
    if (!out->date[0] || strlen(out->name) > PLAYER_NAME_LENGTH) return 0;
    for (const char *c = out->name; *c; c++)
        if (!isalpha((unsigned char)*c)) return 0;
    if (strcmp(outcome, outcome_words[1]) == 0)
        out->won = 1;
    else if (strcmp(outcome, outcome_words[0]) != 0)
        return 0;
    if (out->won && out->cause[0]) return 0; // a victory has no killer
    // Each range fits the field it fills, so the casts below lose nothing.
    long long v;
    if (!whole_number(deepest, 1, LEVEL_COUNT, &v)) return 0;
    out->deepest = (int32_t)v;
    if (!whole_number(turns, 0, UINT32_MAX, &v)) return 0;
    out->turns = (uint32_t)v;
    if (!whole_number(slain, 0, INT32_MAX, &v)) return 0;
    out->slain = (int32_t)v;
    return 1;
}

int append_record(const char *path, const struct finished_game *f, char *why) {
    char line[RECORD_LINE_SIZE];
    format_record_line(f, line, sizeof line);
    struct finished_game back; // only what read_records takes is written
    if (!parse_record_line(line, &back)) {
        snprintf(why, FILE_PROBLEM_SIZE,
                 "Could not append to %s: the line \"%s\" would not read back", path, line);
        return 0;
    }
    return append_line(path, line, why);
}

// The line gathered so far: its first bytes, its whole length, and whether a NUL was in it.
struct line_reader {
    char text[RECORD_LINE_SIZE];
    size_t length;
    bool has_nul;
};

static void end_line(struct line_reader *r, struct finished_game *rows, int capacity, int *count,
                     int *skipped, int *dropped) {
    // The reader is reset before any return, so a bad line leaves nothing behind for the next.
    // Empty lines are passed over uncounted.
    const size_t length = r->length;
    const bool nul = r->has_nul;
    r->length = 0;
    r->has_nul = false;
    if (length == 0) return;
    struct finished_game f;
    if (length >= sizeof r->text || nul) {
        (*skipped)++;
        return;
    }
    r->text[length] = '\0';
    // Parsing comes before the test for room, so `dropped` counts good lines only, and the rows
    // kept are the first ones in the file.
    if (!parse_record_line(r->text, &f))
        (*skipped)++;
    else if (*count == capacity)
        (*dropped)++;
    else
        rows[(*count)++] = f;
}

int read_records(const char *path, struct finished_game *rows, int capacity, int *skipped,
                 int *dropped, char *why) {
    *skipped = 0;
    *dropped = 0;
    const int fd = open_own_file(path, why);
    // A file that does not exist yet means no records, not a failure. This relies on errno as
    // open_own_file leaves it.
    if (fd < 0) return errno == ENOENT ? 0 : -1;
    int count = 0;
    struct line_reader r = {};
    char chunk[65536];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // close and snprintf may change errno, so it is saved for the message and for the
            // caller.
            const int saved = errno;
            close(fd);
            snprintf(why, FILE_PROBLEM_SIZE, "Could not read %s: %s", path, strerror(saved));
            errno = saved;
            return -1;
        }
        if (n == 0) break;
        for (ssize_t i = 0; i < n; i++) {
            const char c = chunk[i];
            if (c == '\n') {
                end_line(&r, rows, capacity, &count, skipped, dropped);
                continue;
            }
            if (c == '\0') r.has_nul = true;
            // The length stops at one past the buffer's size, so an overlong line neither writes
            // outside `text` nor looks short enough to end_line.
            if (r.length < sizeof r.text) r.text[r.length] = c;
            if (r.length <= sizeof r.text) r.length++; // beyond the buffer only "too long" counts
        }
    }
    close(fd);
    end_line(&r, rows, capacity, &count, skipped, dropped); // a last line without its newline
    return count;
}

// Victories come before deaths. Among victories fewer turns win, so 900 beats 1200; among deaths
// the deeper level wins, then more turns. Equal rows give false both ways, as the sort requires.
static bool better(const struct finished_game &a, const struct finished_game &b) {
    if (a.won != b.won) return a.won > b.won;
    if (a.won) return a.turns < b.turns;
    if (a.deepest != b.deepest) return a.deepest > b.deepest;
    return a.turns > b.turns;
}

void rank_records(struct finished_game *rows, int count) {
    // A stable sort leaves equal rows in the order they were given.
    std::stable_sort(rows, rows + count, better);
}
