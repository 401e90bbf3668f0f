// The durable order of the player's files, watched call by call by a preloaded shim
// (tests/faults/fs_order_shim.cpp) in a probe of the session's steps (fault_probe): a save is
// written, synced, its recording's entry written and synced, renamed in, and its folder synced;
// a file set aside is renamed and its folder synced; a line appended is written and synced.
// Then the probe is killed with SIGKILL right after each call of an autosave in turn, also of
// one whose writer was held back while commands went on: every time the next run resumes the
// recorded game, and the program's --replay --check of its recording reaches that game's turn
// and digest.
#include <gtest/gtest.h>
#include <regex.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixtures.h"

namespace {

const char *const GAME_SEED = "5"; // a hero that lives through 200 waits

struct run {
    int status;
    std::string out;
};

// Runs `program` with `args` in a child whose player's folder is under `home`; with `watched`,
// under the shim, which notes into `log` the calls on files under `home` once the probe arms
// it, and kills at call `kill_at` (0: never).
run run_program(const std::string &home, const std::vector<std::string> &args, bool watched,
                const std::string &log = "", int kill_at = 0) {
    const std::string out_file = home + "/out.txt";
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        unsetenv("ASH_FS_ROOT");
        if (watched) {
            setenv("LD_PRELOAD", FS_ORDER_SHIM, 1);
            setenv("ASH_FS_ARM", home.c_str(), 1);
            setenv("ASH_FS_LOG", log.c_str(), 1);
            setenv("ASH_FS_KILL_AT", std::to_string(kill_at).c_str(), 1);
        }
        if (!freopen(out_file.c_str(), "w", stdout)) _exit(99);
        std::vector<char *> argv;
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(98);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return {status, read_file(out_file)};
}

// The shim's lines, each temporary file's unique letters as XXXXXX and a run of writes to one
// file as one.
std::vector<std::string> calls_in(const std::string &log) {
    std::vector<std::string> calls;
    regex_t temporary;
    regcomp(&temporary, "\\.new\\.[A-Za-z0-9]{6}", REG_EXTENDED);
    const std::string text = read_file(log);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        regmatch_t m;
        for (size_t from = 0; regexec(&temporary, line.c_str() + from, 1, &m, 0) == 0;) {
            line.replace(from + (size_t)m.rm_so, (size_t)(m.rm_eo - m.rm_so), ".new.XXXXXX");
            from += (size_t)m.rm_eo;
        }
        if (calls.empty() || line != calls.back() || line.compare(0, 6, "write ") != 0)
            calls.push_back(line);
    }
    regfree(&temporary);
    return calls;
}

std::string joined(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &l : lines)
        text += l + "\n";
    return text;
}

const std::string FOLDER = "ash-moors";
const std::string SAVE_CALLS = "write ash-moors/save.new.XXXXXX\n"
                               "fsync ash-moors/save.new.XXXXXX\n"
                               "write ash-moors/recordings/current.rec\n"
                               "fdatasync ash-moors/recordings/current.rec\n"
                               "rename ash-moors/save.new.XXXXXX ash-moors/save\n"
                               "fsync ash-moors\n";

