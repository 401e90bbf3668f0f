// The hall of records: what a finished game's line holds, which lines are read back, the order
// of the table, and the counters of the record that feed it.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/atomic_file.h"
#include "fixtures.h"
#include "game/combat.h"
#include "game/daily.h"
#include "game/entities.h"
#include "game/message_log.h"
#include "game/records.h"
#include "game/story.h"
#include "play/dispatch.h"

namespace {

struct finished_game row(const char *name, int won, int deepest, uint32_t turns) {
    return finished_row(name, won, deepest, turns);
}

} // namespace

// Writes a game, checks the exact text, then parses that text and compares the result with the
// game it came from. The second half does the same for the emptiest game, with no name and 0
// turns, whose line has two tabs in a row where the name would be.
TEST(Records, ALineReadsBackAsWritten) {
    struct finished_game f = row("Bob", 1, 3, 4321), back;
    f.slain = 57;
    char line[RECORD_LINE_SIZE];
    format_record_line(&f, line, sizeof line);
    // With no files and no cause the line ends at the slain count, without trailing tabs. The
    // table of broken lines below expects a tab after that field to be refused.
    EXPECT_STREQ(line, "2026-12-22 06:00\tBob\tvictory\t3\t4321\t57");
    ASSERT_TRUE(parse_record_line(line, &back));
    // back was never initialised, so this holds only if the parser sets every byte of the struct,
    // including the unused tails of its strings.
    EXPECT_EQ(memcmp(&back, &f, sizeof f), 0);
    f = row("", 0, 1, 0);
    format_record_line(&f, line, sizeof line);
    ASSERT_TRUE(parse_record_line(line, &back)) << "a nameless hero";
    // back still holds won = 1 from the first line, so a 0 here shows that the parser overwrote
    // the old outcome.
    EXPECT_EQ(back.won, 0);
}

