// A game killed with SIGKILL in play leaves a recording that replays through the state its save
// holds; the next run goes on with that recording, and the whole of it replays again.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "../quest/play_driver.h"
#include "game/recording.h"
#include "game/save.h"
#include "play/replay.h"
#include "session/save_writer.h"
#include "session/session.h"

namespace {

const unsigned GAME_SEED = 3; // a game the unaided driver survives for KILL_TURN turns
const uint32_t KILL_TURN = 260, MORE_TURNS = 150;

// Runs `body` in a child with XDG_DATA_HOME at `home`; its wait status.
int in_child(const std::string &home, const std::function<void()> &body) {
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        if (!freopen("/dev/null", "w", stdout)) _exit(99);
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

// The driver's keys with the session watching after each, as the frame loop does, until the
// game's turn reaches `turn` or the hero dies (true).
bool play_until(uint32_t turn) {
    struct quest_driver d;
    driver_init(&d, GAME_SEED, false);
    while (game_state()->turn < turn && d.keys < 100000) {
        driver_act(&d);
        session_note_events(take_game_events());
        if (ui_mode == UI_GAME_OVER) return true;
    }
    return false;
}

// Replays the recording at `path` whole: true when it is sound; the digest of its last save.
bool replay_whole(const std::string &path, uint32_t *last_saved, std::string *why) {
    static struct replay r;
    if (!load_replay(path.c_str(), &r)) {
        *why = r.why;
        return false;
    }
    restart_replay(&r);
    uint32_t events, check = r.header.check;
    int step;
    while ((step = step_replay(&r, &events)) > 0) {}
    for (size_t k = 0; k < r.entries; k++) {
        struct recording_entry e;
        char problem[RECORDING_PROBLEM_SIZE];
        if (read_recording_entry(r.data, k, &check, &e, problem) && e.type == ENTRY_SAVED)
            *last_saved = e.digest;
    }
    *why = r.why;
    free_replay(&r);
    return step == 0;
}

uint32_t saved_digest(const std::string &save) {
    char why[SAVE_PROBLEM_SIZE];
    EXPECT_EQ(load_save(save.c_str(), why), SAVE_LOADED) << why;
    return game_digest(game_state());
}

TEST(RecordedCrash, AKilledGameReplaysThroughItsSaveAndGoesOnRecording) {
    char home[] = "/tmp/ash-recorded-crash.XXXXXX";
    ASSERT_NE(mkdtemp(home), nullptr);
    const std::string folder = std::string(home) + "/ash-moors/";
    const std::string save = folder + "save", recording = folder + "recordings/current.rec";

    const int killed = in_child(home, [] {
        const struct start_options seeded = {true, GAME_SEED, false, false};
        if (prepare_session(&seeded) >= 0) _exit(2);
        start_session(&seeded);
        if (play_until(KILL_TURN)) _exit(3); // saved every 100 turns and on the stairs
        wait_for_save_write();               // killed once the last autosave has landed
        raise(SIGKILL);
    });
    ASSERT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGKILL) << "status " << killed;

    uint32_t last_saved = 0;
    std::string why;
    ASSERT_TRUE(replay_whole(recording, &last_saved, &why)) << why;
    EXPECT_EQ(last_saved, saved_digest(save)) << "the save is the recording's last save";

    // The next run resumes the save and goes on with the same recording.
    const int resumed = in_child(home, [] {
        const struct start_options plain = {false, 0, false, false};
        if (prepare_session(&plain) >= 0) _exit(2);
        start_session(&plain);
        if (ui_mode != UI_PLAY || game_state()->turn < 200) _exit(4);
        // The run's rand is seeded by the time: the hero may die, which ends the recording too.
        if (play_until(game_state()->turn + MORE_TURNS)) _exit(0);
        press(SDLK_q);
        press(SDLK_y);
        char problem[FILE_PROBLEM_SIZE];
        if (!end_session(false, problem)) _exit(5);
    });
    ASSERT_TRUE(WIFEXITED(resumed) && WEXITSTATUS(resumed) == 0) << "status " << resumed;
    ASSERT_TRUE(replay_whole(recording, &last_saved, &why)) << why;
    if (access(save.c_str(), F_OK) == 0) {
        EXPECT_EQ(last_saved, saved_digest(save)) << "the quit's save ends the recording";
        EXPECT_GE(game_state()->turn, KILL_TURN + MORE_TURNS - 100);
    } else {
        EXPECT_LE(game_state()->hp, 0) << "only a death removes the save";
    }
    EXPECT_EQ(system((std::string("rm -rf '") + home + "'").c_str()), 0);
}

} // namespace