TEST(FaultOrder, EveryFileIsWrittenSyncedRenamedAndItsFolderSynced) {
    const struct {
        const char *what;
        std::vector<std::string> args;
        std::string calls;  // what the shim notes, in order
        const char *before; // a file the step finds, or null
    } cases[] = {
        {"an autosave (the wait's command, then the save)",
         {FAULT_PROBE, "autosave", GAME_SEED},
         "write ash-moors/recordings/current.rec\n" + SAVE_CALLS,
         nullptr                                                                                                       },
        {"an autosave held back while five commands are given",
         {FAULT_PROBE, "held", GAME_SEED},
         "write ash-moors/recordings/current.rec\n" + SAVE_CALLS +
             "write ash-moors/recordings/current.rec\n",                                                      nullptr  },
        {"the quit's save",                                     {FAULT_PROBE, "quit", GAME_SEED}, SAVE_CALLS, nullptr  },
        {"a file set aside",
         {FAULT_PROBE, "aside", "@/ash-moors/save"},
         "rename ash-moors/save ash-moors/save.bad\nfsync ash-moors\n",                                       "save"   },
        {"a records line",
         {FAULT_PROBE, "append", "@/ash-moors/records"},
         "write ash-moors/records\nfsync ash-moors/records\n",                                                "records"},
    };
    for (const auto &c : cases) {
        scratch_dir home;
        ASSERT_EQ(mkdir(home.file(FOLDER.c_str()).c_str(), 0755), 0);
        if (c.before) {
            FILE *f = fopen(home.file((FOLDER + "/" + c.before).c_str()).c_str(), "w");
            ASSERT_NE(f, nullptr);
            fputs("kept\n", f);
            fclose(f);
        }
        std::vector<std::string> args = c.args;
        for (std::string &a : args)
            if (a[0] == '@') a = home.path + a.substr(1);
        const std::string log = home.file("calls.log");
        const run r = run_program(home.path, args, true, log);
        ASSERT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0)
            << c.what << ": status " << r.status;
        EXPECT_EQ(joined(calls_in(log)), c.calls) << c.what;
    }
}

// The replay's "turn T" and "record D" of its --check line, as "turn T digest D".
std::string checked_game(const std::string &home) {
    const run r = run_program(
        home, {ASH_PROGRAM, "--replay", home + "/" + FOLDER + "/recordings/current.rec", "--check"},
        false);
    EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << r.out;
    const size_t turn = r.out.find("turn "), record = r.out.find("record ");
    if (turn == std::string::npos || record == std::string::npos) return "no check line: " + r.out;
    const std::string digits = r.out.substr(turn + 5, r.out.find(',', turn) - turn - 5);
    return "turn " + digits + " digest " + r.out.substr(record + 7, 8);
}

// With the writer held back as well, while commands are given that wait for it in memory.
TEST(FaultOrder, AKillAtAnyStepOfAnAutosaveLeavesTheGameRecorded) {
    for (const char *step : {"autosave", "held"}) {
        SCOPED_TRACE(step);
        std::vector<std::string> calls;
        {
            scratch_dir home;
            const std::string log = home.file("calls.log");
            const run r = run_program(home.path, {FAULT_PROBE, step, GAME_SEED}, true, log);
            ASSERT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << r.status;
            calls = calls_in(log);
            ASSERT_GE(calls.size(), 7u) << joined(calls);
        }
        // Every call noted, a run of writes counted one by one: the log before merging.
        int noted = 0;
        {
            scratch_dir home;
            const std::string log = home.file("calls.log");
            run_program(home.path, {FAULT_PROBE, step, GAME_SEED}, true, log);
            const std::string text = read_file(log);
            for (char ch : text)
                noted += ch == '\n';
        }
        int old_save = 0, new_save = 0;
        for (int kill_at = 1; kill_at <= noted; kill_at++) {
            scratch_dir home;
            const std::string log = home.file("calls.log");
            const run killed =
                run_program(home.path, {FAULT_PROBE, step, GAME_SEED}, true, log, kill_at);
            ASSERT_TRUE(WIFSIGNALED(killed.status) && WTERMSIG(killed.status) == SIGKILL)
                << "kill at call " << kill_at << ": status " << killed.status;
            const run resumed = run_program(home.path, {FAULT_PROBE, "resume"}, false);
            ASSERT_TRUE(WIFEXITED(resumed.status) && WEXITSTATUS(resumed.status) == 0);
            const std::string last_call = calls_in(log).back();
            EXPECT_EQ(resumed.out.substr(0, 20), "resumed 1 recorded 1")
                << "killed after \"" << last_call << "\": " << resumed.out;
            const std::string game = resumed.out.substr(resumed.out.find("turn "));
            EXPECT_EQ(checked_game(home.path) + "\n", game)
                << "killed after \"" << last_call << "\": the recording replays to another game";
            (game.compare(0, 8, "turn 100") == 0 ? old_save : new_save)++;
        }
        EXPECT_GT(old_save, 0);
        EXPECT_GT(new_save, 0);
        printf("fault order, %s: %d kills, one after each call of an autosave: %d resumed the "
               "save before, %d the new one, all recorded\n",
               step, noted, old_save, new_save);
    }
}