// Each line with its verdict: 1 a record, 0 no record. The date is the first field, then the
// name (letters, at most 12), the outcome, the level (1 to 3), the turns and the slain.
TEST(Records, EachFieldIsReadExactly) {
    const struct {
        const char *line;
        int record;
    } cases[] = {
        {"2026-12-22 06:00\tBob\tvictory\t3\t4321\t57",                             1},
        {"",                                                                        0},
        {"2026-12-22 06:00\tBob\tvictory\t3\t4321",                                 0}, // a field short
        {"2026-12-22 06:00\tBob\tvictory\t3\t4321\t57\t1",                          0}, // a field more
        {"2026-12-22 06:00\tBob\tvictory\t3\t4321\t57\t",                           0}, // a tab after the last field
        {"2026-12-22 06:00\tBob\tvictory\t3\t4321\t5\t7",                           0}, // a tab inside the last field
        {"2026-12-22 06:00\tBob\twon\t3\t4321\t57",                                 0}, // no outcome
        {"2026-12-22 06:00\tBob\tVictory\t3\t4321\t57",                             0}, //
  // The name: letters only, none at all, up to 12.
        {"2026-12-22 06:00\t\tdeath\t2\t12\t57",                                    1},
        {"2026-12-22 06:00\tAbcdefghijkl\tdeath\t2\t1\t5",                          1},
        {"2026-12-22 06:00\tAbcdefghijklm\tdeath\t2\t1\t5",                         0},
        {"2026-12-22 06:00\tAbcdefghijklmno\tdeath\t2\t1\t5",                       0}, // as long as the field holds
        {"2026-12-22 06:00\tAbcdefghijklmnop\tdeath\t2\t1\t5",                      0},
        {"2026-12-22 06:00\tB0b\tdeath\t2\t12\t57",                                 0},
        {"2026-12-22 06:00\tBo b\tdeath\t2\t12\t57",                                0},
 // The date: not empty, at most 19 bytes.
        {"\tBob\tdeath\t2\t12\t57",                                                 0},
        {"unknown\tBob\tdeath\t2\t12\t57",                                          1},
        {"2026-12-22 06:00:00\tBob\tdeath\t2\t1\t5",                                1},
        {"2026-12-22 06:00:00+\tBob\tdeath\t2\t1\t5",                               0},
 // The level.
        {"2026-12-22 06:00\tBob\tdeath\t1\t4321\t57",                               1},
        {"2026-12-22 06:00\tBob\tdeath\t0\t4321\t57",                               0},
        {"2026-12-22 06:00\tBob\tdeath\t4\t4321\t57",                               0},
 // The turns: 0 to 2^32 - 1, in at most 15 digits.
        {"2026-12-22 06:00\tBob\tdeath\t2\t0\t57",                                  1},
        {"2026-12-22 06:00\tBob\tdeath\t2\t4294967295\t57",                         1},
        {"2026-12-22 06:00\tBob\tdeath\t2\t4294967296\t57",                         0},
        {"2026-12-22 06:00\tBob\tdeath\t2\t000000000000012\t57",                    1},
        {"2026-12-22 06:00\tBob\tdeath\t2\t0000000000000012\t57",                   0},
 // The slain: 0 to 2^31 - 1, in at most 15 digits.
        {"2026-12-22 06:00\tBob\tdeath\t2\t12\t2147483647",                         1},
        {"2026-12-22 06:00\tBob\tdeath\t2\t12\t2147483648",                         0},
        {"2026-12-22 06:00\tBob\tdeath\t2\t12\t000000000000057",                    1},
        {"2026-12-22 06:00\tBob\tdeath\t2\t12\t0000000000000057",                   0},
        {"2026-12-22 06:00\tBob\tdeath\t001\t12\t57",                               1},
        {"2026-12-22 06:00\tBob\tdeath\t000000000000001\t12\t57",                   1},
        {"2026-12-22 06:00\tBob\tdeath\t0000000000000001\t12\t57",                  0},
 // The files, then the cause: each optional, the files' field empty before a cause.
        {"2026-12-22 06:00\tBob\tdeath\t2\t12\t57\t20261222-060000-Bob",            1},
        {"2026-12-22 06:00\tBob\tdeath\t2\t12\t57\t20261222-060000-Bob\tWild Boar", 1},
        {"2026-12-22 06:00\tBob\tdeath\t2\t12\t57\t\tWild Boar",                    1},
        {"2026-12-22 06:00\tBob\tdeath\t2\t12\t57\t\tBaphomet",                     1},
        {"2026-12-22 06:00\tBob\tdeath\t2\t12\t57\t\tAbcdefghijklmno",              1}, // 15 letters
        {"2026-12-22 06:00\tBob\tdeath\t2\t12\t57\t\tAbcdefghijklmnop",             0}, // 16
        {"2026-12-22 06:00\tBob\tdeath\t2\t12\t57\tWild Boar",                      0}, // a cause is no file
        {"2026-12-22 06:00\tBob\tdeath\t2\t12\t57\t\t",                             0}, // an empty cause
        {"2026-12-22 06:00\tBob\tdeath\t2\t12\t57\tnot-files\tWild Boar",           0},
        {"2026-12-22 06:00\tBob\tdeath\t2\t12\t57\t\tWild  Boar",                   0}, // two blanks
        {"2026-12-22 06:00\tBob\tdeath\t2\t12\t57\t\t Wild Boar",                   0},
        {"2026-12-22 06:00\tBob\tdeath\t2\t12\t57\t\tWild Boar ",                   0},
        {"2026-12-22 06:00\tBob\tdeath\t2\t12\t57\t\tB0ar",                         0},
        {"2026-12-22 06:00\tBob\tdeath\t2\t12\t57\t\tWild Boar\t",                  0}, // a field more
        {"2026-12-22 06:00\tBob\tvictory\t3\t12\t57\t\tWild Boar",                  0}, // a victory's killer
  // The daily mark, last: a date of the calendar, and its try from 2.
        {"2026-12-22 06:00\tBob\tdeath\t2\t12\t57\tdaily 2026-12-22",               1},
        {"2026-12-22 06:00\tBob\tdeath\t2\t12\t57\t\tWild Boar\tdaily 2026-12-22",  1},
        {"2026-12-22 06:00\tBob\tdeath\t2\t12\t57\tdaily 2024-02-29 try 2",         1},
        {"2026-12-22 06:00\tBob\tdeath\t2\t12\t57\tdaily 2026-12-22 try 1",
         0                                                                           }, // the first try is unmarked
        {"2026-12-22 06:00\tBob\tdeath\t2\t12\t57\tdaily 2026-12-22 try 02",        0},
        {"2026-12-22 06:00\tBob\tdeath\t2\t12\t57\tdaily 2026-12-22 try",           0},
        {"2026-12-22 06:00\tBob\tdeath\t2\t12\t57\tdaily 2023-02-29",               0}, // no such day
        {"2026-12-22 06:00\tBob\tdeath\t2\t12\t57\tdaily 2026-1-22",                0},
        {"2026-12-22 06:00\tBob\tdeath\t2\t12\t57\tdaily 2026-12-22 ",              0},
        {"2026-12-22 06:00\tBob\tdeath\t2\t12\t57\tdaily 2026-12-22\tWild Boar",    0}, // not last
    };
    for (const auto &c : cases) {
        struct finished_game f;
        EXPECT_EQ(parse_record_line(c.line, &f), c.record) << c.line;
    }
}

