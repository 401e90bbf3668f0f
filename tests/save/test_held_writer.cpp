// A game's end and a new game while the save writer is held back with the autosave of turn 200:
// every frame returns with that write still on its way (a frame that waited for it would have
// let it go), and once it is let go and its end taken, as a frame takes it, the player's files
// are those of the same frames played with no write on its way: the save, the recordings, the
// story and the records. Killed while it is held at the game's end, the next run resumes the
// save before it, recorded, and keeps no end of a game it did not see.
#include <dirent.h>
#include <gtest/gtest.h>
#include <regex.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <SDL2/SDL_timer.h>

#include "child_check.h"
#include "core/atomic_file.h"
#include "fixtures.h"
#include "game/command.h"
#include "game/game_state.h"
#include "game/recording.h"
#include "play/dispatch.h"
#include "session/save_writer.h"
#include "session/session.h"

// The save writer's hold, for the tests alone: no write begins while it is set.
void hold_back_save_writer(bool hold);

namespace {

const unsigned GAME_SEED = 5; // a hero that lives through 200 waits
enum { HELD_TURN = 200, WRITE_LIMIT_MS = 10000 };

// Runs `body` in a child whose player's folder is under `home`: its wait status, and what it
// printed.
int in_child(const std::string &home, const std::function<void()> &body, std::string *out) {
    const std::string out_file = home + "/out.txt";
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        if (!freopen(out_file.c_str(), "w", stdout)) _exit(99);
        body();
        fflush(nullptr);
        _exit(failures);
    }
    int status = 0;
    waitpid(child, &status, 0);
    *out = read_file(out_file);
    return status;
}

bool held;   // this run holds the writer back from turn HELD_TURN's autosave on
bool waited; // a frame let the held write go

// The write held is still on its way after a frame: no frame waited for it.
void note_frame_returned(void) {
    if (held && !save_write_on_its_way()) waited = true;
}

// One frame as the loop runs it: the command, what it set off, then the work after the swap.
void frame(int kind, char letter = 0) {
    struct command c = {};
    c.kind = kind;
    c.letter = letter;
    give_command(&c, SDL_GetTicks());
    session_note_frame_events(take_game_events());
    session_after_frame();
    note_frame_returned();
}

// A frame whose event the rules posted: the hero's death or the altar touched with the heart.
void frame_of_end(int32_t mode, uint32_t event) {
    if (event == GAME_EVENT_HERO_DIED) game_state()->hp = 0;
    ui_mode = mode;
    post_game_event(event);
    session_note_frame_events(take_game_events());
    session_after_frame();
    note_frame_returned();
}

// A session of GAME_SEED named Ash, waited on to turn 199 (saved at 100), then the wait whose
// autosave is held back in a held run (in the other one it is written before the next frame).
void play_to_the_held_save(bool hold) {
    const struct start_options seeded = {true, GAME_SEED, false, false};
    CHECK(prepare_session(&seeded) < 0);
    start_session(&seeded);
    for (const char *c = "ash"; *c; c++)
        frame(COMMAND_NAME_LETTER, *c);
    frame(COMMAND_NAME_DONE);
    while (game_state()->turn < HELD_TURN - 1 && ui_mode == UI_PLAY)
        frame(COMMAND_WAIT);
    CHECK(ui_mode == UI_PLAY);
    wait_for_save_write(); // the save of turn 100
    hold_back_save_writer(hold);
    held = hold;
    frame(COMMAND_WAIT);
    CHECK(game_state()->turn == HELD_TURN);
    if (!hold) wait_for_save_write();
}

// The write let go, its end taken by the frames' work after the swap as the loop polls it.
void let_go(void) {
    CHECK(!waited);
    hold_back_save_writer(false);
    const uint32_t start = SDL_GetTicks();
    while (save_write_on_its_way() && SDL_GetTicks() - start < WRITE_LIMIT_MS) {
        SDL_Delay(1);
        session_after_frame();
    }
    CHECK(!save_write_on_its_way());
    session_after_frame(); // a save called for meanwhile
    wait_for_save_write();
    held = false;
}

void new_game_named_bo(void) {
    frame(COMMAND_ACKNOWLEDGE); // Return on the notice
    frame(COMMAND_NAME_LETTER, 'b');
    frame(COMMAND_NAME_LETTER, 'o');
    frame(COMMAND_NAME_DONE);
    for (int k = 0; k < 3; k++)
        frame(COMMAND_WAIT);
}

