#include "session/recorder.h"

#include <SDL2/SDL_timer.h>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "core/atomic_file.h"
#include "game/command.h"
#include "game/daily.h"
#include "game/game_state.h"
#include "game/recording.h"
#include "game/story.h"
#include "play/dispatch.h"
#include "session/save_writer.h"

static_assert(sizeof(game_end::hero) == sizeof(game::player_name), "a game end holds the name");

static const char recordings_dir[] = "recordings";
static const char stories_dir[] = "morgue";
static const char current_name[] = "current.rec";

static int record_fd = -1;         // recordings/current.rec, open for appending
static uint32_t record_check;      // the check of its last entry (or of the header)
static uint32_t record_entries;    // its entries
static uint32_t record_game_start; // the entry the game now played begins at
static uint32_t record_tick;       // SDL's tick at the entry before
static uint32_t record_seed;       // the seed in its header
static char folder_path[PATH_MAX]; // the player's folder, with its trailing slash

// While a save is on its way, its writer owns the file and the fields above: the commands given
// meanwhile wait here, in order, and are written after the save's own entry once it is done; so
// does the work that must come between them (a game's end, a new game), each a job.
struct held_item {
    struct recording_entry entry;
    void (*job)(void); // or null for the entry
};
static struct held_item held[HELD_ENTRY_LIMIT];
static int held_count;
static bool holding;
static bool open_at_hold;  // the file was open when the writer took it
static bool new_game_held; // a new game's entry waits among them

// Reads errno, so a caller must reach it before another call can change that, or set errno itself.
static void say_why(char *why, size_t size, const char *what, const char *path) {
    snprintf(why, size, "%s %s: %s", what, path, strerror(errno));
}

static bool path_in(char *out, const char *dir, const char *name) {
    // `out` must have room for PATH_MAX bytes. A path that would be cut is reported as false,
    // since it could name another file.
    const int n = snprintf(out, PATH_MAX, "%s%s/%s", folder_path, dir, name);
    return n > 0 && n < PATH_MAX;
}

// The folder `dir` in the player's folder, made when missing; a link or a file there is refused.
static bool have_dir(const char *dir, char *why, size_t size) {
    char path[PATH_MAX];
    snprintf(path, sizeof path, "%s%s", folder_path, dir);
    // Trying mkdir first leaves no gap between a test and the making. Only when the name exists is
    // it looked at, with lstat, which reports a link as a link.
    if (mkdir(path, 0755) == 0) return true;
    struct stat st;
    if (errno == EEXIST && lstat(path, &st) == 0 && S_ISDIR(st.st_mode)) return true;
    // Otherwise the reason would read that the file exists, which does not tell the player that it
    // is no folder.
    if (errno == EEXIST) errno = ENOTDIR;
    say_why(why, size, "cannot have the folder", path);
    return false;
}

// A time as a name's stamp ("20240131-235959") or a story's date ("2024-01-31 23:59").
static void time_text_of(time_t when, const char *format, char *out, size_t size) {
    struct tm local;
    if (!localtime_r(&when, &local) || strftime(out, size, format, &local) == 0)
        snprintf(out, size, "unknown");
}

static void time_text(const char *format, char *out, size_t size) {
    time_text_of(time(nullptr), format, out, size);
}

