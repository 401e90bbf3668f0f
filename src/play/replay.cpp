/*
 * Plays a recording again through the live game state, checking it against the recorded digests,
 * and jumps to any entry indexed. take_replay checks the whole recording first, restart_replay
 * sets up the game from its seed, and step_replay applies one entry at a time. index_replay plays
 * it through once, leaving a mark for each entry and a snapshot at regular distances; seek_target
 * picks an entry from the marks, and seek_replay gets there from a snapshot. The game record,
 * message log, random state and ui_mode are shared globals, so playing a replay overwrites the
 * game in progress.
 */
#include "play/replay.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/system.h"
#include "core/whole_file.h"
#include "game/game_state.h"
#include "game/message_log.h"
#include "game/save.h"
#include "play/dispatch.h"
#include "play/modes.h"
#include "world/level_gen.h"

// The game before an entry: everything a replay's next entries read, and nothing of the viewer.
struct replay_snapshot {
    // The entry to be applied next, counted from 0.
    size_t next;
    // The running check over the entries before next; the decoder needs it to read on from there.
    uint32_t check, time;
    bool ended;
    int32_t won;
    int32_t mode, mode_under_help;
    uint32_t message_time;
    // Kept so that the commands after a jump draw the same random numbers as before.
    struct random_state random;
    struct {
        uint32_t expires_at;
        // Tells a slot without a line from a line with empty text.
        bool shown;
        char text[MESSAGE_LENGTH];
    } lines[MESSAGE_SLOTS];  // the log's lines on screen
    // Owned by the snapshot and freed in free_snapshots.
    unsigned char *contents; // the record and the history, as a save holds them
    size_t size;
};

static void free_snapshots(struct replay *r) {
    for (size_t k = 0; k < r->snapshot_count; k++)
        free(r->snapshots[k].contents);
    free(r->snapshots);
    free(r->marks);
    // The cleared pointers and counts make a second call harmless; index_replay starts with one.
    r->snapshots = nullptr;
    r->marks = nullptr;
    r->snapshot_count = r->indexed = 0;
}

void free_replay(struct replay *r) {
    free_snapshots(r);
    free(r->data);
    // The reason in r->why is left in place, so a caller can still report it after the replay is
    // freed.
    r->data = nullptr;
}

// Takes ownership of data, which is freed here on refusal. The check is carried from one entry to
// the next, so a bad entry is found before anything is played.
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
        // An end must be the last entry. With the end at entry 4 of 7, the message counts 7 - 4 -
        // 1 = 2 entries after it.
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
    // Leaves the replay empty if the file cannot be read, so free_replay can still be called on
    // it.
    memset(r, 0, sizeof *r);
    size_t size = 0;
    unsigned char *data = read_whole_file(path, RECORDING_SIZE_LIMIT, &size, r->why, sizeof r->why);
    return data ? take_replay(data, size, r) : 0;
}

void restart_replay(struct replay *r) {
    for (int k = 0; k < MESSAGE_SLOTS; k++)
        expire_messages(UINT32_MAX);
    set_message_time(0);
    // The seed must be set before new_game, so that whatever it draws follows the recording.
    srand(r->header.seed);
    quit_requested = 0;
    new_game();
    // Drops the new game's events, or the first step would report them as its own.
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
    // Works on copies of the check and the reason, so looking ahead changes nothing in the replay.
    uint32_t check = r->check;
    char why[RECORDING_PROBLEM_SIZE];
    return read_recording_entry(r->data, r->next, &check, e, why) == 1;
}

uint32_t next_entry_time(const struct replay *r) {
    struct recording_entry e;
    if (!next_entry(r, &e) || e.type != ENTRY_COMMAND) return r->time;
    // A command's value is the time since the entry before: at time 1200 a value of 16 gives 1216.
    // In a resume entry the same field holds a seed, so other entries keep the time as it is.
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

// Returns 1 when an entry was applied, 0 at the end and -1 on refusal, with the reason in r->why.
int step_replay(struct replay *r, uint32_t *events) {
    *events = 0;
    if (r->next >= r->entries) return 0;
    struct recording_entry e;
    uint32_t check = r->check;
    if (!read_recording_entry(r->data, r->next, &check, &e, r->why)) return -1;
    const uint32_t now = next_entry_time(r);
    // Commands and new games carry no digest to compare, so none is worked out for them.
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
        // The resumed session had a fresh seed; the commands after this entry draw from it.
        srand(e.value);
        set_message_time(now);
        log_welcome_back();
        break;
    case ENTRY_NEW_GAME:
        // This entry starts nothing: an earlier command must already have led to the name entry.
        if (ui_mode != UI_NAME_ENTRY) return refuse_at(r, "no new game began here");
        r->digest_known = false;
        break;
    case ENTRY_END: {
        // A win is judged by the victory box being up, a death by the hero's health.
        const bool over = e.won ? ui_mode == UI_VICTORY : game_state()->hp <= 0;
        if (!over || digest != e.digest)
            return refuse_at(r, "the game recorded ends here, but the replayed one does not");
        r->ended = true;
        r->won = e.won;
        break;
    }
    }
    *events = take_game_events();
    // The replay moves on only here, so a refusal leaves next, check and time at the refused
    // entry.
    r->check = check;
    r->time = now;
    r->next++;
    return 1;
}

