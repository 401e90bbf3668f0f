#include "play/replay.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/whole_file.h"
#include "game/game_state.h"
#include "game/message_log.h"
#include "game/save.h"
#include "play/dispatch.h"
#include "play/modes.h"
#include "world/level_gen.h"

void free_replay(struct replay *r) {
    free(r->data);
    r->data = nullptr;
}

int take_replay(unsigned char *data, size_t size, struct replay *r) {
    memset(r, 0, sizeof *r);
    r->data = data;
    r->size = size;
    if (!read_recording_header(data, size, &r->header, &r->entries, r->why)) {
        free_replay(r);
        return 0;
    }
    uint32_t check = r->header.check;
    for (size_t k = 0; k < r->entries; k++) {
        struct recording_entry e;
        if (!read_recording_entry(data, k, &check, &e, r->why)) {
            free_replay(r);
            return 0;
        }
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
    size_t size = 0;
    unsigned char *data = read_whole_file(path, RECORDING_SIZE_LIMIT, &size, r->why, sizeof r->why);
    return data ? take_replay(data, size, r) : 0;
}

void restart_replay(struct replay *r) {
    for (int k = 0; k < MESSAGE_SLOTS; k++)
        expire_messages(UINT32_MAX);
    set_message_time(0);
    srand(r->header.seed);
    quit_requested = 0;
    new_game();
    take_game_events();
    r->next = 0;
    r->check = r->header.check;
    r->time = 0;
    r->ended = false;
    r->won = 0;
    r->digest_known = false;
}

// The next entry, read through the format's decoder; false past the end or where it is refused.
static bool next_entry(const struct replay *r, struct recording_entry *e) {
    if (r->next >= r->entries) return false;
    uint32_t check = r->check;
    char why[RECORDING_PROBLEM_SIZE];
    return read_recording_entry(r->data, r->next, &check, e, why) == 1;
}

uint32_t next_entry_time(const struct replay *r) {
    struct recording_entry e;
    if (!next_entry(r, &e) || e.type != ENTRY_COMMAND) return r->time;
    return r->time + e.value;
}

bool next_entry_is_command(const struct replay *r) {
    struct recording_entry e;
    return next_entry(r, &e) && e.type == ENTRY_COMMAND;
}

// The digest of the game as it stands: worked out again only after a command or a new game
// changed the record, so that a run of saves and resumes costs no more than their count.
static uint32_t replayed_digest(struct replay *r) {
    if (!r->digest_known) r->digest = game_digest(game_state());
    r->digest_known = true;
    return r->digest;
}

static int refuse_at(struct replay *r, const char *what) {
    snprintf(r->why, sizeof r->why, "entry %zu: %s", r->next, what);
    return -1;
}

int step_replay(struct replay *r, uint32_t *events) {
    *events = 0;
    if (r->next >= r->entries) return 0;
    struct recording_entry e;
    uint32_t check = r->check;
    if (!read_recording_entry(r->data, r->next, &check, &e, r->why)) return -1;
    const uint32_t now = next_entry_time(r);
    const uint32_t digest =
        e.type == ENTRY_COMMAND || e.type == ENTRY_NEW_GAME ? 0 : replayed_digest(r);
    switch (e.type) {
    case ENTRY_COMMAND:
        update_play(now); // the frame's own update, as the game had it before the command
        apply_recorded_command(e.target, &e.command, now);
        quit_requested = 0; // a replay goes on past the game's quit
        r->digest_known = false;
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
        srand(e.value);
        set_message_time(now);
        log_welcome_back();
        break;
    case ENTRY_NEW_GAME:
        if (ui_mode != UI_NAME_ENTRY) return refuse_at(r, "no new game began here");
        r->digest_known = false;
        break;
    case ENTRY_END: {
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
    while ((step = step_replay(&r, &events)) > 0) {}
    if (step < 0) {
        fprintf(stderr, "ash-moors: the recording %s is refused: %s\n", path, r.why);
        free_replay(&r);
        return 1;
    }
    const struct game *g = game_state();
    const char *outcome = r.ended ? (r.won ? "victory" : "death") : "unfinished";
    printf("%s: %s, level %d, turn %u, %d slain, %zu entries; record %08x\n", outcome,
           g->player_name[0] ? g->player_name : "a nameless hero", g->current_level + 1, g->turn,
           g->creatures_slain, r.entries, game_digest(g));
    free_replay(&r);
    return 0;
}