void quit(void) {
    char why[FILE_PROBLEM_SIZE];
    CHECK(end_session(false, why) == 1);
}

struct script {
    const char *what;
    std::function<void()> end_of_game; // played after the held save's frame
    // Held, the victory's save is never written (a new game came first): in the run not held,
    // its entry in the recording is passed over.
    bool won_save_skipped;
};

const script scripts[] = {
    {"a death, then a new game",
     [] {
         frame(COMMAND_WAIT);
         frame(COMMAND_WAIT);
         frame_of_end(UI_GAME_OVER, GAME_EVENT_HERO_DIED);
         new_game_named_bo();
     }, false},
    {"a victory, the game gone on after it",
     [] {
         frame(COMMAND_WAIT);
         frame_of_end(UI_VICTORY, GAME_EVENT_GAME_WON);
         if (held) let_go(); // the victory's save, once the write before has ended
         frame(COMMAND_CLOSE_BOX);
         frame(COMMAND_WAIT);
     }, false},
    {"a victory, then a new game",
     [] {
         frame(COMMAND_WAIT); // (the game won is not the one saved at turn 200)
         frame_of_end(UI_VICTORY, GAME_EVENT_GAME_WON);
         new_game_named_bo();
     }, true },
};

// The entries of the recording at `path`, one a line, a command's time left out (the runs'
// clocks differ); the saves of digest `skipped` left out too. Sets *last to the last one's
// digest.
std::string entries_of(const std::string &path, uint32_t skipped = 0, uint32_t *last = nullptr) {
    const std::string bytes = read_file(path);
    const unsigned char *data = (const unsigned char *)bytes.data();
    struct recording_header h;
    size_t entries = 0;
    char why[RECORDING_PROBLEM_SIZE];
    if (!read_recording_header(data, bytes.size(), &h, &entries, why))
        return path + ": " + why + "\n";
    std::string text;
    uint32_t check = h.check;
    for (size_t k = 0; k < entries; k++) {
        struct recording_entry e;
        if (!read_recording_entry(data, k, &check, &e, why)) return text + why + "\n";
        if (last) *last = e.digest;
        if (e.type == ENTRY_SAVED && skipped && e.digest == skipped) continue;
        char line[160];
        snprintf(line, sizeof line, "%d target %d command %d %d %d %d %d mode %d won %d %u %08x\n",
                 e.type, e.target, e.command.kind, e.command.dx, e.command.dy, e.command.slot,
                 e.command.letter, e.mode, e.won, e.type == ENTRY_COMMAND ? 0u : e.value, e.digest);
        text += line;
    }
    return text;
}

// `text` with its dates and files' stamps written as DATE and STAMP: the runs' clocks differ.
std::string without_times(std::string text) {
    const char *patterns[] = {"[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}", "[0-9]{8}-[0-9]{6}"};
    const char *names[] = {"DATE", "STAMP"};
    for (int p = 0; p < 2; p++) {
        regex_t re;
        regcomp(&re, patterns[p], REG_EXTENDED);
        regmatch_t m;
        for (size_t from = 0; regexec(&re, text.c_str() + from, 1, &m, 0) == 0;) {
            text.replace(from + (size_t)m.rm_so, (size_t)(m.rm_eo - m.rm_so), names[p]);
            from += (size_t)m.rm_so + strlen(names[p]);
        }
        regfree(&re);
    }
    return text;
}

