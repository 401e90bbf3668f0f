// The --records table: the ranked games in their columns.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include "fixtures.h"
#include "game/records.h"
#include "session/records_table.h"

namespace {

// Only these four values differ between rows; the date 2026-12-22 06:00 and the 3 slain in the
// expected tables come from finished_row.
struct finished_game row(const char *name, int won, int deepest, uint32_t turns) {
    return finished_row(name, won, deepest, turns);
}

TEST(RecordsTable, RanksAndColumns) {
    // The rows go in already in the order of their expected ranks, Cy with 1500 turns before Bo
    // with 2100.
    struct finished_game rows[] = {row("Cy", 1, 3, 1500), row("Bo", 1, 3, 2100)};
    char buffer[2048];
    FILE *out = fmemopen(buffer, sizeof buffer, "w");
    print_records(out, rows, 2);
    // Closing the stream flushes the text into the buffer and puts a null byte after it, so the
    // buffer can be compared as a string only from here on.
    fclose(out);
    EXPECT_STREQ(
        buffer,
        " Rank  Date              Name          Outcome  Level       Turns   Slain  Killed by\n"
        "    1  2026-12-22 06:00  Cy            victory      3        1500       3  -\n"
        "    2  2026-12-22 06:00  Bo            victory      3        2100       3  -\n");
}

// The killer in its column, "unknown" for a death whose line does not tell; the column keeps
// its width where the files follow it.
TEST(RecordsTable, TheTableNamesTheKiller) {
    struct finished_game rows[] = {row("Di", 0, 3, 300), row("Ed", 0, 2, 1200), row("Fi", 0, 1, 9)};
    snprintf(rows[0].cause, sizeof rows[0].cause, "Black Knight");
    // One row with files is enough to bring in the last column. "Killed by" is then padded to 17
    // characters, while Ed's "unknown", with nothing after it, ends its line unpadded.
    snprintf(rows[0].files, sizeof rows[0].files, "20261222-060000-Di");
    char buffer[2048];
    FILE *out = fmemopen(buffer, sizeof buffer, "w");
    // Two of the three rows are asked for, so Fi must not show up.
    print_records(out, rows, 2);
    fclose(out);
    EXPECT_STREQ(buffer,
                 " Rank  Date              Name          Outcome  Level       Turns   Slain  "
                 "Killed by        Recording and story\n"
                 "    1  2026-12-22 06:00  Di            death        3         300       3  "
                 "Black Knight     20261222-060000-Di\n"
                 "    2  2026-12-22 06:00  Ed            death        2        1200       3  "
                 "unknown\n");
}

// Daily games are marked with their date, and their try from the second on; the other games
// with a dash.
TEST(RecordsTable, TheTableMarksDailyGames) {
    struct finished_game rows[] = {row("Di", 1, 3, 300), row("Ed", 0, 2, 1200), row("Fi", 0, 1, 9)};
    snprintf(rows[0].daily, sizeof rows[0].daily, "2027-01-02");
    // A first try shows the date alone, and Ed's second adds "try 2". Fi's daily fields are left
    // as finished_row makes them, which prints a dash.
    rows[0].daily_try = 1;
    snprintf(rows[1].daily, sizeof rows[1].daily, "2027-01-02");
    rows[1].daily_try = 2;
    // Only Ed has files: Di's line stops right after the date, and Fi's after the dash.
    snprintf(rows[1].files, sizeof rows[1].files, "20270102-060000-Ed");
    char buffer[2048];
    FILE *out = fmemopen(buffer, sizeof buffer, "w");
    print_records(out, rows, 3);
    fclose(out);
    EXPECT_STREQ(buffer,
                 " Rank  Date              Name          Outcome  Level       Turns   Slain  "
                 "Killed by        Daily game         Recording and story\n"
                 "    1  2026-12-22 06:00  Di            victory      3         300       3  "
                 "-                2027-01-02\n"
                 "    2  2026-12-22 06:00  Ed            death        2        1200       3  "
                 "unknown          2027-01-02 try 2   20270102-060000-Ed\n"
                 "    3  2026-12-22 06:00  Fi            death        1           9       3  "
                 "unknown          -\n");
}

} // namespace
