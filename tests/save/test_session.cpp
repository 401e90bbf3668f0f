// The game's life across runs, each case in a child process with a player's folder of its own:
// resume, the saves on the way, the end of a game, the options that touch the save, and saves
// that fail on a full, read-only or missing folder.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "../quest/play_driver.h"
#include "child_check.h"
#include "core/atomic_file.h"
#include "fixtures.h"
#include "game/daily.h"
#include "game/message_log.h"
#include "game/records.h"
#include "game/save.h"
#include "session/recorder.h"
#include "session/records_table.h"
#include "session/save_writer.h"
#include "session/session.h"
#include "ui/shell.h"
#include "world/level_gen.h"

namespace {

const struct start_options PLAIN = {false, 0, false, false};
// A new game from a fixed seed, so that every run plays the same levels.
const struct start_options SEEDED = {true, 11, false, false};

struct child_run {
    int status;      // the child's exit status, or -1 when it did not exit
    std::string out; // what it printed: the reasons of its failed checks
    std::string err; // its standard error
};

// Runs `body` in a child whose XDG_DATA_HOME is `home`; the child's status is body's result.
child_run in_child(const std::string &home, const std::function<int()> &body) {
    char scratch[] = "/tmp/ash-session-out.XXXXXX";
    EXPECT_NE(mkdtemp(scratch), nullptr);
    const std::string out = std::string(scratch) + "/out", err = std::string(scratch) + "/err";
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(99);
        int status = body();
        fflush(nullptr);
        _exit(status);
    }
    int status = 0;
    waitpid(child, &status, 0);
    child_run run = {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(out), read_file(err)};
    std::string rm = std::string("rm -rf ") + scratch;
    EXPECT_EQ(system(rm.c_str()), 0);
    return run;
}

std::string new_home(void) {
    char folder[] = "/tmp/ash-session.XXXXXX";
    EXPECT_NE(mkdtemp(folder), nullptr);
    return folder;
}

void remove_home(const std::string &home) {
    std::string rm = "rm -rf " + home;
    EXPECT_EQ(system(rm.c_str()), 0);
}

bool log_has(const char *prefix) {
    for (int k = 0; k < message_log_count(); k++)
        if (strncmp(message_log[k].text, prefix, strlen(prefix)) == 0) return true;
    return false;
}

// What the shell does after each event it handled: the game's events to the session.
// What the session does after an event; an autosave it started is waited for, as the files are
// read next (its result is told by the session as after the next event).
void after_event(void) {
    session_note_events(take_game_events());
    wait_for_save_write();
}

int log_lines_starting(const char *prefix) {
    int n = 0;
    for (int k = 0; k < message_log_count(); k++)
        n += strncmp(message_log[k].text, prefix, strlen(prefix)) == 0;
    return n;
}

// The session's end after a quit that the player did not know would lose the game: 1 when
// the program may end.
int quit_session(void) {
    char why[FILE_PROBLEM_SIZE];
    return end_session(false, why);
}

// A session begun and named: the hero in play, as after the name entry.
void begin_named(const char *name, const struct start_options *options = &SEEDED) {
    if (prepare_session(options) >= 0) printf("prepare_session refused\n");
    start_session(options);
    snprintf(game_state()->player_name, sizeof game_state()->player_name, "%s", name);
    ui_mode = UI_PLAY;
    after_event();
}

// Plays driver keys, with the session watching after each, until `turns` more turns passed.
void play_turns(uint32_t turns, uint32_t seed = 5) {
    struct quest_driver d;
    driver_init(&d, seed, true);
    const uint32_t until = game_state()->turn + turns;
    for (int steps = 0; game_state()->turn < until && ui_mode != UI_GAME_OVER; steps++) {
        if (steps == 20000) { // the driver stopped making progress: fail now, not at the timeout
            printf("play_turns: no progress after %d driver steps (driver seed %u, turn %d of %u, "
                   "mode %d)\n",
                   steps, seed, game_state()->turn, until, (int)ui_mode);
            failures++;
            return;
        }
        long before = d.keys;
        driver_act(&d);
        if (d.keys != before) after_event();
    }
}