std::vector<std::string> names_in(const std::string &dir) {
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (const struct dirent *e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// What the player's folder under `home` holds, as text to compare; without the save of the game
// won, with `won_save_skipped`.
std::string kept_files(const std::string &home, bool won_save_skipped) {
    const std::string folder = home + "/ash-moors/";
    std::string text = "save: " + std::to_string(read_file(folder + "save").size()) + " bytes, " +
                       std::to_string(std::hash<std::string>()(read_file(folder + "save"))) +
                       "\nrecords:\n" + without_times(read_file(folder + "records"));
    uint32_t won_digest = 0;
    for (const std::string &name : names_in(folder + "recordings")) {
        if (name == "current.rec") continue;
        uint32_t end = 0; // the digest of the game as it ended
        text += "finished " + without_times(name) + ":\n" +
                entries_of(folder + "recordings/" + name, 0, &end);
        if (won_save_skipped) won_digest = end;
    }
    for (const std::string &name : names_in(folder + "morgue"))
        text += "story " + without_times(name) + ":\n" +
                without_times(read_file(folder + "morgue/" + name));
    text += "current:\n" + entries_of(folder + "recordings/current.rec", won_digest);
    return text;
}

// "" when `a` and `b` are the same, else the first line where they part.
std::string first_difference(const std::string &a, const std::string &b) {
    size_t at = 0, line = 1;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        line += a[at++] == '\n';
    if (at == a.size() && at == b.size()) return "";
    const size_t start = a.rfind('\n', at ? at - 1 : 0);
    const size_t from = start == std::string::npos || at == 0 ? 0 : start + 1;
    return "line " + std::to_string(line) + ":\n  " + a.substr(from, a.find('\n', from) - from) +
           "\n  " + b.substr(from, b.find('\n', from) - from);
}

TEST(HeldWriter, NoFrameOfAGamesEndWaitsAndTheFilesAreAsWithoutTheHold) {
    for (const script &s : scripts) {
        SCOPED_TRACE(s.what);
        std::string kept[2];
        for (int hold = 0; hold < 2; hold++) {
            scratch_dir home;
            std::string out;
            const int status = in_child(
                home.path,
                [&] {
                    play_to_the_held_save(hold != 0);
                    s.end_of_game();
                    if (held) let_go();
                    quit();
                },
                &out);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << (hold ? "held: " : "not held: ") << "status " << status << "\n"
                << out;
            kept[hold] = kept_files(home.path, !hold && s.won_save_skipped);
        }
        EXPECT_NE(kept[0].find("story "), std::string::npos) << kept[0];
        EXPECT_EQ(first_difference(kept[1], kept[0]), "") << "held, then not held";
    }
}

// What the next run makes of the folder: "resumed R recorded C turn T digest D".
std::string next_start(const std::string &home) {
    std::string out;
    const int status = in_child(
        home,
        [] {
            const struct start_options plain = {false, 0, false, false};
            if (prepare_session(&plain) >= 0) _exit(2);
            start_session(&plain);
            printf("resumed %d turn %u digest %08x\n", ui_mode == UI_PLAY ? 1 : 0,
                   game_state()->turn, game_digest(game_state()));
        },
        &out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return out;
}

// The program's --replay --check of the recording under `home`: "turn T digest D" of its end.
std::string replayed_game(const std::string &home) {
    const std::string out_file = home + "/replay.txt";
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (!freopen(out_file.c_str(), "w", stdout)) _exit(99);
        const std::string rec = home + "/ash-moors/recordings/current.rec";
        execl(ASH_PROGRAM, ASH_PROGRAM, "--replay", rec.c_str(), "--check", (char *)nullptr);
        _exit(98);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const std::string out = read_file(out_file);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    const size_t turn = out.find("turn "), record = out.find("record ");
    if (turn == std::string::npos || record == std::string::npos) return "no check line: " + out;
    return "turn " + out.substr(turn + 5, out.find(',', turn) - turn - 5) + " digest " +
           out.substr(record + 7, 8);
}

TEST(HeldWriter, AKillWhileItIsHeldAtAGamesEndResumesTheSaveBefore) {
    const struct {
        const char *what;
        std::function<void()> end_of_game;
    } cases[] = {
        {"at the death",               [] { frame_of_end(UI_GAME_OVER, GAME_EVENT_HERO_DIED); }},
        {"at the victory",             [] { frame_of_end(UI_VICTORY, GAME_EVENT_GAME_WON); }   },
        {"after the death's new game",
         [] {
             frame_of_end(UI_GAME_OVER, GAME_EVENT_HERO_DIED);
             new_game_named_bo();
         }                                                                                     },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        scratch_dir home;
        std::string out;
        const int killed = in_child(
            home.path,
            [&] {
                play_to_the_held_save(true);
                c.end_of_game();
                fflush(nullptr);
                if (!waited) raise(SIGKILL);
            },
            &out);
        ASSERT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGKILL)
            << "status " << killed << "\n"
            << out;
        const std::string resumed = next_start(home.path);
        EXPECT_EQ(resumed.substr(0, 18), "resumed 1 turn 100") << resumed;
        EXPECT_EQ(replayed_game(home.path) + "\n", resumed.substr(resumed.find("turn ")));
        const std::string folder = std::string(home.path) + "/ash-moors/";
        EXPECT_EQ(read_file(folder + "records"), "") << "an end the files never saw";
        EXPECT_TRUE(names_in(folder + "morgue").empty());
    }
}

} // namespace