// Only plain digits are a number, in every number field.
TEST(Records, ANumberIsDigitsAlone) {
    // Several of these would pass a parser built on strtol alone: it skips leading blanks, takes a
    // sign, reads an empty string as 0 and stops quietly at the x of "5x". The last entry is two
    // bytes outside ASCII.
    const char *numbers[] = {"+5", " 5", "5 ", "5x", "-1", "-0", "", "0x5", "5.0", "\xd9\xa5"};
    // Each format leaves one number field open and fills the others with good values, so ten texts
    // in three places give thirty lines to refuse.
    const char *formats[] = {
        "2026-12-22 06:00\tBob\tdeath\t%s\t12\t57", // the level
        "2026-12-22 06:00\tBob\tdeath\t2\t%s\t57",  // the turns
        "2026-12-22 06:00\tBob\tdeath\t2\t12\t%s",  // the slain
    };
    for (const char *format : formats)
        for (const char *number : numbers) {
            char line[RECORD_LINE_SIZE];
            snprintf(line, sizeof line, format, number);
            struct finished_game f;
            EXPECT_FALSE(parse_record_line(line, &f)) << line;
        }
}

// Each way a line ends, written and read back: the old lines, without a cause or without both
// optional fields, still read, with those fields empty.
TEST(Records, TheCauseReadsBackBesideTheFilesOrWithoutThem) {
    // The files are the seventh field and the cause the eighth. A cause without files therefore
    // needs the empty seventh field, seen as two tabs after the slain count; with a single tab the
    // cause would be taken for files.
    const struct {
        const char *files, *cause, *line;
    } cases[] = {
        {"",                    "",          "2026-12-22 06:00\tBob\tdeath\t2\t40\t3"                     },
        {"20261222-060000-Bob", "",          "2026-12-22 06:00\tBob\tdeath\t2\t40\t3\t20261222-060000-Bob"},
        {"",                    "Wild Boar", "2026-12-22 06:00\tBob\tdeath\t2\t40\t3\t\tWild Boar"        },
        {"20261222-060000-Bob", "Wild Boar",
         "2026-12-22 06:00\tBob\tdeath\t2\t40\t3\t20261222-060000-Bob\tWild Boar"                         },
    };
    for (const auto &c : cases) {
        // The text is checked in both directions on its own: the writer must produce c.line, and
        // the reader is given c.line and not the writer's output. A mistake shared by writer and
        // reader cannot cancel itself out.
        struct finished_game f = row("Bob", 0, 2, 40), back;
        snprintf(f.files, sizeof f.files, "%s", c.files);
        snprintf(f.cause, sizeof f.cause, "%s", c.cause);
        char line[RECORD_LINE_SIZE];
        format_record_line(&f, line, sizeof line);
        EXPECT_STREQ(line, c.line);
        ASSERT_TRUE(parse_record_line(c.line, &back)) << c.line;
        EXPECT_EQ(memcmp(&back, &f, sizeof f), 0) << c.line;
    }
    // The longest fields of every kind still make a line the reader takes whole.
    struct finished_game f = row("Abcdefghijkl", 0, 3, UINT32_MAX), back;
    // The greatest slain count has ten digits, as has UINT32_MAX for the turns. The outcome stays
    // a death although "victory" is a longer word, because a victory with a cause is refused.
    f.slain = INT32_MAX;
    snprintf(f.date, sizeof f.date, "2026-12-22 06:00:00");
    snprintf(f.files, sizeof f.files, "20261222-060000-Abcdefghijkl-99999999999999999");
    // Fifteen characters with the blank, the longest cause that the table of single lines accepts.
    snprintf(f.cause, sizeof f.cause, "Abcdefghij Klmn");
    // Eight bytes more than a record line may take, so that a line grown too long shows up in the
    // length check below instead of being cut to fit by the buffer.
    char line[RECORD_LINE_SIZE + 8];
    format_record_line(&f, line, sizeof line);
    // At most RECORD_LINE_SIZE - 2 characters, which leaves room in a buffer of that size for a
    // newline and the terminating null.
    EXPECT_LT(strlen(line), (size_t)RECORD_LINE_SIZE - 1);
    EXPECT_TRUE(parse_record_line(line, &back)) << line;
    EXPECT_STREQ(back.cause, f.cause);
}