// Waits `turns` turns with the session watching; the hero's health is kept up meanwhile.
void wait_turns(uint32_t turns) {
    for (uint32_t k = 0; k < turns; k++) {
        game_state()->hp = game_state()->max_hp;
        press(SDLK_PERIOD);
        after_event();
    }
}

// The records file's lines, read back; a line that is no record counts as a failure.
std::vector<struct finished_game> records_in(const std::string &path) {
    std::vector<struct finished_game> rows;
    std::string text = read_file(path);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        struct finished_game f;
        if (parse_record_line(text.substr(at, end - at).c_str(), &f))
            rows.push_back(f);
        else
            failures++;
        at = end + 1;
    }
    return rows;
}

std::string save_of(const std::string &home) {
    return home + "/ash-moors/save";
}

// The turn of the game saved at `path`, or -1 when it does not load.
long saved_turn(const std::string &path) {
    static struct game scratch;
    std::string bytes = read_file(path);
    int32_t mode;
    char why[SAVE_PROBLEM_SIZE];
    if (!decode_save(bytes.data(), bytes.size(), &scratch, &mode, why)) return -1;
    return scratch.turn;
}

TEST(Session, AGameIsResumedWhereItWasLeft) {
    const std::string home = new_home();
    child_run first = in_child(home, [] {
        begin_named("Bob");
        play_turns(30);
        quit_requested = 1;
        CHECK(quit_session() == 1);
        return failures;
    });
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    static struct game left;
    int32_t mode;
    char why[SAVE_PROBLEM_SIZE];
    std::string bytes = read_file(save_of(home));
    ASSERT_TRUE(decode_save(bytes.data(), bytes.size(), &left, &mode, why)) << why;
    EXPECT_EQ(mode, UI_PLAY);
    EXPECT_GE(left.turn, 30u);

    child_run second = in_child(home, [] {
        prepare_session(&PLAIN);
        start_session(&PLAIN);
        CHECK(strcmp(message_log[message_log_count() - 1].text, "Welcome back, Bob.") == 0);
        CHECK(ui_mode == UI_PLAY);
        CHECK(memcmp(game_state(), &left, sizeof left) == 0);
        return failures;
    });
    EXPECT_EQ(second.status, 0) << second.out << second.err;
    remove_home(home);
}

TEST(Session, SavesOnTheStairsAndEveryHundredTurns) {
    const std::string home = new_home();
    child_run run = in_child(home, [] {
        const std::string save = std::string(getenv("XDG_DATA_HOME")) + "/ash-moors/save";
        begin_named("Cy");
        CHECK(access(save.c_str(), F_OK) != 0); // nothing played yet
        wait_turns(99);
        CHECK(access(save.c_str(), F_OK) != 0);
        wait_turns(1);
        CHECK(saved_turn(save) == 100);
        wait_turns(99);
        CHECK(saved_turn(save) == 100);
        wait_turns(1);
        CHECK(saved_turn(save) == 200);
        // A staircase: the hero put on level 0's down stairs, then Shift+<.
        struct game *g = game_state();
        ui_mode = UI_PLAY;
        g->player_x = g->levels[0].down_x;
        g->player_y = g->levels[0].down_y;
        g->current_level = 0;
        after_event();
        press(SDLK_LESS, true);
        after_event();
        CHECK(g->current_level == 1);
        CHECK(saved_turn(save) == (long)g->turn);
        CHECK(g->deepest_level == 1);
        return failures;
    });
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    remove_home(home);
}

