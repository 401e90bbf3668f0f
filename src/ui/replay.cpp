/*
 * Loads a recording, validates it and plays it back through the game's own command functions.
 * load_replay reads the file and passes the bytes to take_replay, which checks every entry before
 * anything is played. restart_replay must then set the game to its start before step_replay
 * applies entries one by one, comparing digests of the game at saves, resumes and the end. The
 * game, its log and ui_mode are the program's global ones, so two replays can't be stepped side by
 * side.
 */
#include "ui/replay.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/atomic_file.h"
#include "game/game_state.h"
#include "game/message_log.h"
#include "game/save.h"
#include "game/turns.h"
#include "ui/screens.h"
#include "world/level_gen.h"

// The pointer is cleared so that freeing the same replay twice does no harm.
void free_replay(struct replay *r) {
    free(r->data);
    r->data = nullptr;
}

// Owns `data` from the call on, even on failure: a refusal frees it, so the caller must not. Only
// r->why is meant to be read after a 0.
int take_replay(unsigned char *data, size_t size, struct replay *r) {
    memset(r, 0, sizeof *r);
    r->data = data;
    r->size = size;
    if (!read_recording_header(data, size, &r->header, &r->entries, r->why)) {
        free_replay(r);
        return 0;
    }
    // The checks form a chain that starts from the header's, so entries have to be read in order,
    // each with the value the previous one left.
    uint32_t check = r->header.check;
    for (size_t k = 0; k < r->entries; k++) {
        struct recording_entry e;
        if (!read_recording_entry(data, k, &check, &e, r->why)) {
            free_replay(r);
            return 0;
        }
        // In a file of 10 entries with the end at entry 7, k + 1 is 8 and the message counts 10 -
        // 7 - 1 = 2 entries after it.
        if (e.type == ENTRY_END && k + 1 != r->entries) {
            snprintf(r->why, sizeof r->why, "entry %zu ends the game, but %zu entries follow it", k,
                     r->entries - k - 1);
            free_replay(r);
            return 0;
        }
    }
    return 1;
}

int load_replay(const char *path, struct replay *r) {
    memset(r, 0, sizeof *r);
    char why[FILE_PROBLEM_SIZE];
    const int fd = open_for_reading(path, why);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        snprintf(r->why, sizeof r->why, "%.400s", why);
        if (fd >= 0) close(fd);
        return 0;
    }
    // Tested before the allocation, so the file's size can't ask for unlimited memory.
    if (st.st_size > RECORDING_SIZE_LIMIT) {
        close(fd);
        snprintf(r->why, sizeof r->why, "it is larger than any recording (%lld bytes)",
                 (long long)st.st_size);
        return 0;
    }
    // The extra byte keeps an empty file from calling malloc(0), which may return null and would
    // look like a failed allocation. The header check then judges the empty data.
    unsigned char *data = (unsigned char *)malloc((size_t)st.st_size + 1);
    size_t got = 0;
    // read may give fewer bytes than asked, so it is repeated until the size is reached. An
    // interrupted call is tried again; end of file or another error stops the loop, and the size
    // test below refuses the result.
    while (data && got < (size_t)st.st_size) {
        const ssize_t n = read(fd, data + got, (size_t)st.st_size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += (size_t)n;
    }
    close(fd);
    if (!data || got != (size_t)st.st_size) {
        free(data);
        snprintf(r->why, sizeof r->why, "it could not be read whole: %s", strerror(errno));
        return 0;
    }
    return take_replay(data, got, r);
}

void restart_replay(struct replay *r) {
    for (int k = 0; k < MESSAGE_SLOTS; k++)
        expire_messages(UINT32_MAX);
    set_message_time(0);
    srand(r->header.seed);
    quit_requested = 0;
    new_game();
    // Events raised while the new game was built are dropped, or the first step would report them
    // as its own.
    take_game_events();
    r->next = 0;
    r->check = r->header.check;
    r->time = 0;
    r->ended = false;
    r->won = 0;
}

// Peeks at the raw bytes without advancing anything. Only commands carry a waiting time, stored
// lowest byte first at offset 8: bytes 2C 01 00 00 are 300 ms, so after an entry at 1000 the
// command is due at 1300. Other entries are due at once.
uint32_t next_entry_time(const struct replay *r) {
    if (r->next >= r->entries) return r->time;
    const unsigned char *at = r->data + RECORDING_HEADER_SIZE + r->next * RECORDING_ENTRY_SIZE;
    if (at[0] != ENTRY_COMMAND) return r->time;
    const uint32_t gap =
        (uint32_t)at[8] | (uint32_t)at[9] << 8 | (uint32_t)at[10] << 16 | (uint32_t)at[11] << 24;
    return r->time + gap;
}