// The contents are packed into a scratch buffer of the largest size, then kept at their own.
static bool take_snapshot(const struct replay *r, struct replay_snapshot *s) {
    static unsigned char *scratch;
    // Allocated at the first call and kept for later ones. On failure here the slot's contents are
    // still null from calloc, so the caller may free them.
    if (!scratch) scratch = (unsigned char *)malloc(save_contents_capacity());
    if (!scratch) return false;
    memset(s, 0, sizeof *s);
    s->size = pack_save_contents(game_state(), scratch);
    s->contents = (unsigned char *)malloc(s->size);
    if (!s->contents) return false;
    memcpy(s->contents, scratch, s->size);
    s->next = r->next;
    s->check = r->check;
    s->time = r->time;
    s->ended = r->ended;
    s->won = r->won;
    s->mode = ui_mode;
    s->mode_under_help = mode_under_help();
    s->message_time = message_time();
    take_random_state(&s->random);
    for (int k = 0; k < MESSAGE_SLOTS; k++) {
        s->lines[k].shown = message_log[k].text != nullptr;
        s->lines[k].expires_at = message_log[k].expires_at;
        if (message_log[k].text)
            snprintf(s->lines[k].text, sizeof s->lines[k].text, "%s", message_log[k].text);
    }
    return true;
}

static void go_back_to(struct replay *r, const struct replay_snapshot *s) {
    static struct game record;
    static struct saved_history history;
    char why[SAVE_PROBLEM_SIZE];
    // Both targets are static, so each call overwrites what the last one unpacked.
    unpack_save_contents(s->contents, s->size, &record, &history, why); // packed here: it holds
    *game_state() = record;
    clear_message_history();
    for (int k = 0; k < history.count; k++)
        restore_message_history(history.text[k], history.turn[k]);
    for (int k = 0; k < MESSAGE_SLOTS; k++) {
        // The log owns its texts on the heap. It gets a copy, so the snapshot keeps its own and
        // can be gone back to again.
        free(message_log[k].text);
        message_log[k].text = s->lines[k].shown ? strdup(s->lines[k].text) : nullptr;
        message_log[k].expires_at = s->lines[k].expires_at;
    }
    set_message_time(s->message_time);
    ui_mode = s->mode;
    // Without this, closing a help box restored by the jump would lead to the wrong mode.
    set_mode_under_help(s->mode_under_help);
    set_random_state(&s->random);
    quit_requested = 0;
    take_game_events();
    r->next = s->next;
    r->check = s->check;
    r->time = s->time;
    r->ended = s->ended;
    r->won = s->won;
    // The record was replaced, so a digest worked out before no longer describes it.
    r->digest_known = false;
}

// Returns 1 when the recording played through, 0 when an entry was refused and -1 when memory ran
// out. After a refusal the entries before it can still be reached; after -1 there is no index. In
// each case the game is left at its beginning.
int index_replay(struct replay *r) {
    free_snapshots(r);
    r->snapshot_every = REPLAY_SNAPSHOT_EVERY;
    // Doubles the distance until the snapshots fit the limit. For 1000 entries, a distance of 100
    // needs 11 of them; under a limit of 8 it becomes 200, which needs 6.
    while (r->entries / r->snapshot_every + 1 > REPLAY_SNAPSHOT_LIMIT)
        r->snapshot_every *= 2;
    const size_t snapshots = r->entries / r->snapshot_every + 1;
    // The extra mark keeps the size above zero for an empty recording, where calloc could return
    // null and look like a failure.
    r->marks = (struct replay_mark *)calloc(r->entries + 1, sizeof *r->marks);
    r->snapshots = (struct replay_snapshot *)calloc(snapshots, sizeof *r->snapshots);
    int result = 1;
    restart_replay(r);
    while (result > 0 && r->marks && r->snapshots) {
        // Taken before the step, so snapshot k stands at entry k * snapshot_every; seek_replay
        // counts on that.
        if (r->next % r->snapshot_every == 0) {
            if (!take_snapshot(r, &r->snapshots[r->snapshot_count])) {
                free(r->snapshots[r->snapshot_count].contents);
                break;
            }
            r->snapshot_count++;
        }
        // Asked before the step, which moves next on.
        const bool command = next_entry_is_command(r);
        uint32_t events;
        const int step = step_replay(r, &events);
        if (step <= 0) {
            result = step < 0 ? 0 : 1;
            break;
        }
        // Mark k holds the turn and level after entry k, so the state before entry k is found in
        // mark k - 1.
        r->marks[r->indexed++] = {game_state()->turn, (int8_t)game_state()->current_level, command};
    }
    // Finds a run cut short by lack of memory. At a distance of 100, a snapshot that fails at
    // entry 200 leaves 2 * 100 < 201, while a run of 250 entries has 3 * 100 >= 251.
    if (!r->marks || !r->snapshots || r->snapshot_count * r->snapshot_every < r->indexed + 1) {
        free_snapshots(r);
        restart_replay(r);
        return -1;
    }
    go_back_to(r, &r->snapshots[0]);
    return result;
}