// Every player's daily game of a date has the seed yyyymmdd of its UTC date; a seed of that
// form is the daily game of its date, and no other seed is.
TEST(Daily, TheSeedOfADateIsItsNumber) {
    const struct {
        int year, month, day;
        uint32_t seed;
    } dates[] = {
        {2027, 1,  2,  20270102},
        {2024, 2,  29, 20240229},
        {2000, 2,  29, 20000229},
        {9999, 12, 31, 99991231},
        {1970, 1,  1,  19700101},
        {2023, 2,  29, 0       },
        {1900, 2,  29, 0       },
        {2027, 13, 1,  0       },
        {2027, 4,  31, 0       },
        {1969, 12, 31, 0       },
        {2027, 0,  1,  0       },
    };
    for (const auto &d : dates) {
        EXPECT_EQ(daily_seed(d.year, d.month, d.day), d.seed)
            << d.year << "-" << d.month << "-" << d.day;
        char date[DAILY_DATE_SIZE];
        if (!d.seed) continue;
        ASSERT_TRUE(daily_date(d.seed, date));
        char want[32];
        snprintf(want, sizeof want, "%04d-%02d-%02d", d.year, d.month, d.day);
        EXPECT_STREQ(date, want);
    }
    // The date is UTC's, in any time zone: the last second of 1 January and the first of 2.
    EXPECT_EQ(daily_seed_at(1798847999), 20270101u);
    EXPECT_EQ(daily_seed_at(1798848000), 20270102u);
    EXPECT_EQ(daily_seed_at(1709208000), 20240229u);
    char date[DAILY_DATE_SIZE];
    for (uint32_t other : {0u, 7u, 1798848000u, 20230229u, 20271301u, 4294967295u, 199912310u})
        EXPECT_FALSE(daily_date(other, date)) << other;
}

TEST(Records, ADailyGameReadsBackWithItsTry) {
    struct finished_game f = row("Bob", 0, 2, 300), back;
    snprintf(f.cause, sizeof f.cause, "Sandworm");
    snprintf(f.files, sizeof f.files, "20270102-060000-Bob");
    snprintf(f.daily, sizeof f.daily, "2027-01-02");
    char line[RECORD_LINE_SIZE];
    for (int try_number : {1, 2, 31}) {
        f.daily_try = try_number;
        format_record_line(&f, line, sizeof line);
        ASSERT_TRUE(parse_record_line(line, &back)) << line;
        EXPECT_EQ(memcmp(&back, &f, sizeof f), 0) << line;
    }
    EXPECT_STREQ(line,
                 "2026-12-22 06:00\tBob\tdeath\t2\t300\t3\t20270102-060000-Bob\tSandworm\tdaily "
                 "2027-01-02 try 31");
    // The longest line of all: every field at its widest, still within a line.
    memset(&f, 'A', sizeof f);
    f.date[sizeof f.date - 1] = f.name[PLAYER_NAME_LENGTH] = f.cause[sizeof f.cause - 1] = '\0';
    snprintf(f.files, sizeof f.files, "20270102-060000-%s", f.name);
    snprintf(f.daily, sizeof f.daily, "2027-01-02");
    f.won = 0;
    f.deepest = 3;
    f.turns = UINT32_MAX;
    f.slain = INT32_MAX;
    f.daily_try = INT32_MAX;
    format_record_line(&f, line, sizeof line);
    EXPECT_LT(strlen(line), sizeof line - 1);
}

TEST(Records, TheBestComeFirst) {
    struct finished_game rows[] = {
        row("Ann", 0, 2, 900), row("Bo", 1, 3, 2100), row("Cy", 1, 3, 1500),
        row("Di", 0, 3, 300),  row("Ed", 0, 2, 1200), row("Fi", 0, 2, 900),
    };
    rank_records(rows, 6);
    const char *order[] = {"Cy", "Bo", "Di", "Ed", "Ann", "Fi"}; // equal games keep their order
    for (int i = 0; i < 6; i++)
        EXPECT_STREQ(rows[i].name, order[i]) << i;
}