// r->next has not moved on yet, so the message names the entry that failed.
static int refuse_at(struct replay *r, const char *what) {
    snprintf(r->why, sizeof r->why, "entry %zu: %s", r->next, what);
    return -1;
}

static void apply_recorded_command(const struct recording_entry *e) {
    switch (e->target) {
    case TO_BOXES:
        apply_box_command(&e->command);
        break;
    case TO_PLAY:
        apply_command(&e->command);
        break;
    case OPEN_HELP:
        open_help();
        break;
    case CLOSE_HELP:
        close_help();
        break;
    }
    quit_requested = 0; // a replay goes on past the game's quit
}

// next, check and time advance only when the entry succeeds; after a -1 they still describe the
// entry before it, though the game itself may already have changed.
int step_replay(struct replay *r, uint32_t *events) {
    *events = 0;
    if (r->next >= r->entries) return 0;
    struct recording_entry e;
    uint32_t check = r->check;
    if (!read_recording_entry(r->data, r->next, &check, &e, r->why)) return -1;
    const uint32_t now = next_entry_time(r);
    // Taken before the switch changes anything, and left at 0 for the two entry types that never
    // compare it.
    const uint32_t digest =
        e.type == ENTRY_COMMAND || e.type == ENTRY_NEW_GAME ? 0 : game_digest(game_state());
    switch (e.type) {
    case ENTRY_COMMAND:
        expire_messages(now); // the frame's own update, as the game had it before the command
        settle_boxes();
        set_message_time(now);
        apply_recorded_command(&e);
        break;
    case ENTRY_SAVED:
        if (digest != e.digest) return refuse_at(r, "the replayed game is not the one saved here");
        break;
    case ENTRY_RESUMED:
        if (digest != e.digest)
            return refuse_at(r, "the game resumed here is not the one the replay reached");
        if (!mode_is_kept(e.mode) || e.mode == UI_QUIT_CONFIRM)
            return refuse_at(r, "it resumes in a mode no game is saved in");
        ui_mode = e.mode;
        // Random numbers continue from the seed stored in this entry, not from where the replayed
        // sequence stood.
        srand(e.value);
        set_message_time(now);
        if (game_state()->player_name[0])
            log_message("Welcome back, %s.", game_state()->player_name);
        else
            log_message("Welcome back.");
        break;
    // Applies nothing: it only confirms that the replay has reached the name entry.
    case ENTRY_NEW_GAME:
        if (ui_mode != UI_NAME_ENTRY) return refuse_at(r, "no new game began here");
        break;
    case ENTRY_END: {
        // A victory is recognised by the mode on screen, a death by the hero's hit points.
        const bool over = e.won ? ui_mode == UI_VICTORY : game_state()->hp <= 0;
        if (!over || digest != e.digest)
            return refuse_at(r, "the game recorded ends here, but the replayed one does not");
        r->ended = true;
        r->won = e.won;
        break;
    }
    }
    *events = take_game_events();
    r->check = check;
    r->time = now;
    r->next++;
    return 1;
}

int check_replay(const char *path) {
    static struct replay r;
    if (!load_replay(path, &r)) {
        fprintf(stderr, "ash-moors: the recording %s is refused: %s\n", path, r.why);
        return 1;
    }
    restart_replay(&r);
    uint32_t events;
    int step;
    // Recorded times are passed to the game but not waited for, so this runs as fast as the
    // entries can be applied.
    while ((step = step_replay(&r, &events)) > 0) {}
    if (step < 0) {
        fprintf(stderr, "ash-moors: the recording %s is refused: %s\n", path, r.why);
        free_replay(&r);
        return 1;
    }
    const struct game *g = game_state();
    // A recording without an end entry is reported as unfinished and still returns 0.
    const char *outcome = r.ended ? (r.won ? "victory" : "death") : "unfinished";
    printf("%s: %s, level %d, turn %u, %d slain, %zu entries; record %08x\n", outcome,
           g->player_name[0] ? g->player_name : "a nameless hero", g->current_level + 1, g->turn,
           g->creatures_slain, r.entries, game_digest(g));
    free_replay(&r);
    return 0;
}