// A death and a new game while the autosave's writer is held back, then the write let go and
// the death's work done after it: a kill after any call leaves a folder the next run takes
// soundly. While the save is there it resumes the recorded game; once it is removed the next
// run begins anew, the death in the records once, its recording and story kept.
TEST(FaultOrder, AKillAtAnyStepOfAGamesEndHeldForAnAutosaveLeavesSoundFiles) {
    int noted = 0;
    {
        scratch_dir home;
        const std::string log = home.file("calls.log");
        const run r = run_program(home.path, {FAULT_PROBE, "held_end", GAME_SEED}, true, log);
        ASSERT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << r.status;
        const std::string calls = joined(calls_in(log));
        EXPECT_NE(calls.find("fsync ash-moors/records\n"), std::string::npos) << calls;
        for (char ch : read_file(log))
            noted += ch == '\n';
    }
    int resumed_games = 0, new_games = 0, resumed_after_death = 0;
    for (int kill_at = 1; kill_at <= noted; kill_at++) {
        scratch_dir home;
        const std::string log = home.file("calls.log");
        const run killed =
            run_program(home.path, {FAULT_PROBE, "held_end", GAME_SEED}, true, log, kill_at);
        ASSERT_TRUE(WIFSIGNALED(killed.status) && WTERMSIG(killed.status) == SIGKILL)
            << "kill at call " << kill_at << ": status " << killed.status;
        const std::string last_call = calls_in(log).back();
        const std::string folder = home.path + ("/" + FOLDER + "/");
        const bool saved = access((folder + "save").c_str(), F_OK) == 0;
        const std::string records = read_file(folder + "records");
        const size_t deaths = std::count(records.begin(), records.end(), '\n');
        EXPECT_LE(deaths, 1u) << "killed after \"" << last_call << "\": " << records;
        const run next = run_program(home.path, {FAULT_PROBE, "resume"}, false);
        ASSERT_TRUE(WIFEXITED(next.status) && WEXITSTATUS(next.status) == 0);
        if (saved) {
            EXPECT_EQ(next.out.substr(0, 20), "resumed 1 recorded 1")
                << "killed after \"" << last_call << "\": " << next.out;
            EXPECT_EQ(checked_game(home.path) + "\n", next.out.substr(next.out.find("turn ")))
                << "killed after \"" << last_call << "\": the recording replays to another game";
            resumed_games++;
            resumed_after_death += deaths == 1; // as before: the records written, not yet the
                                                // save removed
        } else {
            EXPECT_EQ(next.out.substr(0, 9), "resumed 0") << next.out;
            EXPECT_EQ(deaths, 1u) << "killed after \"" << last_call << "\": the death was lost";
            new_games++;
        }
    }
    EXPECT_GT(resumed_games, 0);
    EXPECT_GT(new_games, 0);
    printf("fault order, a game's end held for an autosave: %d kills, one after each call: %d "
           "resumed the recorded game (%d of them with the death in the records, the save not "
           "yet removed), %d began anew with the death kept\n",
           noted, resumed_games, resumed_after_death, new_games);
}

// A writer held back while more commands are given than wait for it in memory: the next one
// waits for it, and the recording holds them all, the quit's save at their end.
TEST(FaultOrder, CommandsBeyondWhatWaitsInMemoryWaitForTheWriter) {
    scratch_dir home;
    const run played = run_program(home.path, {FAULT_PROBE, "held_long", GAME_SEED}, false);
    ASSERT_TRUE(WIFEXITED(played.status) && WEXITSTATUS(played.status) == 0) << played.status;
    const run resumed = run_program(home.path, {FAULT_PROBE, "resume"}, false);
    ASSERT_TRUE(WIFEXITED(resumed.status) && WEXITSTATUS(resumed.status) == 0);
    EXPECT_EQ(resumed.out.substr(0, 29), "resumed 1 recorded 1 turn 200") << resumed.out;
    EXPECT_EQ(checked_game(home.path) + "\n", resumed.out.substr(resumed.out.find("turn ")));
}

} // namespace
