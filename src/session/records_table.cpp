#include "session/records_table.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "core/atomic_file.h"
#include "game/records.h"
#include "session/session.h"

enum { CAUSE_COLUMN = 15 }; // the table's column of killers: the longest creature's name

// The killer of a death, "unknown" when its line does not tell; nothing for a victory.
static const char *cause_shown(const struct finished_game *f) {
    if (f->won) return "-";
    return f->cause[0] ? f->cause : "unknown";
}

void print_records(FILE *out, const struct finished_game *rows, int count) {
    bool files = false;
    for (int i = 0; i < count; i++)
        files = files || rows[i].files[0];
    const int cause_width = files ? CAUSE_COLUMN : 0; // no blanks at the end of a row
    fprintf(out, "%5s  %-16s  %-12s  %-7s  %5s  %10s  %6s  %-*s%s\n", "Rank", "Date", "Name",
            "Outcome", "Level", "Turns", "Slain", cause_width, "Killed by",
            files ? "  Recording and story" : "");
    for (int i = 0; i < count; i++) {
        const struct finished_game *f = &rows[i];
        fprintf(out, "%5d  %-16s  %-12s  %-7s  %5d  %10u  %6d  %-*s%s%s\n", i + 1, f->date,
                f->name[0] ? f->name : "-", outcome_words[f->won != 0], f->deepest, f->turns,
                f->slain, f->files[0] ? CAUSE_COLUMN : 0, cause_shown(f), f->files[0] ? "  " : "",
                f->files);
    }
}

int show_records(void) {
    const char *problem;
    const char *records_file = records_path(&problem);
    if (!records_file) {
        fprintf(stderr, "ash-moors: no records are kept: %s\n", problem);
        return 1;
    }
    static struct finished_game rows[RECORDS_CAPACITY];
    int skipped, dropped;
    char why[FILE_PROBLEM_SIZE];
    int count = read_records(records_file, rows, RECORDS_CAPACITY, &skipped, &dropped, why);
    if (count < 0) {
        fprintf(stderr, "ash-moors: %s\n", why);
        return 1;
    }
    if (skipped)
        fprintf(stderr, "ash-moors: %d lines of %s are no records and were skipped\n", skipped,
                records_file);
    if (dropped)
        fprintf(stderr,
                "ash-moors: only the first %d records of %s are ranked; %d more were left "
                "out\n",
                RECORDS_CAPACITY, records_file, dropped);
    if (count == 0) {
        printf("No finished games yet (the records are kept in %s).\n", records_file);
    } else {
        rank_records(rows, count);
        print_records(stdout, rows, count);
        for (int i = 0; i < count; i++) {
            if (!rows[i].files[0]) continue;
            const char *slash = strrchr(records_file, '/');
            const int folder = slash ? (int)(slash - records_file + 1) : 0;
            printf("\nA game's recording is %.*srecordings/NAME.rec (ash-moors --replay FILE plays "
                   "it) and its story %.*smorgue/NAME.txt.\n",
                   folder, records_file, folder, records_file);
            break;
        }
    }
    // A table that never reached its reader is a failure, not a success.
    if (fflush(stdout) != 0 || ferror(stdout)) {
        fprintf(stderr, "ash-moors: the records could not be written to standard output: %s\n",
                strerror(errno));
        return 1;
    }
    return 0;
}
