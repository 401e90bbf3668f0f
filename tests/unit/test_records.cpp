// The hall of records: what a finished game's line holds, which lines are read back, the order
// of the table, and the counters of the record that feed it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "core/atomic_file.h"
#include "fixtures.h"
#include "game/combat.h"
#include "game/records.h"
#include "game/turns.h"

namespace {

struct finished_game row(const char *name, int won, int deepest, uint32_t turns) {
    struct finished_game f;
    memset(&f, 0, sizeof f);
    snprintf(f.date, sizeof f.date, "2026-12-22 06:00");
    snprintf(f.name, sizeof f.name, "%s", name);
    f.won = won;
    f.deepest = deepest;
    f.turns = turns;
    f.slain = 3;
    return f;
}

} // namespace

TEST(Records, ALineReadsBackAsWritten) {
    struct finished_game f = row("Bob", 1, 3, 4321), back;
    f.slain = 57;
    char line[RECORD_LINE_SIZE];
    format_record_line(&f, line, sizeof line);
    EXPECT_STREQ(line, "2026-12-22 06:00\tBob\tvictory\t3\t4321\t57");
    ASSERT_TRUE(parse_record_line(line, &back));
    EXPECT_EQ(memcmp(&back, &f, sizeof f), 0);
    f = row("", 0, 1, 0);
    format_record_line(&f, line, sizeof line);
    ASSERT_TRUE(parse_record_line(line, &back)) << "a nameless hero";
    EXPECT_EQ(back.won, 0);
}

TEST(Records, LinesThatAreNoRecordsAreRefused) {
    const char *lines[] = {
        "",
        "2026-12-22 06:00\tBob\tvictory\t3\t4321",           // a field short
        "2026-12-22 06:00\tBob\tvictory\t3\t4321\t57\t1",    // a field more
        "2026-12-22 06:00\tBob\twon\t3\t4321\t57",           // no outcome
        "2026-12-22 06:00\tBob\tdeath\t0\t4321\t57",         // no such level
        "2026-12-22 06:00\tBob\tdeath\t4\t4321\t57",         //
        "2026-12-22 06:00\tBob\tdeath\t2\t-5\t57",           // negative turns
        "2026-12-22 06:00\tBob\tdeath\t2\t4294967296\t57",   // beyond 32 bits
        "2026-12-22 06:00\tBob\tdeath\t2\t12x\t57",          // not a number
        "2026-12-22 06:00\tB0b\tdeath\t2\t12\t57",           // not letters
        "2026-12-22 06:00\tAbcdefghijklm\tdeath\t2\t1\t5",   // 13 letters
        "\tBob\tdeath\t2\t12\t57",                           // no date
        "2026-12-22 06:00:00 and more\tBob\tdeath\t2\t1\t5", // a date too long
    };
    for (const char *line : lines) {
        struct finished_game f;
        EXPECT_FALSE(parse_record_line(line, &f)) << line;
    }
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

    char buffer[2048];
    FILE *out = fmemopen(buffer, sizeof buffer, "w");
    print_records(out, rows, 2);
    fclose(out);
    EXPECT_STREQ(buffer,
                 " Rank  Date              Name          Outcome  Level       Turns   Slain\n"
                 "    1  2026-12-22 06:00  Cy            victory      3        1500       3\n"
                 "    2  2026-12-22 06:00  Bo            victory      3        2100       3\n");
}

TEST(Records, AFileIsReadWithItsBrokenAndSurplusLinesCounted) {
    char folder[] = "/tmp/ash-records.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/records";
    char why[FILE_PROBLEM_SIZE];
    struct finished_game rows[2];
    int skipped = -1, dropped = -1;
    EXPECT_EQ(read_records(path.c_str(), rows, 2, &skipped, &dropped, why), 0) << "no file yet";
    for (const char *name : {"Ann", "Bo", "Cy"}) {
        struct finished_game f = row(name, 0, 1, 10);
        ASSERT_TRUE(append_record(path.c_str(), &f, why)) << why;
    }
    FILE *f = fopen(path.c_str(), "a");
    fprintf(f, "garbage\n%s\n\n", std::string(300, 'x').c_str());
    fclose(f);
    EXPECT_EQ(read_records(path.c_str(), rows, 2, &skipped, &dropped, why), 2);
    EXPECT_EQ(skipped, 2);
    EXPECT_EQ(dropped, 1);
    EXPECT_STREQ(rows[1].name, "Bo");
    std::string rm = std::string("rm -rf ") + folder;
    EXPECT_EQ(system(rm.c_str()), 0);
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
    SDL_Event event;
    memset(&event, 0, sizeof event);
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = SDLK_LESS;
    SDL_SetModState(KMOD_LSHIFT);
    handle_play_input(&event);
    SDL_SetModState(KMOD_NONE);
    EXPECT_EQ(g->current_level, 1);
    EXPECT_EQ(g->deepest_level, 1);
    handle_play_input(&event); // back up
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