// Many equal games, shuffled among others, as a long hall of records has them: each kind of
// tie comes out in the order the games were played (the slain count numbers them).
TEST(Records, EqualGamesKeepTheOrderTheyWerePlayedIn) {
    enum { ROWS = 300 };
    // The names are labels only. The two wins differ in turns, as do the two deep deaths, so ties
    // arise just between copies of the same kind.
    const struct finished_game kinds[] = {
        row("Win", 1, 3, 500), row("Win", 1, 3, 900), row("Deep", 0, 3, 40),
        row("Deep", 0, 3, 70), row("Low", 0, 1, 70),
    };
    const int kind_count = (int)(sizeof kinds / sizeof kinds[0]);
    static struct finished_game rows[ROWS];
    // A fixed seed gives the same mixture on every run with the same C library, so a failure can
    // be repeated.
    srand(77);
    for (int i = 0; i < ROWS; i++) {
        rows[i] = kinds[rand() % kind_count];
        // Numbers the rows in the order they were played. The ranking must not depend on this
        // field, since here it serves as the witness of the original order.
        rows[i].slain = i;
    }
    // The order of ties has to be kept by the ranking itself: qsort, for one, promises nothing
    // about elements that compare equal.
    rank_records(rows, ROWS);
    // Looking at neighbours is enough, because equal games stand together once ranked. If each
    // neighbour in such a run has a higher number than the one before, the whole run is in order.
    for (int i = 1; i < ROWS; i++) {
        const struct finished_game &a = rows[i - 1], &b = rows[i];
        const bool tie = a.won == b.won && a.deepest == b.deepest && a.turns == b.turns;
        if (tie) { EXPECT_LT(a.slain, b.slain) << "rank " << i << ": equal games out of order"; }
    }
    // The ends of the table must be the best and the worst kind. This relies on the seeded draw
    // containing at least one 500-turn win and one death on level 1.
    EXPECT_TRUE(rows[0].won && rows[0].turns == 500);
    EXPECT_TRUE(!rows[ROWS - 1].won && rows[ROWS - 1].deepest == 1);
}

// Files of lines, each with the records read from it (their names, in file order) and the
// count of lines that are no record.
TEST(Records, AFileIsReadLineByLine) {
    // The three lines differ only in the name, so the names read back tell which lines were taken
    // and in what order.
    const std::string ann = "2026-12-22 06:00\tAnn\tdeath\t1\t10\t3";
    const std::string bo = "2026-12-22 06:00\tBo\tdeath\t1\t10\t3";
    const std::string cy = "2026-12-22 06:00\tCy\tdeath\t1\t10\t3";
    // Every field as long as it may be.
    const std::string longest = "2026-12-22 06:00:00\tAbcdefghijkl\tvictory\t000000000000003\t"
                                "000000000004321\t000000000000057";
    // A bad line costs one count and no more, however long it is: 300 or 100000 characters are a
    // single skipped line, not several pieces, and reading goes on with the next line. Two records
    // run together on one line are likewise one skipped line. A null byte spoils its line even
    // when the text before it is a complete record, as in the case that loses Ann.
    const struct {
        // A std::string, since some cases hold null bytes, at which a plain C string would end.
        std::string bytes;
        const char *names;
        int skipped;
    } cases[] = {
        {ann + "\n" + bo + "\n",       "Ann Bo",                             0                                    },
        {ann + "\n" + bo,              "Ann Bo",                             0                                    }, // the last line without its newline
        {bo,                           "Bo",                                 0                                    },
        {ann + "\n\n\n" + bo + "\n\n", "Ann Bo",                             0                                    }, // empty lines are no lines
        {ann + std::string(1,          '\0') + "\n" + bo + "\n" + cy + "\n", "Bo Cy",                               1},
        {std::string(1,                            '\0') + "\n" + bo + "\n",                                                    "Bo",                                      1},
        {ann + "\n" + std::string("x\0y",                           3) + "\n" + bo,                                                               "Ann Bo",                                 1},
        {ann + "\n" + std::string(300,                    'x') + "\n" + bo + "\n","Ann Bo",1},
        {ann + "\n" + std::string(127,'x') + "\n" + bo + "\n",                      "Ann Bo",                                                             1},
        {ann + "\n" + std::string(128, 'x') + "\n" + bo + "\n",                             "Ann Bo",                                     1},
        {ann + "\n" + std::string(100000,                            'x'),                                     "Ann",                                                   1},
        {ann + "\n" + bo + "\n" + ann + bo + "\n" + cy + "\n",                           "Ann Bo Cy",                                                               1                                 },
        {"garbage\n" + cy + "\n",                       "Cy",                      1        },
        {longest + "\n" + ann + "\n","Abcdefghijkl Ann",0},
        {longest + "0\n" + ann + "\n",  "Ann",                1                                            },
    };
    for (const auto &c : cases) {
        scratch_dir dir;
        const std::string path = dir.file("records");
        // Written in binary and by length, so the null bytes and missing final newlines reach the
        // file as given.
        FILE *f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(c.bytes.data(), 1, c.bytes.size(), f);
        fclose(f);
        struct finished_game rows[8];
        // Start at -1 so that an expected 0 passes only if read_records stored it.
        int skipped = -1, dropped = -1;
        char why[FILE_PROBLEM_SIZE];
        // Room for eight records, more than any case holds, so nothing may be dropped for lack of
        // space.
        const int count = read_records(path.c_str(), rows, 8, &skipped, &dropped, why);
        std::string names;
        for (int i = 0; i < count; i++)
            names += (i ? " " : "") + std::string(rows[i].name);
        // Only the first 80 bytes go into a failure message, as one case is over 100000 bytes
        // long.
        const std::string shown = c.bytes.substr(0, 80);
        EXPECT_EQ(names, c.names) << shown;
        EXPECT_EQ(skipped, c.skipped) << shown;
        EXPECT_EQ(dropped, 0) << shown;
    }
}