// Opens a regular file without following a link or waiting on a FIFO (core's open_regular).
static int open_recording(const char *path, int flags, char *why, size_t size) {
    char problem[FILE_PROBLEM_SIZE];
    struct stat st;
    const int fd = open_regular(path, flags, "cannot open", problem, &st);
    if (fd < 0) {
        const int saved = errno;
        snprintf(why, size, "%s", problem);
        errno = saved;
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Closes the recording; also from the save writer's thread, which must not wait for itself.
static void close_recording(void) {
    if (record_fd >= 0) close(record_fd);
    record_fd = -1;
}

void stop_recording(void) {
    wait_for_save_write(); // it may be appending the save's entry
    close_recording();
}

// Not in the header: only the tests' probes ask it.
bool recording_active(void) {
    return record_fd >= 0;
}

static void append_entry(const struct recording_entry *e) {
    if (record_fd < 0) return;
    unsigned char bytes[RECORDING_ENTRY_SIZE];
    const uint32_t check = encode_recording_entry(e, record_check, bytes);
    if (!write_all(record_fd, bytes, sizeof bytes)) {
        fprintf(stderr, "ash-moors: the game's recording stops here: %s\n", strerror(errno));
        close_recording(); // nothing after a failed write: not even the save's entry
        return;
    }
    record_check = check;
    record_entries++;
}

// Moves recordings/current.rec aside as recordings/<what>-<time>.rec, kept for a bug report.
static void keep_current_as(const char *what) {
    char from[PATH_MAX], to[PATH_MAX], stamp[32], name[96];
    time_text("%Y%m%d-%H%M%S", stamp, sizeof stamp);
    if (!path_in(from, recordings_dir, current_name)) return;
    // A name already taken gets a number: abandoned-20240131-235959.rec, then
    // abandoned-20240131-235959-2.rec, up to 99.
    for (int k = 1; k < 100; k++) {
        if (k == 1)
            snprintf(name, sizeof name, "%s-%s.rec", what, stamp);
        else
            snprintf(name, sizeof name, "%s-%s-%d.rec", what, stamp, k);
        if (!path_in(to, recordings_dir, name)) return;
        // ENOENT means there was no current.rec to keep, which is no failure. Only EEXIST is worth
        // another name.
        if (move_to_free_name(from, to) == 0 || errno == ENOENT) return;
        if (errno != EEXIST) break;
    }
    fprintf(stderr, "ash-moors: %s could not be kept aside: %s\n", from, strerror(errno));
}

static bool take_folder(const char *folder, char *why, size_t size) {
    // The old recording is closed before folder_path changes, so an open file and the folder
    // belong together.
    stop_recording();
    const int n = snprintf(folder_path, sizeof folder_path, "%s", folder);
    if (n < 0 || n >= (int)sizeof folder_path) {
        snprintf(why, size, "the player's folder's path is too long");
        return false;
    }
    return have_dir(recordings_dir, why, size);
}

bool begin_recording(const char *folder, uint32_t seed, bool set_aside, char *why, size_t size) {
    set_command_recorder(record_command); // every command given from now on
    wait_for_save_write();                // it may be appending the save's entry
    bool begun = false;
    char path[PATH_MAX];
    if (take_folder(folder, why, size) && path_in(path, recordings_dir, current_name)) {
        if (set_aside) keep_current_as("abandoned");
        struct recording_header h;
        describe_recording_start(seed, &h);
        unsigned char bytes[RECORDING_HEADER_SIZE];
        const uint32_t check = encode_recording_header(&h, bytes);
        record_fd = open_recording(path, O_RDWR | O_CREAT | O_TRUNC, why, size);
        if (record_fd >= 0 && !write_all(record_fd, bytes, sizeof bytes)) {
            say_why(why, size, "cannot write", path);
            stop_recording();
        }
        begun = record_fd >= 0;
        record_check = check;
        record_entries = 0;
        record_game_start = 0;
        record_seed = seed;
        record_tick = SDL_GetTicks();
    }
    srand(seed);
    return begun;
}

// Reads the whole of `fd` (at most RECORDING_SIZE_LIMIT bytes) into a new buffer.
static unsigned char *read_all(int fd, size_t *size) {
    struct stat st;
    if (fstat(fd, &st) != 0) return nullptr;
    if (st.st_size > RECORDING_SIZE_LIMIT) {
        errno = EFBIG;
        return nullptr;
    }
    // The extra byte keeps the request above zero: for an empty file malloc(0) may return null,
    // which would look like a failure.
    unsigned char *data = (unsigned char *)malloc((size_t)st.st_size + 1);
    if (!data) return nullptr;
    size_t got = 0;
    while (got < (size_t)st.st_size) {
        // pread leaves the file's offset alone. If the file ends early the loop stops, and the
        // caller gets the number of bytes really read.
        const ssize_t r = pread(fd, data + got, (size_t)st.st_size - got, (off_t)got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += (size_t)r;
    }
    *size = got;
    return data;
}

// Where the game just loaded was saved in the recording `data`: the last sound ENTRY_SAVED of
// its digest. Sets the entry's index and check and where that game began; false when none.
static bool find_save(const unsigned char *data, size_t entries, uint32_t check, uint32_t *at,
                      uint32_t *at_check, uint32_t *game_start) {
    const uint32_t digest = game_digest(game_state());
    uint32_t start = 0;
    bool found = false;
    char why[RECORDING_PROBLEM_SIZE];
    // The search goes on after a match because the same digest can be saved more than once, and
    // the last match keeps the most history. With matching saves at entries 1 and 4 and a new game
    // at 3, the result is entry 4 with the game's start at 3.
    for (size_t k = 0; k < entries; k++) {
        struct recording_entry e;
        if (!read_recording_entry(data, k, &check, &e, why)) break; // nothing after it holds
        if (e.type == ENTRY_NEW_GAME) start = (uint32_t)k;
        if (e.type == ENTRY_SAVED && e.digest == digest) {
            found = true;
            *at = (uint32_t)k;
            *at_check = check;
            *game_start = start;
        }
    }
    return found;
}

bool resume_recording(const char *folder, uint32_t seed, char *why, size_t size) {
    set_command_recorder(record_command);
    wait_for_save_write(); // it may be appending the save's entry
    bool resumed = false;
    char path[PATH_MAX];
    if (take_folder(folder, why, size) && path_in(path, recordings_dir, current_name)) {
        const int fd = open_recording(path, O_RDWR, why, size);
        size_t bytes = 0;
        unsigned char *data = fd >= 0 ? read_all(fd, &bytes) : nullptr;
        struct recording_header h;
        size_t entries = 0;
        uint32_t at = 0, at_check = 0, start = 0;
        char problem[RECORDING_PROBLEM_SIZE];
        if (fd >= 0 && !data) say_why(why, size, "cannot read", path);
        if (data) {
            // A cut entry at the end (a run killed while it wrote) is passed over.
            const size_t whole =
                bytes < RECORDING_HEADER_SIZE
                    ? bytes
                    : bytes - (bytes - RECORDING_HEADER_SIZE) % RECORDING_ENTRY_SIZE;
            if (!read_recording_header(data, whole, &h, &entries, problem))
                snprintf(why, size, "%s: %s", path, problem);
            else if (!find_save(data, entries, h.check, &at, &at_check, &start))
                snprintf(why, size, "%s holds no save of this game", path);
            else if (ftruncate(fd, (off_t)(RECORDING_HEADER_SIZE +
                                           (size_t)(at + 1) * RECORDING_ENTRY_SIZE)) != 0 ||
                     lseek(fd, 0, SEEK_END) < 0)
                say_why(why, size, "cannot cut", path);
            else
                resumed = true;
        }
        free(data);
        if (resumed) {
            record_fd = fd;
            record_check = at_check;
            record_entries = at + 1;
            record_game_start = start;
            record_seed = h.seed;
            record_tick = SDL_GetTicks();
            struct recording_entry e = {};
            e.type = ENTRY_RESUMED;
            e.mode = ui_mode;
            e.value = seed;
            e.digest = game_digest(game_state());
            append_entry(&e);
        } else {
            if (fd >= 0) close(fd);
            if (fd >= 0 || errno != ENOENT) keep_current_as("unmatched");
        }
    }
    srand(seed);
    return resumed && record_fd >= 0;
}

void hold_recording(void) {
    open_at_hold = record_fd >= 0;
    holding = true;
}

void release_recording(void) {
    holding = new_game_held = false;
    // A job may hold nothing (it starts no save), so the items stay as they are while it runs.
    for (int k = 0; k < held_count; k++) {
        if (held[k].job)
            held[k].job();
        else
            append_entry(&held[k].entry);
    }
    held_count = 0;
}

// As many as a writer held up for minutes would see; then the next one waits for it.
static void make_room(void) {
    if (holding && held_count == HELD_ENTRY_LIMIT) wait_for_save_write();
}

// Kept for the end of the write on its way, in order: an entry, or a job (with no entry).
static void hold(const struct recording_entry *e, void (*job)(void)) {
    if (e) held[held_count].entry = *e;
    held[held_count++].job = job;
}

void after_held_entries(void (*job)(void)) {
    make_room();
    if (!holding) {
        job();
        return;
    }
    hold(nullptr, job);
}

void record_command(int32_t target, const struct command *command) {
    make_room();
    if (!holding && record_fd < 0) return;
    const uint32_t now = SDL_GetTicks();
    struct recording_entry e = {};
    e.type = ENTRY_COMMAND;
    e.target = target;
    e.command = *command;
    e.value = now - record_tick;
    record_tick = now;
    if (holding)
        hold(&e, nullptr);
    else
        append_entry(&e);
}

void record_saved_as(uint32_t digest) {
    if (record_fd < 0) return;
    struct recording_entry e = {};
    e.type = ENTRY_SAVED;
    e.digest = digest;
    append_entry(&e);
    // append_entry may just have closed the file, hence the second test. The sync puts the entry
    // on the disk before the caller goes on.
    if (record_fd >= 0) fdatasync(record_fd);
}

void record_saved(void) {
    wait_for_save_write(); // never on its way here: the quit's save waited for it first
    record_saved_as(game_digest(game_state()));
}

bool recorded_game_seed(uint32_t *seed) {
    // While the writer holds the file, record_fd is its to close: the file as it took it.
    if (holding && new_game_held) return false; // a game after the first: no seed of its own
    if (!(holding ? open_at_hold : record_fd >= 0) || record_game_start != 0) return false;
    *seed = record_seed;
    return true;
}

static void append_new_game(void) {
    if (record_fd < 0) return;
    record_game_start = record_entries;
    struct recording_entry e = {};
    e.type = ENTRY_NEW_GAME;
    append_entry(&e);
}

void record_new_game(void) {
    new_game_held = holding;
    after_held_entries(append_new_game);
}

// Whether `name` is a finished game's recording: it begins with its date.
static bool finished_name(const char *name) {
    const size_t n = strlen(name);
    // current.rec and the abandoned and unmatched recordings begin with a letter, so they are
    // neither counted nor pruned.
    return n > 4 && name[0] >= '0' && name[0] <= '9' && strcmp(name + n - 4, ".rec") == 0;
}

// Removes the oldest finished recordings beyond KEPT_RECORDINGS; their names sort by date.
static void prune_recordings(void) {
    char dir_path[PATH_MAX + sizeof recordings_dir];
    snprintf(dir_path, sizeof dir_path, "%s%s", folder_path, recordings_dir);
    // Each pass reads the folder afresh and removes one file, so no list of names is held. With
    // 102 finished recordings two passes remove one each, and the third counts 100 and returns.
    for (;;) {
        DIR *dir = opendir(dir_path);
        if (!dir) return;
        int count = 0;
        char oldest[NAME_MAX + 1] = "";
        while (const struct dirent *d = readdir(dir)) {
            if (!finished_name(d->d_name)) continue;
            count++;
            if (!oldest[0] || strcmp(d->d_name, oldest) < 0)
                snprintf(oldest, sizeof oldest, "%s", d->d_name);
        }
        closedir(dir);
        char path[PATH_MAX];
        if (count <= KEPT_RECORDINGS || !path_in(path, recordings_dir, oldest)) return;
        // Going on after a failed removal would find the same oldest file again without end.
        if (unlink(path) != 0) return;
    }
}

// A name for the finished game's files that neither folder holds yet.
static bool choose_stem(const struct game_end *end, char *stem) {
    char stamp[32], hero[sizeof end->hero];
    time_text_of(end->when, "%Y%m%d-%H%M%S", stamp, sizeof stamp);
    snprintf(hero, sizeof hero, "%s", end->hero[0] ? end->hero : "nameless");
    for (int k = 1; k < 100; k++) {
        if (k == 1)
            snprintf(stem, RECORDING_STEM_SIZE, "%.15s-%.12s", stamp, hero);
        else
            snprintf(stem, RECORDING_STEM_SIZE, "%.15s-%.12s-%d", stamp, hero, k);
        char rec[PATH_MAX], story[PATH_MAX], name[RECORDING_STEM_SIZE + 8];
        snprintf(name, sizeof name, "%s.rec", stem);
        if (!path_in(rec, recordings_dir, name)) return false;
        snprintf(name, sizeof name, "%s.txt", stem);
        if (!path_in(story, stories_dir, name)) return false;
        struct stat st; // a link counts as taken, dangling or not
        if (lstat(rec, &st) != 0 && lstat(story, &st) != 0) return true;
    }
    return false;
}

void describe_game_end(int won, struct game_end *out) {
    const struct game *g = game_state();
    out->won = won;
    out->when = time(nullptr);
    out->digest = game_digest(g);
    snprintf(out->hero, sizeof out->hero, "%s", g->player_name);
    char date[32];
    time_text_of(out->when, "%Y-%m-%d %H:%M", date, sizeof date);
    uint32_t seed;
    char seed_text[64], day[DAILY_DATE_SIZE];
    const bool seeded = recorded_game_seed(&seed);
    if (seeded && daily_date(seed, day))
        snprintf(seed_text, sizeof seed_text, "%u, the daily game of %s", seed, day);
    else if (seeded)
        snprintf(seed_text, sizeof seed_text, "%u", seed);
    out->story_size =
        tell_story(g, won, date, out->story, sizeof out->story, seeded ? seed_text : nullptr);
}

void finish_recording(const struct game_end *end, char *stem, char *why, size_t size) {
    stem[0] = '\0';
    if (!folder_path[0]) {
        snprintf(why, size, "games are not kept in this run");
        return;
    }
    if (!have_dir(stories_dir, why, size)) return;
    if (!choose_stem(end, stem)) {
        snprintf(why, size, "no free name for the finished game's files");
        stem[0] = '\0';
        return;
    }
    char path[PATH_MAX], name[RECORDING_STEM_SIZE + 8], problem[FILE_PROBLEM_SIZE];
    bool kept = false;
    const size_t length = RECORDING_HEADER_SIZE + (size_t)record_entries * RECORDING_ENTRY_SIZE;
    unsigned char *data = (unsigned char *)malloc(length + RECORDING_ENTRY_SIZE);
    size_t got = 0;
    while (data && got < length) {
        const ssize_t r = pread(record_fd, data + got, length - got, (off_t)got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += (size_t)r;
    }
    snprintf(name, sizeof name, "%s.rec", stem);
    if (record_fd < 0) {
        snprintf(why, size, "the game was not recorded");
    } else if (data && got == length && path_in(path, recordings_dir, name)) {
        struct recording_entry e = {};
        e.type = ENTRY_END;
        e.won = end->won;
        e.value = record_game_start;
        e.digest = end->digest;
        encode_recording_entry(&e, record_check, data + length);
        kept = write_file_atomically(path, data, length + RECORDING_ENTRY_SIZE, problem);
        if (!kept) snprintf(why, size, "%s", problem);
    } else {
        snprintf(why, size, "the recording could not be read back");
    }
    free(data);
    snprintf(name, sizeof name, "%s.txt", stem);
    const bool told = path_in(path, stories_dir, name) &&
                      write_file_atomically(path, end->story, end->story_size, problem);
    if (!told) snprintf(why, size, "%s", problem);
    if (kept) prune_recordings();
    if (!kept && !told) stem[0] = '\0';
}

void finish_recording(int won, char *stem, char *why, size_t size) {
    wait_for_save_write();
    static struct game_end end;
    describe_game_end(won, &end);
    finish_recording(&end, stem, why, size);
}