TEST(Session, ADeathEndsTheSaveAndAVictoryIsRecordedOnce) {
    const std::string home = new_home();
    child_run run = in_child(home, [] {
        const std::string folder = std::string(getenv("XDG_DATA_HOME")) + "/ash-moors/";
        const std::string save = folder + "save", records = folder + "records";
        begin_named("Dee");
        play_turns(120);
        CHECK(access(save.c_str(), F_OK) == 0);
        // The hero falls: the game-over notice appears.
        game_state()->hp = 0;
        ui_mode = UI_GAME_OVER;
        post_game_event(GAME_EVENT_HERO_DIED);
        after_event();
        CHECK(access(save.c_str(), F_OK) != 0);
        quit_requested = 1;
        CHECK(quit_session() == 1);
        CHECK(access(save.c_str(), F_OK) != 0); // a dead hero stays dead
        std::vector<struct finished_game> rows = records_in(records);
        CHECK(rows.size() == 1);
        CHECK(rows.size() == 1 && strcmp(rows[0].name, "Dee") == 0 && rows[0].won == 0 &&
              rows[0].turns == game_state()->turn &&
              rows[0].slain == game_state()->creatures_slain);

        // Return: a new game. The next one is won.
        new_game();
        after_event();
        begin_named("Eve");
        play_turns(10, 9);
        ui_mode = UI_VICTORY;
        post_game_event(GAME_EVENT_GAME_WON);
        after_event();
        CHECK(game_state()->recorded == 1);
        CHECK(access(save.c_str(), F_OK) == 0); // kept: Escape goes on in the won game
        ui_mode = UI_PLAY;
        after_event();
        ui_mode = UI_VICTORY;
        post_game_event(GAME_EVENT_GAME_WON); // the altar touched again
        after_event();
        rows = records_in(records);
        CHECK(rows.size() == 2);
        CHECK(rows.size() == 2 && rows[1].won == 1 && strcmp(rows[1].name, "Eve") == 0);
        new_game(); // Return on the notice
        after_event();
        CHECK(access(save.c_str(), F_OK) != 0);
        return failures;
    });
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    remove_home(home);
}

// The daily game of a date, finished, then begun again in the next run: the records mark both
// with the date, the second as its next try; the story names the seed; a game that follows in
// the same run has no seed of its own.
TEST(Session, ADailyGameFinishedIsPlayedAgainAsItsNextTry) {
    const std::string home = new_home();
    for (int32_t try_number = 1; try_number <= 2; try_number++) {
        static int32_t want;
        want = try_number;
        child_run run = in_child(home, [] {
            const struct start_options daily = {true, 20270102, false, true};
            begin_named("Dee", &daily);
            char date[DAILY_DATE_SIZE];
            int32_t got_try;
            uint32_t seed = 0;
            CHECK(session_daily_game(date, &got_try) && strcmp(date, "2027-01-02") == 0 &&
                  got_try == want);
            CHECK(session_game_seed(&seed) && seed == 20270102u);
            game_state()->hp = 0;
            ui_mode = UI_GAME_OVER;
            post_game_event(GAME_EVENT_HERO_DIED);
            after_event();
            const std::string folder = std::string(getenv("XDG_DATA_HOME")) + "/ash-moors/";
            std::vector<struct finished_game> rows = records_in(folder + "records");
            CHECK(rows.size() == (size_t)want);
            CHECK(!rows.empty() && strcmp(rows.back().daily, "2027-01-02") == 0 &&
                  rows.back().daily_try == want);
            const std::string story =
                rows.empty() ? "" : read_file(folder + "morgue/" + rows.back().files + ".txt");
            CHECK(story.find("Seed:    20270102, the daily game of 2027-01-02\n") !=
                  std::string::npos);
            new_game(); // Return on the notice: the next game follows from the numbers before
            after_event();
            CHECK(!session_game_seed(&seed) && !session_daily_game(date, &got_try));
            return failures;
        });
        EXPECT_EQ(run.status, 0) << "try " << try_number << ": " << run.out << run.err;
    }
    remove_home(home);
}

