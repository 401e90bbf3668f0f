// The recordings in the player's folder: the finished ones pruned to the newest hundred, a
// recording that holds no save of the game resumed kept aside whole, nothing written after a
// write that failed; and what a replay refuses: entries after the game's end, a resume into a
// mode no game is saved in.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

#include "fixtures.h"
#include "game/recording.h"
#include "play/replay.h"
#include "session/recorder.h"
#include "world/level_gen.h"

namespace {

std::set<std::string> names_in(const std::string &folder) {
    std::set<std::string> names;
    if (DIR *dir = opendir(folder.c_str())) {
        while (const struct dirent *d = readdir(dir))
            if (strcmp(d->d_name, ".") != 0 && strcmp(d->d_name, "..") != 0)
                names.insert(d->d_name);
        closedir(dir);
    }
    return names;
}

// The names only one of the two sets holds, each led by the set's sign.
std::string differences(const std::set<std::string> &got, const std::set<std::string> &wanted) {
    std::string out;
    for (const std::string &name : got)
        if (!wanted.count(name)) out += " +" + name;
    for (const std::string &name : wanted)
        if (!got.count(name)) out += " -" + name;
    return out;
}

void put(const std::string &path, const std::string &bytes) {
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

off_t size_of(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// A player's folder with its trailing slash, in a private temporary folder.
struct player_folder {
    scratch_dir dir;
    std::string path = std::string(dir.path) + "/";
    std::string recordings = path + "recordings/";
};

// A new game recorded from `seed` in the folder.
void begin_game(const player_folder &p, uint32_t seed) {
    char why[512] = "";
    ASSERT_TRUE(begin_recording(p.path.c_str(), seed, false, why, sizeof why)) << why;
    new_game();
    take_game_events();
}

// A recording as its writer lays it out: the header of `seed`, then `entries` chained to it.
std::vector<unsigned char> forged(uint32_t seed,
                                  const std::vector<struct recording_entry> &entries) {
    std::vector<unsigned char> bytes(RECORDING_HEADER_SIZE + entries.size() * RECORDING_ENTRY_SIZE);
    struct recording_header h;
    describe_recording_start(seed, &h);
    uint32_t check = encode_recording_header(&h, bytes.data());
    for (size_t k = 0; k < entries.size(); k++)
        check = encode_recording_entry(&entries[k], check,
                                       &bytes[RECORDING_HEADER_SIZE + k * RECORDING_ENTRY_SIZE]);
    return bytes;
}

struct recording_entry entry(int32_t type, int32_t mode = 0, uint32_t digest = 0) {
    struct recording_entry e = {};
    e.type = type;
    e.mode = mode;
    e.digest = digest;
    if (type == ENTRY_COMMAND) {
        e.target = TO_PLAY;
        e.command.kind = COMMAND_WAIT;
    }
    return e;
}

} // namespace

// Only names that begin with a date and end in .rec are finished games: the newest hundred of
// them stay, with every other file beside them.
TEST(Recordings, TheNewestHundredFinishedOnesAreKept) {
    player_folder p;
    begin_game(p, 7);
    std::set<std::string> planted;
    for (int k = 0; k < KEPT_RECORDINGS + 1; k++) {
        char name[64];
        snprintf(name, sizeof name, "20000101-000%03d-old.rec", k);
        planted.insert(name);
    }
    const std::set<std::string> others = {
        "abandoned-19990101-000000.rec", // set aside, not finished
        "unmatched-19990101-000000.rec",
        "19990101-000000-notes.txt", // a date, but no recording
        "Z.rec",
        ".rec",
    };
    for (const std::string &name : planted)
        put(p.recordings + name, "planted");
    for (const std::string &name : others)
        put(p.recordings + name, "other");

    char stem[RECORDING_STEM_SIZE], why[512] = "";
    finish_recording(0, stem, why, sizeof why);
    ASSERT_TRUE(stem[0]) << why;
    stop_recording();

    // 101 planted and the new one: the two oldest go.
    std::set<std::string> expected = others;
    for (const std::string &name : planted)
        if (name != "20000101-000000-old.rec" && name != "20000101-000001-old.rec")
            expected.insert(name);
    expected.insert(std::string(stem) + ".rec");
    expected.insert("current.rec");
    EXPECT_EQ(differences(names_in(p.recordings), expected), "");

    // Under the limit nothing goes.
    for (const std::string &name : expected)
        if (name.rfind("20000101", 0) == 0) {
            remove((p.recordings + name).c_str());
            break;
        }
    const std::set<std::string> before = names_in(p.recordings);
    begin_game(p, 8);
    finish_recording(1, stem, why, sizeof why);
    stop_recording();
    std::set<std::string> after = names_in(p.recordings);
    after.erase(std::string(stem) + ".rec");
    EXPECT_EQ(differences(after, before), "") << "100 finished ones with the new: none removed";
}

// A recording that holds no save of the game loaded is kept aside as it was, byte for byte; one
// that does is cut after that save and goes on with the resume.
TEST(Recordings, AnUnmatchedRecordingIsKeptAsideWhole) {
    player_folder p;
    begin_game(p, 11);
    record_saved();
    stop_recording();
    const std::string current = p.recordings + "current.rec";
    const std::string recorded = read_file(current);
    ASSERT_EQ(recorded.size(), (size_t)(RECORDING_HEADER_SIZE + RECORDING_ENTRY_SIZE));

    // Another game than the one saved: not recorded, and the recording kept aside whole.
    game_state()->turn += 1;
    char why[512] = "";
    EXPECT_FALSE(resume_recording(p.path.c_str(), 5, why, sizeof why));
    EXPECT_NE(strstr(why, "holds no save of this game"), nullptr) << why;
    std::set<std::string> names = names_in(p.recordings);
    ASSERT_EQ(names.size(), 1u);
    const std::string kept = *names.begin();
    EXPECT_EQ(kept.rfind("unmatched-", 0), 0u) << kept;
    EXPECT_EQ(read_file(p.recordings + kept), recorded);

    // The saved game itself: resumed, cut after its save, the resume noted after it.
    game_state()->turn -= 1;
    put(current, recorded + "a cut entry");
    ASSERT_TRUE(resume_recording(p.path.c_str(), 5, why, sizeof why)) << why;
    stop_recording();
    EXPECT_EQ(size_of(current), (off_t)(RECORDING_HEADER_SIZE + 2 * RECORDING_ENTRY_SIZE));
    EXPECT_EQ(read_file(current).compare(0, recorded.size(), recorded), 0);
    EXPECT_EQ(read_file(p.recordings + kept), recorded);
}

// A write that fails (here the file size limit, half-way through an entry) ends the recording:
// the save's entry is not appended after the broken one.
TEST(Recordings, NothingIsWrittenAfterAFailedWrite) {
    player_folder p;
    begin_game(p, 12);
    record_saved();
    const std::string current = p.recordings + "current.rec";
    const off_t whole = RECORDING_HEADER_SIZE + RECORDING_ENTRY_SIZE;
    ASSERT_EQ(size_of(current), whole);

    struct rlimit old_limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = old_limit;
    limit.rlim_cur = (rlim_t)whole + RECORDING_ENTRY_SIZE / 2;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const struct command wait = {COMMAND_WAIT, 0, 0, 0, 0};
    record_command(TO_PLAY, &wait);
    setrlimit(RLIMIT_FSIZE, &old_limit);
    signal(SIGXFSZ, old_handler);

    record_saved();
    record_command(TO_PLAY, &wait);
    stop_recording();
    EXPECT_EQ(size_of(current), whole + RECORDING_ENTRY_SIZE / 2)
        << "written after the failed write";
}

// The end is the last entry; a resume goes on only in a mode a game is saved in, and never
// into the quit question (saved as play).
TEST(Recordings, AReplayRefusesEntriesAfterTheEndAndAResumeIntoTheQuitQuestion) {
    const uint32_t seed = 3;
    srand(seed);
    new_game();
    const uint32_t digest = game_digest(game_state());
    const struct {
        const char *what;
        std::vector<struct recording_entry> entries;
        bool loads;      // take_replay accepts it
        int first_step;  // step_replay's answer to its first entry
        const char *why; // the reason, when refused
    } cases[] = {
        {"the end alone",                   {entry(ENTRY_END)},                            true, -1, "ends here, but the replayed one does not"},
        {"a command after the end",
         {entry(ENTRY_END), entry(ENTRY_COMMAND)},
         false,                                                                                  0,
         "entry 0 ends the game, but 1 entries follow it"                                                                                      },
        {"a save after the end",
         {entry(ENTRY_SAVED, 0, digest), entry(ENTRY_END), entry(ENTRY_SAVED, 0, digest)},
         false,                                                                                  0,
         "entry 1 ends the game, but 1 entries follow it"                                                                                      },
        {"a resume into play",              {entry(ENTRY_RESUMED, UI_PLAY, digest)},       true, 1,  ""                                        },
        {"a resume into the inventory",     {entry(ENTRY_RESUMED, UI_INVENTORY, digest)},  true, 1,  ""                                        },
        {"a resume into the quit question",
         {entry(ENTRY_RESUMED, UI_QUIT_CONFIRM, digest)},
         true,                                                                                   -1,
         "entry 0: it resumes in a mode no game is saved in"                                                                                   },
        {"a resume into the name entry",
         {entry(ENTRY_RESUMED, UI_NAME_ENTRY, digest)},
         true,                                                                                   -1,
         "entry 0: it resumes in a mode no game is saved in"                                                                                   },
        {"a resume into the help",
         {entry(ENTRY_RESUMED, UI_HELP, digest)},
         true,                                                                                   -1,
         "entry 0: it resumes in a mode no game is saved in"                                                                                   },
        {"a resume of another game",
         {entry(ENTRY_RESUMED, UI_PLAY, digest + 1)},
         true,                                                                                   -1,
         "not the one the replay reached"                                                                                                      },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<unsigned char> bytes = forged(seed, c.entries);
        unsigned char *data = (unsigned char *)malloc(bytes.size());
        memcpy(data, bytes.data(), bytes.size());
        static struct replay r;
        ASSERT_EQ(take_replay(data, bytes.size(), &r), c.loads ? 1 : 0) << r.why;
        if (!c.loads) {
            EXPECT_NE(strstr(r.why, c.why), nullptr) << r.why;
            continue;
        }
        restart_replay(&r);
        uint32_t events;
        EXPECT_EQ(step_replay(&r, &events), c.first_step);
        if (c.first_step < 0) { EXPECT_NE(strstr(r.why, c.why), nullptr) << r.why; }
        if (c.first_step > 0) { EXPECT_EQ(ui_mode, c.entries[0].mode); }
        free_replay(&r);
    }
    ui_mode = UI_PLAY;
}