// Keeps two counts apart: skipped is for lines that are no record, dropped for good records that
// no longer fit in the caller's array.
TEST(Records, BrokenAndSurplusLinesAreCounted) {
    scratch_dir dir;
    const std::string path = dir.file("records");
    char why[FILE_PROBLEM_SIZE];
    struct finished_game rows[2];
    int skipped = -1, dropped = -1;
    // A missing file is an empty hall of records and returns 0, unlike the -1 for something that
    // cannot be read as records.
    EXPECT_EQ(read_records(path.c_str(), rows, 2, &skipped, &dropped, why), 0) << "no file yet";
    // The first append has to create the file, as nothing has made it yet.
    for (const char *name : {"Ann", "Bo", "Cy"}) {
        struct finished_game f = row(name, 0, 1, 10);
        ASSERT_TRUE(append_record(path.c_str(), &f, why)) << why;
    }
    FILE *f = fopen(path.c_str(), "a");
    fprintf(f, "garbage\n%s\n\n", std::string(300, 'x').c_str());
    fclose(f);
    // The file now holds three records, two broken lines and an empty one. With room for two, Ann
    // and Bo are stored in file order and Cy is dropped; the empty line counts as neither.
    EXPECT_EQ(read_records(path.c_str(), rows, 2, &skipped, &dropped, why), 2);
    EXPECT_EQ(skipped, 2);
    EXPECT_EQ(dropped, 1);
    EXPECT_STREQ(rows[1].name, "Bo");
}

// Runs when a read takes too long and ends the whole test program with status 3. It is a signal
// handler, so it keeps to write and _exit, which may be called there; printf or exit could
// deadlock or corrupt state that the interrupted code was using.
static void on_hang(int) {
    static const char text[] = "reading the records blocked\n";
    if (write(2, text, sizeof text - 1) < 0) {}
    _exit(3);
}

// A FIFO, a device, a folder or a link in the records' place is refused at once, with its name.
TEST(Records, OnlyARegularFileIsRead) {
    scratch_dir dir;
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0644), 0);
    ASSERT_EQ(symlink("/dev/zero", dir.file("zero").c_str()), 0);
    ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0755), 0);
    for (const char *name : {"fifo", "/dev/zero", "folder", "zero"}) {
        const std::string path = name[0] == '/' ? name : dir.file(name);
        const std::string said = strcmp(name, "zero") == 0
                                     ? ": it is a symbolic link, not a regular file"
                                     : " is not a regular file";
        struct finished_game rows[2];
        int skipped, dropped;
        char why[FILE_PROBLEM_SIZE] = "";
        signal(SIGALRM, on_hang);
        alarm(20);
        EXPECT_EQ(read_records(path.c_str(), rows, 2, &skipped, &dropped, why), -1) << name;
        alarm(0);
        EXPECT_NE(strstr(why, (path + said).c_str()), nullptr) << why;
    }
}