TEST(Session, SeedRefusesWhileAGameIsSavedAndNewSetsItAside) {
    const std::string home = new_home();
    auto save_one = [] {
        begin_named("Fay");
        quit_requested = 1;
        CHECK(quit_session() == 1);
        return failures;
    };
    ASSERT_EQ(in_child(home, save_one).status, 0);
    child_run seeded = in_child(home, [] {
        const struct start_options seed = {true, 7, false, false};
        return prepare_session(&seed);
    });
    EXPECT_EQ(seeded.status, 2);
    EXPECT_NE(seeded.err.find("Fay"), std::string::npos) << seeded.err;
    EXPECT_NE(seeded.err.find(save_of(home)), std::string::npos) << seeded.err;
    EXPECT_NE(seeded.err.find("--new"), std::string::npos) << seeded.err;
    EXPECT_EQ(saved_turn(save_of(home)), 0); // untouched

    for (const char *name : {"save.abandoned", "save.abandoned.2"}) {
        SCOPED_TRACE(name);
        const std::string kept = read_file(save_of(home));
        child_run fresh = in_child(home, [] {
            const struct start_options fresh = {true, 7, true, false};
            CHECK(prepare_session(&fresh) == -1);
            start_session(&fresh);
            CHECK(ui_mode == UI_NAME_ENTRY);
            CHECK(log_has("The saved game was set aside as save.abandoned"));
            snprintf(game_state()->player_name, 16, "Fay");
            ui_mode = UI_PLAY;
            quit_requested = 1;
            CHECK(quit_session() == 1);
            return failures;
        });
        EXPECT_EQ(fresh.status, 0) << fresh.out << fresh.err;
        EXPECT_TRUE(read_file(home + "/ash-moors/" + name) == kept) << "not kept byte for byte";
    }
    remove_home(home);
}

// The same seed gives the same game.
TEST(Session, TheSameSeedGivesTheSameGame) {
    const std::string home = new_home();
    for (int run = 0; run < 2; run++) {
        child_run r = in_child(home, [] {
            const struct start_options seed = {true, 7, false, false};
            CHECK(prepare_session(&seed) == -1);
            start_session(&seed);
            FILE *f = fopen((std::string(getenv("XDG_DATA_HOME")) + "/game").c_str(), "ab");
            fwrite(game_state(), sizeof(struct game), 1, f);
            fclose(f);
            return failures;
        });
        ASSERT_EQ(r.status, 0) << r.out;
    }
    const std::string both = read_file(home + "/game");
    ASSERT_EQ(both.size(), 2 * sizeof(struct game));
    EXPECT_EQ(both.substr(0, sizeof(struct game)), both.substr(sizeof(struct game)));
    remove_home(home);
}

// Saves that fail: the old file stays, the player is told, and quitting asks again.
void expect_failed_saves_keep_the_old_file(const std::string &home, const char *reason,
                                           const std::function<void()> &break_the_folder) {
    child_run run = in_child(home, [&] {
        const std::string save = std::string(getenv("XDG_DATA_HOME")) + "/ash-moors/save";
        begin_named("Gus");
        quit_requested = 1;
        CHECK(quit_session() == 1);
        quit_requested = 0;
        play_turns(20);
        const std::string old = read_file(save); // the last save that was written
        CHECK(!old.empty());
        break_the_folder();
        clear_message_log();
        quit_requested = 1;
        char why[FILE_PROBLEM_SIZE] = "";
        CHECK(end_session(false, why) == 0); // not saved: the player may still stay
        CHECK(strstr(why, reason) != nullptr);
        CHECK(read_file(save) == old);
        CHECK(!end_game_session()); // and the question comes back, naming the reason
        CHECK(quit_requested == 0);
        CHECK(ui_mode == UI_QUIT_CONFIRM);
        CHECK(quit_question_names_failed_save());
        CHECK(log_has("The game could not be saved: "));
        CHECK(read_file(save) == old);
        CHECK(remove_leftover_temporaries(
                  (std::string(getenv("XDG_DATA_HOME")) + "/ash-moors/").c_str()) ==
              0); // the failed write left nothing
        // n: back to play; the autosave fails the same way and says so.
        press(SDLK_n);
        CHECK(ui_mode == UI_PLAY && !quit_question_names_failed_save());
        play_turns(120); // an autosave on the way fails the same way
        // q y, then y to "Quit anyway".
        press(SDLK_q);
        press(SDLK_y);
        CHECK(!end_game_session());
        press(SDLK_y);
        CHECK(quit_requested == 1);
        CHECK(end_game_session());
        CHECK(read_file(save) == old);
        return failures;
    });
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    size_t told = 0;
    for (size_t at = 0;
         (at = run.err.find("The game could not be saved: ", at)) != std::string::npos; at++)
        told++;
    EXPECT_GE(told, 3u) << "on quitting, on the way and on quitting again:\n" << run.err;
    EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
}