// The hero's level before entry `k`.
static int level_before(const struct replay *r, size_t k) {
    return k == 0 ? 0 : r->marks[k - 1].level; // a replay begins with a new game, on the surface
}

size_t seek_target(const struct replay *r, enum replay_seek where) {
    // Marks exist only below indexed, so the position is held to that.
    const size_t at = r->next < r->indexed ? r->next : r->indexed;
    if (!r->marks) return at;
    switch (where) {
    case REPLAY_TO_STEP_BACK:
        // Passes over entries that are not commands: with a command at 3 and a save at 4, a step
        // back from 5 leads to 3.
        for (size_t k = at; k > 0; k--)
            if (r->marks[k - 1].command) return k - 1;
        return 0;
    case REPLAY_TO_PREVIOUS_LEVEL: {
        // The start of this stay on the level; from there, of the stay before.
        size_t k = at;
        // If the levels before entries 0 to 5 are 0, 0, 0, 1, 1, 1, then from 5 this stops at 3.
        // From 3 it cannot move, so the code below goes on to 0.
        while (k > 0 && level_before(r, k - 1) == level_before(r, k))
            k--;
        if (k < at) return k;
        if (k == 0) return 0;
        k--;
        while (k > 0 && level_before(r, k - 1) == level_before(r, k))
            k--;
        return k;
    }
    case REPLAY_TO_NEXT_LEVEL:
        // Runs up to indexed itself, because the last entry may be the one that changed the level.
        for (size_t k = at + 1; k <= r->indexed; k++)
            if (level_before(r, k) != level_before(r, at)) return k;
        return r->indexed;
    case REPLAY_TO_END:
        return r->indexed;
    }
    return at;
}

// Returns 1, or -1 if an entry is refused on the way. Without an index it leaves the replay where
// it stands.
int seek_replay(struct replay *r, size_t entry) {
    if (!r->snapshot_count) return 1;
    if (entry > r->indexed) entry = r->indexed;
    // At a distance of 100, entry 250 is reached from snapshot 2, at 200, with 50 steps; standing
    // at 230 already, it takes 20 steps from there.
    size_t k = entry / r->snapshot_every;
    if (k >= r->snapshot_count) k = r->snapshot_count - 1;
    // From where the replay stands when that is nearer than the snapshot.
    if (!(r->next <= entry && r->next >= r->snapshots[k].next)) go_back_to(r, &r->snapshots[k]);
    uint32_t events;
    // The target is at most indexed, which is at most entries, so step_replay cannot return 0 here
    // and loop for good. The events of the entries passed are dropped.
    while (r->next < entry)
        if (step_replay(r, &events) < 0) return -1;
    take_game_events();
    return 1;
}

uint32_t replay_total_turns(const struct replay *r) {
    // The turn as it stood after the last indexed entry, not a sum over several games.
    return r->indexed ? r->marks[r->indexed - 1].turn : 0;
}

size_t replay_snapshot_bytes(const struct replay *r) {
    // The marks are counted with the extra one that index_replay allocates.
    size_t bytes = r->snapshot_count * sizeof *r->snapshots + (r->entries + 1) * sizeof *r->marks;
    for (size_t k = 0; k < r->snapshot_count; k++)
        bytes += r->snapshots[k].size;
    return bytes;
}

// Plays straight through without an index. The line is filled either way: with the outcome, or
// with the reason for a refusal. A recording that stops in mid-game still counts as a success,
// "unfinished".
int replay_outcome(const char *path, char *line, size_t size) {
    static struct replay r;
    if (!load_replay(path, &r)) {
        snprintf(line, size, "the recording %s is refused: %s", path, r.why);
        return 0;
    }
    restart_replay(&r);
    uint32_t events;
    int step;
    while ((step = step_replay(&r, &events)) > 0) {}
    if (step < 0) {
        snprintf(line, size, "the recording %s is refused: %s", path, r.why);
        free_replay(&r);
        return 0;
    }
    const struct game *g = game_state();
    const char *outcome = r.ended ? (r.won ? "victory" : "death") : "unfinished";
    // Levels are counted from 0 inside and shown from 1.
    snprintf(line, size, "%s: %s, level %d, turn %u, %d slain, %zu entries; record %08x", outcome,
             g->player_name[0] ? g->player_name : "a nameless hero", g->current_level + 1, g->turn,
             g->creatures_slain, r.entries, game_digest(g));
    free_replay(&r);
    return 1;
}

// The result serves as an exit status: 0 with the outcome on standard output, 1 with the refusal
// on standard error.
int check_replay(const char *path) {
    char line[REPLAY_OUTCOME_SIZE];
    if (!replay_outcome(path, line, sizeof line)) {
        fprintf(stderr, "ash-moors: %s\n", line);
        return 1;
    }
    printf("%s\n", line);
    return 0;
}
