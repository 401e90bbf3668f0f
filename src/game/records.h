// The hall of records: one line per finished game, appended to a file, ranked when shown.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <time.h>

struct game;

enum {
    RECORDS_CAPACITY = 10000, // lines read for the table; later ones are counted, not ranked
    RECORD_LINE_SIZE = 160,
};

struct finished_game {
    char date[20];     // "YYYY-MM-DD HH:MM", local time
    char name[16];     // the hero's name, letters only, maybe empty
    int32_t won;       // 1 for a victory, 0 for a death
    int32_t deepest;   // the deepest level reached, 1 (the surface) to 3
    uint32_t turns;    // turns spent
    int32_t slain;     // creatures killed
    char files[48];    // the recording's and the story's name without its ending, maybe empty
    char cause[16];    // the creature that killed the hero; empty for a victory or when unknown
    char daily[11];    // "YYYY-MM-DD": the daily game of that date; empty for another game
    int32_t daily_try; // 1 for the first finished daily game of its date, 2 for the next...
};

// The line of the game now in the record, ended at `when`.
void describe_finished_game(const struct game *g, int won, time_t when, struct finished_game *out);
// "date<TAB>name<TAB>victory|death<TAB>deepest<TAB>turns<TAB>slain", then "<TAB>files" when
// the game's recording and story were kept, then "<TAB>cause" when the killer is known (the
// files' field empty when they were not kept), then "<TAB>daily YYYY-MM-DD" for a daily game
// (" try N" after it from its second try on), without a newline.
void format_record_line(const struct finished_game *f, char *line, size_t line_size);
// Reads one line back; 0 when it is not a line of the form above. Lines of earlier versions,
// without the daily mark, the cause or the files, read with those fields empty.
int parse_record_line(const char *line, struct finished_game *out);
// Appends the line to the regular file `path` (made when missing, refused when a link); 1, or
// 0 with the reason (FILE_PROBLEM_SIZE bytes) and the file as it was.
int append_record(const char *path, const struct finished_game *f, char *why);
// Reads up to `capacity` lines; counts lines that are no record (a NUL in them, too long for
// RECORD_LINE_SIZE, or not of the form) in *skipped and lines past the capacity in *dropped;
// empty lines are passed over. Returns the number read, 0 for a missing file, or -1 with the
// reason (also when `path` is no regular file).
int read_records(const char *path, struct finished_game *rows, int capacity, int *skipped,
                 int *dropped, char *why);
// Best first: victories by fewest turns, then deaths by deepest level and most turns; equal
// games keep the order in which they were played.
void rank_records(struct finished_game *rows, int count);
// A records line's outcome, by `won`: "death", "victory".
extern const char *const outcome_words[2];
