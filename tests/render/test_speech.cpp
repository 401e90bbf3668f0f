// Speech through the real client library (speech-dispatcher's, loaded as the game loads it)
// against the tests' own stand-in for the speech service on a private socket, which records
// what it is asked to say: a short game played by keys through the frame, said in order, each
// with its priority; nothing while speech is off.
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "device_fixtures.h"
#include "fixtures.h"
#include "game/message_log.h"
#include "gl_harness.h"
#include "play/look.h"
#include "ui/settings.h"
#include "ui/shell.h"
#include "ui/speech.h"

namespace {

struct heard {
    std::string priority, text;
};

// Member order matters: socket_path and record are built from dir, so dir must be declared before
// them. It also outlives the destructor's body, so the child is ended and reaped before the folder
// object goes.
struct stand_in {
    scratch_dir dir;
    pid_t pid = -1;
    std::string socket_path = dir.file("speech"), record = dir.file("said");

    bool start() {
        pid = fork();
        if (pid == 0) {
            execl("./speech_stand_in", "speech_stand_in", socket_path.c_str(), record.c_str(),
                  (char *)nullptr);
            // Reached only when execl fails. _exit keeps the forked copy from running on into the
            // tests or their exit handlers; the parent then finds no socket and times out.
            _exit(127);
        }
        struct stat st;
        for (int tries = 0; tries < 500; tries++) {
            if (stat(socket_path.c_str(), &st) == 0) return true;
            usleep(10000);
        }
        return false;
    }
    ~stand_in() {
        // pid stays -1 if start() was never called or fork failed, and kill(-1) would signal every
        // process it may reach.
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    // Reads the whole record afresh on each call, splitting each line at its first tab: "text",
    // tab, "Speech on." becomes priority "text" and text "Speech on.". A line without a tab
    // becomes all priority with empty text.
    std::vector<heard> said() const {
        std::vector<heard> lines;
        std::ifstream in(record);
        std::string line;
        while (std::getline(in, line)) {
            const size_t tab = line.find('\t');
            lines.push_back(
                {line.substr(0, tab), tab == std::string::npos ? "" : line.substr(tab + 1)});
        }
        return lines;
    }
    // Waits up to ten seconds for `count` messages.
    std::vector<heard> wait_for(size_t count) const {
        // Returns early with count messages or more, and with fewer once the time is up, so
        // callers must still compare the size.
        std::vector<heard> lines = said();
        for (int tries = 0; tries < 1000 && lines.size() < count; tries++) {
            usleep(10000);
            lines = said();
        }
        return lines;
    }
};

// The time handed to each frame, moved on 50 per key: the first press runs at 1050, the next at
// 1100.
uint32_t now = 1000;
void press(SDL_Keycode key) {
    SDL_Event event = key_press(key);
    now += 50;
    harness_begin_frame();
    run_frame_at(now, &event);
}

std::string shown(const std::vector<heard> &lines) {
    std::string all;
    for (const heard &h : lines)
        all += "  " + h.priority + ": " + h.text + "\n";
    return all;
}

} // namespace

TEST(Speech, AShortGameIsSaidInOrderAndNothingWhileSpeechIsOff) {
    ASSERT_TRUE(harness_start());
    scratch_dir home;
    setenv("XDG_DATA_HOME", home.path, 1); // F3 remembers speech in a settings file of its own
    stand_in server;
    ASSERT_TRUE(server.start()) << "the stand-in did not listen";
    // Must be set before speech is turned on, since the client library takes the service's address
    // from the environment when it connects.
    setenv("SPEECHD_ADDRESS", ("unix_socket:" + server.socket_path).c_str(), 1);

    load_fixture({
        "######",
        "#@b..#",
        "#....#",
        "######",
    });
    for (int i = 0; i < MAP_WIDTH * MAP_HEIGHT; i++)
        current_level()->cells[i].flags |= CELL_SEEN;
    clear_message_log();
    ui_mode = UI_PLAY;
    srand(5);
    speech_setting = false;
    start_speech(-1, false);
    ASSERT_FALSE(speech_on());

    press(SDLK_l); // a blow at the boar, logged
    press(SDLK_PERIOD);
    // Without a logged message, the silence checked below would prove nothing.
    ASSERT_GT(message_history_count(), 0);
    usleep(200000);
    EXPECT_TRUE(server.said().empty()) << "said while off:\n" << shown(server.said());

    std::vector<heard> expected;
    // Expects the messages the key adds to the log, then those in also. The expected list grows
    // over the whole test, so the wait is for the running total. A failed ASSERT leaves only this
    // lambda, and the test goes on to the next key.
    auto expect_after = [&](SDL_Keycode key, std::vector<heard> also) {
        const int before = message_history_count();
        press(key);
        for (int k = before; k < message_history_count(); k++)
            expected.push_back({"message", message_history(k)});
        for (const heard &h : also)
            expected.push_back(h);
        const std::vector<heard> got = server.wait_for(expected.size());
        ASSERT_EQ(got.size(), expected.size()) << "after key " << key << ":\n" << shown(got);
    };
    expect_after(SDLK_F3, {
                              {"text", "Speech on."}
    });
    EXPECT_TRUE(speech_on());
    expect_after(SDLK_l, {});
    // "Speech on." is already one entry, so the blow must have added at least a second.
    ASSERT_GT(expected.size(), 1u) << "the blow logged nothing";
    char line[LOOK_LINE_SIZE];
    look_line(1, 1, line, sizeof line);
    expect_after(SDLK_x, {
                             {"text", line}
    });
    // While looking, the same key that struck the boar moves to its square, column 2 of row 1.
    look_line(2, 1, line, sizeof line);
    expect_after(SDLK_l, {
                             {"text", line}
    });
    expect_after(SDLK_ESCAPE, {});
    expect_after(SDLK_i, {
                             {"text", "Use Item. 1) Dagger"}
    }); // the box's title, then its rows
    expect_after(SDLK_ESCAPE, {});
    char status[512];
    status_line(status, sizeof status);
    expect_after(SDLK_F4, {
                              {"text", status}
    });
    expect_after(SDLK_F3, {
                              {"cancel", ""           },
                              {"text",   "Speech off."}
    });
    EXPECT_FALSE(speech_on());

    std::vector<heard> got = server.said();
    ASSERT_EQ(got.size(), expected.size()) << shown(got);
    // The steps above compared only counts; here order, priority and text are checked.
    for (size_t k = 0; k < got.size(); k++) {
        EXPECT_EQ(got[k].priority, expected[k].priority) << k << ": " << got[k].text;
        // For the inventory only the beginning is compared, as further rows may follow the dagger.
        if (expected[k].text.rfind("Use Item.", 0) == 0)
            EXPECT_EQ(got[k].text.rfind(expected[k].text, 0), 0u) << got[k].text;
        else
            EXPECT_EQ(got[k].text, expected[k].text) << k;
    }
    EXPECT_NE(status, std::string("")) << status;
    printf("heard %zu messages, the last log line \"%s\", the status \"%s\"\n", got.size(),
           message_history(message_history_count() - 1), status);

    // Off again: the game goes on and nothing more is said.
    press(SDLK_PERIOD);
    press(SDLK_l);
    // Silence has no event to wait for, so a stray message gets 300 ms to arrive.
    usleep(300000);
    EXPECT_EQ(server.said().size(), got.size()) << shown(server.said());
    EXPECT_NE(read_file(std::string(home.path) + "/ash-moors/settings").find("speech=0"),
              std::string::npos);
}