TEST(Session, AFullDiskKeepsTheOldSave) {
    const std::string home = new_home();
    expect_failed_saves_keep_the_old_file(home, strerror(EFBIG), [] {
        struct rlimit limit = {4096, 4096}; // files may not grow beyond 4 KiB
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    remove_home(home);
}

// A tiny tmpfs needs root; as another user this case says why it did not run.
TEST(Session, AFullAndThenReadOnlyTmpfsKeepsTheOldSave) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    const std::string home = new_home();
    // Room for one save and a little more, never for two.
    if (mount("tmpfs", home.c_str(), "tmpfs", 0, "size=28k,mode=0700") != 0)
        GTEST_SKIP() << "no tmpfs could be mounted here: " << strerror(errno);
    expect_failed_saves_keep_the_old_file(home, strerror(ENOSPC), [] {});
    umount2(home.c_str(), MNT_DETACH);
    // Room enough, until the folder turns read-only.
    ASSERT_EQ(mount("tmpfs", home.c_str(), "tmpfs", 0, "size=4m,mode=0700"), 0);
    expect_failed_saves_keep_the_old_file(home, strerror(EROFS), [] {
        stop_recording(); // a file open for writing would keep the remount from happening
        mount("tmpfs", getenv("XDG_DATA_HOME"), nullptr, MS_REMOUNT | MS_RDONLY, nullptr);
    });
    umount2(home.c_str(), MNT_DETACH);
    remove_home(home);
}

TEST(Session, WithoutAFolderTheGameRunsAndSaysSoOnce) {
    const std::string home = new_home();
    const std::string not_a_folder = home + "/file";
    FILE *f = fopen(not_a_folder.c_str(), "w");
    fclose(f);
    child_run run = in_child(not_a_folder, [] {
        begin_named("Hal");
        CHECK(log_lines_starting("Games will not be kept: ") == 1);
        clear_message_log();
        play_turns(230);
        ui_mode = UI_GAME_OVER;
        post_game_event(GAME_EVENT_HERO_DIED);
        after_event();
        new_game();
        after_event();
        CHECK(message_log_count() == 0 || !log_has("Games will not be kept"));
        CHECK(!log_has("The game could not be saved"));
        ui_mode = UI_PLAY;
        quit_requested = 1;
        CHECK(quit_session() == 1);
        return failures;
    });
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const size_t first = run.err.find("Games will not be kept: ");
    EXPECT_NE(first, std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Games will not be kept: ", first + 1), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("could not be saved"), std::string::npos) << run.err;
    remove_home(home);
}

// The folder's files with their sizes and change times: what "touching nothing" leaves alone.
std::string listing_of(const std::string &folder) {
    std::vector<std::string> rows;
    if (DIR *dir = opendir(folder.c_str())) {
        while (struct dirent *e = readdir(dir)) {
            struct stat st;
            const std::string path = folder + "/" + e->d_name;
            if (e->d_name[0] == '.' || lstat(path.c_str(), &st) != 0) continue;
            rows.push_back(std::string(e->d_name) + " " + std::to_string(st.st_size) + " " +
                           std::to_string(st.st_mtim.tv_sec) + "." +
                           std::to_string(st.st_mtim.tv_nsec) + " " +
                           std::to_string(st.st_ctim.tv_nsec));
        }
        closedir(dir);
    }
    std::sort(rows.begin(), rows.end());
    std::string all;
    for (const std::string &r : rows)
        all += r + "\n";
    return all;
}

// A copy of the game that took the folder's lock, saved a game, and stays until it is killed.
pid_t running_copy(const std::string &home) {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    fflush(nullptr);
    pid_t copy = fork();
    if (copy == 0) {
        close(ready[0]);
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        if (!freopen("/dev/null", "w", stderr)) _exit(99);
        begin_named("Ivo");
        play_turns(10);
        char why[FILE_PROBLEM_SIZE];
        keep_game(why);
        if (write(ready[1], "!", 1) != 1) _exit(99);
        for (;;)
            pause();
    }
    close(ready[1]);
    char byte = 0;
    EXPECT_EQ(read(ready[0], &byte, 1), 1) << "the first copy did not start";
    close(ready[0]);
    return copy;
}

void kill_copy(pid_t copy) {
    kill(copy, SIGKILL);
    waitpid(copy, nullptr, 0);
}

// No error box may wait for a click in a test: without a display SDL's box fails at once.
void without_display(void) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
}

TEST(Session, ASecondCopyOnTheSameFolderStopsAndTouchesNothing) {
    const std::string home = new_home();
    const std::string folder = home + "/ash-moors";
    pid_t first = running_copy(home);
    // A temporary file as a killed run leaves it: only the copy holding the lock may remove it.
    fclose(fopen((folder + "/save.new.Xy12Zw").c_str(), "w"));
    const std::string before = listing_of(folder);
    ASSERT_NE(before.find("save "), std::string::npos) << before;

    for (const struct start_options &options : {
             PLAIN, SEEDED, (struct start_options){false, 0, true, false}
    }) {
        child_run second = in_child(home, [&] {
            without_display();
            prepare_session(&options);
            start_session(&options); // never reached
            return 0;
        });
        EXPECT_EQ(second.status, 1) << second.err;
        EXPECT_NE(second.err.find("already running for this player"), std::string::npos)
            << second.err;
        EXPECT_NE(second.err.find(folder), std::string::npos) << second.err;
        EXPECT_EQ(listing_of(folder), before) << "the second copy changed the folder";
    }

    // The records can be read beside a running game.
    child_run records = in_child(home, [] { return show_records(); });
    EXPECT_EQ(records.status, 0) << records.err;

    // Killed outright, the first copy leaves no stale lock: the next start resumes its game.
    kill_copy(first);
    child_run next = in_child(home, [] {
        CHECK(prepare_session(&PLAIN) == -1);
        start_session(&PLAIN);
        CHECK(log_has("Welcome back, Ivo."));
        return failures;
    });
    EXPECT_EQ(next.status, 0) << next.out << next.err;
    EXPECT_NE(access((folder + "/save.new.Xy12Zw").c_str(), F_OK), 0)
        << "the leftover temporary file is still there";
    remove_home(home);
}

// Runs `body` in a child as an unprivileged user when the tests run as root (root reads and
// writes whatever the permissions say), with `home` handed to that user first unless `keep_owner`.
child_run as_unprivileged(const std::string &home, const std::function<int()> &body,
                          bool keep_owner = false) {
    if (geteuid() == 0 && !keep_owner) {
        const std::string chown = "chown -R 65534:65534 " + home;
        EXPECT_EQ(system(chown.c_str()), 0);
    }
    return in_child(home, [&] {
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
            printf("could not become an unprivileged user: %s\n", strerror(errno));
            return 1;
        }
        return body();
    });
}

