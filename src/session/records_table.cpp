#include "session/records_table.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "core/atomic_file.h"
#include "game/daily.h"
#include "game/records.h"
#include "session/session.h"

enum {
    CAUSE_COLUMN = 15, // the table's column of killers: the longest creature's name
    DAILY_COLUMN = 17, // of daily games: "2027-01-02 try 99"
};

// The killer of a death, "unknown" when its line does not tell; nothing for a victory.
static const char *cause_shown(const struct finished_game *f) {
    if (f->won) return "-";
    return f->cause[0] ? f->cause : "unknown";
}

// A daily game's date and try, "-" for another game.
static void daily_shown(const struct finished_game *f, char *out, size_t size) {
    if (!f->daily[0])
        snprintf(out, size, "-");
    else if (f->daily_try > 1)
        snprintf(out, size, "%s try %d", f->daily, f->daily_try);
    else
        snprintf(out, size, "%s", f->daily);
}

// The columns of killers and of daily games are filled out only where a column follows them,
// so that no row ends in blanks; the daily column is there only when a daily game is.
void print_records(FILE *out, const struct finished_game *rows, int count) {
    bool files = false, daily = false;
    for (int i = 0; i < count; i++) {
        files = files || rows[i].files[0];
        daily = daily || rows[i].daily[0];
    }
    fprintf(out, "%5s  %-16s  %-12s  %-7s  %5s  %10s  %6s  %-*s%s%-*s%s\n", "Rank", "Date", "Name",
            "Outcome", "Level", "Turns", "Slain", files || daily ? CAUSE_COLUMN : 0, "Killed by",
            daily ? "  " : "", files && daily ? DAILY_COLUMN : 0, daily ? "Daily game" : "",
            files ? "  Recording and story" : "");
    for (int i = 0; i < count; i++) {
        const struct finished_game *f = &rows[i];
        char mark[DAILY_COLUMN + 8];
        daily_shown(f, mark, sizeof mark);
        fprintf(out, "%5d  %-16s  %-12s  %-7s  %5d  %10u  %6d  %-*s%s%-*s%s%s\n", i + 1, f->date,
                f->name[0] ? f->name : "-", outcome_words[f->won != 0], f->deepest, f->turns,
                f->slain, f->files[0] || daily ? CAUSE_COLUMN : 0, cause_shown(f),
                daily ? "  " : "", f->files[0] && daily ? DAILY_COLUMN : 0, daily ? mark : "",
                f->files[0] ? "  " : "", f->files);
    }
}

// Keeps the rows of the daily games of `date`, in their order; their count.
static int keep_daily(struct finished_game *rows, int count, const char *date) {
    int kept = 0;
    for (int i = 0; i < count; i++)
        if (strcmp(rows[i].daily, date) == 0) rows[kept++] = rows[i];
    return kept;
}

int show_records(uint32_t daily_only) {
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
    char date[DAILY_DATE_SIZE] = "";
    if (daily_only && daily_date(daily_only, date)) count = keep_daily(rows, count, date);
    if (count == 0 && date[0]) {
        printf("No daily game of %s finished yet (the records are kept in %s).\n", date,
               records_file);
    } else if (count == 0) {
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