// A link in the records' place is refused and its target left alone; a line cut short by a
// full disk or a file-size limit is taken back.
TEST(Records, AnAppendChangesOnlyTheRecordsAndOnlyByWholeLines) {
    scratch_dir dir, elsewhere;
    // The target lies in another folder, so a write that followed the link would change a file
    // outside the records' own folder.
    const std::string target = elsewhere.file("diary"), path = dir.file("records");
    FILE *f = fopen(target.c_str(), "w");
    fputs("dear diary\n", f);
    fclose(f);
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
    struct finished_game game = row("Ann", 0, 1, 10);
    char why[FILE_PROBLEM_SIZE];
    EXPECT_FALSE(append_record(path.c_str(), &game, why));
    EXPECT_NE(strstr(why, path.c_str()), nullptr) << why;
    EXPECT_EQ(read_file(target), "dear diary\n");

    // Removes the link and not its target. The next append then finds nothing at the path and
    // makes a regular file.
    unlink(path.c_str());
    ASSERT_TRUE(append_record(path.c_str(), &game, why)) << why;
    const std::string before = read_file(path);
    // fork copies unwritten stdio buffers into the child, where the same output could be written a
    // second time.
    fflush(nullptr);
    // The size limit is set in a child process because it applies to the whole process, and a
    // lowered hard limit cannot in general be raised again.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default the signal for passing the size limit kills the process. Ignored, it lets the
        // write fail with an error, which append_record has to handle.
        signal(SIGXFSZ, SIG_IGN);
        // Leaves room for 12 more bytes. The new line begins with a 16-character date, so it
        // cannot fit, but its first part can, which is the half-written line that must be taken
        // back.
        struct rlimit limit = {before.size() + 12, before.size() + 12};
        setrlimit(RLIMIT_FSIZE, &limit);
        struct finished_game next = row("Bo", 1, 3, 999);
        // The status is turned round: 0 means the append failed as it should. _exit leaves without
        // running the exit handlers or flushing the buffers copied from the parent.
        _exit(append_record(path.c_str(), &next, why) ? 1 : 0);
    }
    int status;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // WIFEXITED comes first because the exit status has a meaning only if the child ended by
    // itself and not by a signal.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the cut append succeeded";
    EXPECT_EQ(read_file(path), before);
}

TEST(Records, TheGameCountsItsSlainAndItsDepth) {
    load_fixture({"#######", "#@bT..#", "#.>...#", "#######"});
    load_fixture_level(1, {"#####", "#<..#", "#####"});
    struct game *g = game_state();
    current_level()->entities[0].hp = 1;
    current_level()->entities[1].hp = 1;
    player_attack(&current_level()->entities[0]); // the boar
    EXPECT_EQ(g->creatures_slain, 1);
    g->player_x = 2;
    player_attack(entity_at(3, 1)); // the chest breaks: no creature
    EXPECT_EQ(g->creatures_slain, 1);

    g->player_x = 2;
    g->player_y = 2;
    struct command stairs = {};
    stairs.kind = COMMAND_STAIRS_DOWN;
    give_command(&stairs, 0);
    EXPECT_EQ(g->current_level, 1);
    EXPECT_EQ(g->deepest_level, 1);
    stairs.kind = COMMAND_STAIRS_UP;
    give_command(&stairs, 0); // back up
    EXPECT_EQ(g->current_level, 0);
    EXPECT_EQ(g->deepest_level, 1);

    struct finished_game f;
    g->turn = 321;
    strcpy(g->player_name, "Ivy");
    describe_finished_game(g, 0, 0, &f);
    EXPECT_STREQ(f.name, "Ivy");
    EXPECT_EQ(f.deepest, 2);
    EXPECT_EQ(f.turns, 321u);
    EXPECT_EQ(f.slain, 1);
    EXPECT_EQ(strlen(f.date), 16u) << f.date;
}