// A save that is there but cannot be read may be sound: it stays, and nothing replaces it.
TEST(Session, AnUnreadableSaveStaysAndNothingReplacesIt) {
    struct unreadable_case {
        const char *what, *reason;
        std::function<void(const std::string &save)> spoil, mend;
    };
    const unreadable_case cases[] = {
        {"no permission to read", "Permission denied",
         [](const std::string &save) { ASSERT_EQ(chmod(save.c_str(), 0), 0); },
         [](const std::string &save) { ASSERT_EQ(chmod(save.c_str(), 0644), 0); }},
 // The game's bytes moved away, a FIFO in their place: opening it must not block.
        {"a FIFO",                "not a regular file",
         [](const std::string &save) {
             ASSERT_EQ(rename(save.c_str(), (save + ".kept").c_str()), 0);
             ASSERT_EQ(mkfifo(save.c_str(), 0644), 0);
         },                                                                     [](const std::string &save) {
             struct stat st;
             EXPECT_TRUE(lstat(save.c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
             ASSERT_EQ(unlink(save.c_str()), 0);
             ASSERT_EQ(rename((save + ".kept").c_str(), save.c_str()), 0);
         }                                                            },
    };
    for (const unreadable_case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string home = new_home();
        ASSERT_EQ(chmod(home.c_str(), 0755), 0);
        ASSERT_EQ(in_child(home,
                           [] {
                               begin_named("Jo");
                               quit_requested = 1;
                               return quit_session() == 1 ? 0 : 1;
                           })
                      .status,
                  0);
        const std::string save = save_of(home), kept = read_file(save);
        ASSERT_FALSE(kept.empty());
        c.spoil(save);
        child_run run = as_unprivileged(home, [] {
            CHECK(prepare_session(&PLAIN) == -1);
            start_session(&PLAIN);
            CHECK(log_has("The saved game cannot be read ("));
            CHECK(ui_mode == UI_NAME_ENTRY);
            snprintf(game_state()->player_name, 16, "Kim");
            ui_mode = UI_PLAY;
            play_turns(120); // past an autosave
            quit_requested = 1;
            CHECK(quit_session() == 1);
            return failures;
        });
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        c.mend(save);
        EXPECT_TRUE(read_file(save) == kept) << "the unreadable save was replaced";
        EXPECT_NE(access((save + ".bad").c_str(), F_OK), 0) << "it was set aside as broken";
        remove_home(home);
    }
}

TEST(Session, ABrokenSaveThatCannotBeSetAsideIsNeverOverwritten) {
    const std::string home = new_home();
    const std::string folder = home + "/ash-moors/";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string broken = "not a saved game at all";
    FILE *f = fopen((folder + "save").c_str(), "w");
    fputs(broken.c_str(), f);
    fclose(f);
    // Every name the broken file could be set aside as is taken.
    for (int n = 1; n <= 99; n++) {
        const std::string name = folder + (n == 1 ? "save.bad" : "save.bad." + std::to_string(n));
        fclose(fopen(name.c_str(), "w"));
    }
    child_run run = in_child(home, [] {
        begin_named("Lou");
        CHECK(log_has("The saved game could not be read and stays as it is"));
        play_turns(120);
        quit_requested = 1;
        CHECK(quit_session() == 1);
        return failures;
    });
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(read_file(folder + "save"), broken);
    remove_home(home);
}

TEST(Session, AFolderThatCannotBeWrittenKeepsNothingAndSaysSo) {
    const std::string home = new_home();
    const std::string folder = home + "/ash-moors";
    ASSERT_EQ(chmod(home.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    // Root writes whatever the mode says: the child then plays as an unprivileged user, whom the
    // root-owned folder refuses.
    if (geteuid() != 0) { ASSERT_EQ(chmod(folder.c_str(), 0555), 0); }
    child_run run = as_unprivileged(
        home,
        [] {
            begin_named("Max");
            CHECK(log_has("Games will not be kept: the folder "));
            play_turns(120);
            quit_requested = 1;
            CHECK(quit_session() == 1);
            return failures;
        },
        true);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(listing_of(folder), "") << "the folder that cannot be written was written";
    remove_home(home);
}

// An autosave on its way when the game moves on: a death waits for it before the save is
// removed (else the write would bring the file back), and so does the program's exit, which
// leaves the whole new save and its recording entry.
TEST(Session, AnAutosaveOnItsWayIsWaitedFor) {
    const std::string home = new_home();
    child_run died = in_child(home, [] {
        const std::string save = std::string(getenv("XDG_DATA_HOME")) + "/ash-moors/save";
        begin_named("Ida");
        wait_turns(99);
        press(SDLK_PERIOD);
        session_note_events(take_game_events()); // the 100th turn's save, not waited for
        game_state()->hp = 0;
        ui_mode = UI_GAME_OVER;
        session_note_events(GAME_EVENT_HERO_DIED);
        wait_for_save_write();
        CHECK(access(save.c_str(), F_OK) != 0);
        return failures;
    });
    EXPECT_EQ(died.status, 0) << died.out << died.err;
    child_run exited = in_child(home, [] {
        begin_named("Jo");
        wait_turns(99);
        press(SDLK_PERIOD);
        session_note_events(take_game_events()); // the 100th turn's save, not waited for
        fflush(nullptr);
        exit(failures);
        return failures;
    });
    EXPECT_EQ(exited.status, 0) << exited.out << exited.err;
    const std::string save = home + "/ash-moors/save";
    EXPECT_EQ(saved_turn(save), 100);
    remove_home(home);
}

// The autosave is written on the save writer's thread: its failure is told after the next event
// once the write has ended, and at the latest when the game ends, which waits for it.
TEST(Session, AFailedAutosaveIsToldByTheNextEvent) {
    const std::string home = new_home();
    child_run run = in_child(home, [] {
        begin_named("Ned");
        wait_turns(99);
        struct rlimit limit = {4096, 4096}; // no save fits
        setrlimit(RLIMIT_FSIZE, &limit);
        clear_message_log();
        wait_turns(1); // the 100th turn's save
        after_event(); // the next event, the write ended
        CHECK(log_lines_starting("The game could not be saved: ") == 1);
        wait_turns(1);
        CHECK(log_lines_starting("The game could not be saved: ") == 1); // told once
        // The next autosave, the game ended while it is on its way: told before the end.
        wait_turns(98);
        clear_message_log();
        press(SDLK_PERIOD);
        session_note_events(take_game_events()); // the 200th turn's save, not waited for
        char why[FILE_PROBLEM_SIZE];
        CHECK(end_session(true, why) == 1);
        CHECK(log_lines_starting("The game could not be saved: ") == 2); // the autosave, the end
        return failures;
    });
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    remove_home(home);
}

TEST(Session, ASignalEndsTheGameEvenWhenTheSaveFails) {
    const std::string home = new_home();
    child_run run = in_child(home, [] {
        begin_named("Oz");
        play_turns(20);
        struct rlimit limit = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        raise(SIGTERM); // a logout: nobody is there to answer a question
        CHECK(exit_signal_caught());
        quit_requested = 1;
        CHECK(quit_session() == 1);
        return failures;
    });
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.err.find("The game could not be saved: "), std::string::npos) << run.err;
    remove_home(home);
}

// A death removes the save, with no word of it, whether one was written yet or not.
TEST(Session, ADeathSaysNothingOfTheSaveItRemoves) {
    for (uint32_t turns : {5u, 120u}) {
        SCOPED_TRACE(turns);
        const std::string home = new_home();
        child_run run = in_child(home, [&] {
            begin_named("Pia");
            play_turns(turns);
            game_state()->hp = 0;
            ui_mode = UI_GAME_OVER;
            post_game_event(GAME_EVENT_HERO_DIED);
            after_event();
            CHECK(!log_has("The finished game's save could not be removed"));
            return failures;
        });
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(run.err.find("could not be removed"), std::string::npos) << run.err;
        EXPECT_NE(access(save_of(home).c_str(), F_OK), 0);
        remove_home(home);
    }
}

TEST(Session, NewWithoutASaveStartsAfresh) {
    const std::string home = new_home();
    child_run run = in_child(home, [] {
        const struct start_options fresh = {false, 0, true, false};
        CHECK(prepare_session(&fresh) == -1);
        start_session(&fresh);
        CHECK(ui_mode == UI_NAME_ENTRY);
        CHECK(!log_has("The saved game was set aside"));
        return failures;
    });
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    remove_home(home);
}

// --records whose table cannot be written fails, saying why.
TEST(Session, RecordsThatCannotBePrintedFail) {
    const std::string home = new_home();
    ASSERT_EQ(in_child(home,
                       [] {
                           begin_named("Quin");
                           game_state()->hp = 0;
                           ui_mode = UI_GAME_OVER;
                           post_game_event(GAME_EVENT_HERO_DIED);
                           after_event();
                           return 0;
                       })
                  .status,
              0);
    struct output_case {
        const char *what;
        std::function<void()> spoil;
    };
    const output_case cases[] = {
        {"a full device",   [] { CHECK(freopen("/dev/full", "w", stdout) != nullptr); }},
        {"a closed output", [] { close(STDOUT_FILENO); }                               },
    };
    for (const output_case &c : cases) {
        SCOPED_TRACE(c.what);
        child_run run = in_child(home, [&] {
            c.spoil();
            return show_records();
        });
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("the records could not be written to standard output"),
                  std::string::npos)
            << run.err;
    }
    remove_home(home);
}

} // namespace