// The killer is the one whose blow of the last turn first brought the hero down, in the records,
// the story and the game-over notice alike; a blow of an earlier turn, or none, leaves it unknown.
TEST(Records, TheCauseIsTheLastTurnsFirstDeadlyBlow) {
    const struct {
        const char *what;
        std::initializer_list<std::pair<uint32_t, const char *>> lines; // turn, text
        const char *cause, *death;
    } cases[] = {
        {"one blow",
         {{9, "Wild Boar hits you for 1 points of damage."}, {9, "You were killed."}},
         "Wild Boar",                                                                      "killed by a Wild Boar"     },
        {"the newest of two",
         {{9, "Deer hits you for 1 points of damage."},
          {9, "Scarab Warrior hits you for 2 points of damage."},
          {9, "You were killed."}},
         "Scarab Warrior",                                                                 "killed by a Scarab Warrior"},
        {"the first of a double death",
         {{9, "Deer hits you for 1 points of damage."},
          {9, "You were killed."},
          {9, "Scarab Warrior hits you for 2 points of damage."},
          {9, "You were killed."}},
         "Deer",                                                                           "killed by a Deer"          },
        {"a boss goes by its name",
         {{9, "Baphomet hits you for 2 points of damage."}},
         "Baphomet",                                                                       "killed by Baphomet"        },
        {"a blow of an earlier turn",
         {{8, "Deer hits you for 1 points of damage."}, {9, "You were killed."}},
         "",                                                                               "killed by an unknown foe"  },
        {"no history (a resumed game)",    {},                                         "", "killed by an unknown foe"  },
        {"a name too long for a creature",
         {{9, "Abcdefghijklmnopq hits you for 1 points of damage."}},
         "",                                                                               "killed by an unknown foe"  },
 // A forged save's history names no kind of the catalogue: the killer stays unknown.
        {"a digit in the name",
         {{9, "Bo4r hits you for 1 points of damage."}},
         "",                                                                               "killed by an unknown foe"  },
        {"a dash in the name",
         {{9, "Wild-Boar hits you for 1 points of damage."}},
         "",                                                                               "killed by an unknown foe"  },
        {"a tab in the name",
         {{9, "Wild\tBoar hits you for 1 points of damage."}},
         "",                                                                               "killed by an unknown foe"  },
        {"a kind's name cut",
         {{9, "Wild Boa hits you for 1 points of damage."}},
         "",                                                                               "killed by an unknown foe"  },
    };
    for (const auto &c : cases) {
        load_fixture({"###", "#@#", "###"});
        clear_message_history();
        for (const auto &line : c.lines)
            restore_message_history(line.second, line.first);
        game_state()->turn = 9;
        char cause[DEATH_CAUSE_SIZE], death[64];
        find_death_cause(game_state(), cause);
        EXPECT_STREQ(cause, c.cause) << c.what;
        describe_death(cause, death, sizeof death);
        EXPECT_STREQ(death, c.death) << c.what;
        struct finished_game f;
        describe_finished_game(game_state(), 0, 0, &f);
        EXPECT_STREQ(f.cause, c.cause) << c.what;
        describe_finished_game(game_state(), 1, 0, &f);
        EXPECT_STREQ(f.cause, "") << c.what << ": a victory has no killer";
    }
}

// The writer writes only what the reader takes: a death by each kind of the catalogue and by
// forged names, appended to a file that a hand left without its last newline, all read back.
TEST(Records, EveryLineWrittenReadsBack) {
    scratch_dir dir;
    const std::string path = dir.file("records");
    FILE *f = fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("2024-01-31 23:59\tAda\tvictory\t3\t2890\t41", f); // no newline at its end
    fclose(f);
    std::vector<std::string> killers;
    for (int kind = 0; kind < ENTITY_KIND_COUNT; kind++)
        killers.push_back(entity_kind_row(kind)->name);
    for (const char *forged : {"Bo4r", "Wild-Boar", "Wild\tBoar", "Wild  Boar", " Deer", "X"})
        killers.push_back(forged);
    for (const std::string &killer : killers) {
        load_fixture({"###", "#@#", "###"});
        clear_message_history();
        restore_message_history((killer + " hits you for 1 points of damage.").c_str(), 9);
        game_state()->turn = 9;
        struct finished_game game;
        describe_finished_game(game_state(), 0, 0, &game);
        char why[FILE_PROBLEM_SIZE];
        EXPECT_TRUE(append_record(path.c_str(), &game, why)) << killer << ": " << why;
    }
    static struct finished_game rows[64];
    int skipped, dropped;
    char why[FILE_PROBLEM_SIZE];
    ASSERT_EQ(read_records(path.c_str(), rows, 64, &skipped, &dropped, why),
              (int)killers.size() + 1)
        << why;
    EXPECT_EQ(skipped, 0);
    EXPECT_STREQ(rows[0].name, "Ada");
    EXPECT_EQ(rows[0].slain, 41) << "the hand-made line ends where it did";
    for (size_t k = 0; k < killers.size(); k++) {
        const bool known = (int)k < ENTITY_KIND_COUNT;
        EXPECT_STREQ(rows[k + 1].cause, known ? killers[k].c_str() : "") << killers[k];
    }
}
