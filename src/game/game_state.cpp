/*
 * Keeps the one game record and gives the rules their shared map lookups, random rolls and
 * notices. cell_at answers coordinates beyond the edge with outside_cell, so is_blocked can read
 * its result without a range test. Events gather as bits until take_game_events hands them over
 * and clears them, and the text of a failed save stays here until it is forgotten.
 */
#include "game/game_state.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

int32_t ui_mode = UI_NAME_ENTRY;
int quit_requested = 0;

static uint32_t posted_events;

static const char failed_save_format[] = "The game could not be saved: %s  Quit anyway [y/n]?";
static char failed_save_text[FAILED_SAVE_TEXT_SIZE]; // empty unless the question says so

// Everything beyond the map's edge: blocked, empty, and read-only, so a stray
// write through it faults at once instead of corrupting the map.
const struct cell outside_cell = {0, 0, 0, -1, {}, 0};

static struct game the_game;

struct game *game_state(void) {
    return &the_game;
}

struct level *current_level(void) {
    return &the_game.levels[the_game.current_level];
}

bool on_map(const struct level *level, int x, int y) {
    return x >= 0 && x < level->width && y >= 0 && y < level->height;
}

const struct cell *cell_at(const struct level *level, int x, int y) {
    if (!on_map(level, x, y)) return &outside_cell;
    return &level->cells[x + y * level->width];
}

struct cell *cell_at(struct level *level, int x, int y) {
    // The cast shares one lookup between both overloads. Off the map it still yields the read-only
    // outside_cell, so test on_map before writing through the result.
    return const_cast<struct cell *>(cell_at(static_cast<const struct level *>(level), x, y));
}

bool is_blocked(const struct level *level, int x, int y) {
    const struct cell *c = cell_at(level, x, y);
    // outside_cell has no flags, so squares off the map end here as blocked.
    if (!(c->flags & CELL_WALKABLE)) return true;
    return c->entity != -1;
}

bool can_step(const struct level *level, int x, int y) {
    if (!on_map(level, x, y) || is_blocked(level, x, y)) return false;
    // The hero is not recorded in any cell's entity field, so is_blocked cannot see him and his
    // square needs its own test.
    return !(x == the_game.player_x && y == the_game.player_y);
}

// Retries until it hits a plain floor cell: the level must have one.
void random_free_cell(const struct level *level, int *x, int *y) {
    for (;;) {
        *x = rand() % level->width;
        *y = rand() % level->height;
        const struct cell *c = cell_at(level, *x, *y);
        // An exact match, not a bit test: floor that also carries a stairs, seen or arena bit is
        // refused.
        if (c->flags == CELL_WALKABLE && c->entity == -1) return;
    }
}

// No line of sight: everything within the radius is seen, walls or not.
void reveal_around_player(void) {
    struct level *level = current_level();
    int r = the_game.sight_radius;
    int px = the_game.player_x, py = the_game.player_y;
    for (int y = py - r; y <= py + r; y++) {
        for (int x = px - r; x <= px + r; x++) {
            if (!on_map(level, x, y)) continue;
            double dx = x - px, dy = y - py;
            if (sqrt(dx * dx + dy * dy) <= r) level->cells[x + y * level->width].flags |= CELL_SEEN;
        }
    }
}

// True in pct cases out of 101.
bool chance(int pct) {
    return rand() % 101 < pct;
}

int rand_range(int lo, int hi) {
    // Both ends can come up: for 2 and 4, rand() % 3 gives 0 to 2, and adding 2 gives 2 to 4. hi
    // must be at least lo, since hi = lo - 1 would divide by zero.
    return lo + rand() % (hi - lo + 1);
}

int sign_of(int v) {
    // Zero counts as positive and gives 1.
    return v < 0 ? -1 : 1;
}

void post_game_event(uint32_t events) {
    posted_events |= events;
}

uint32_t take_game_events(void) {
    uint32_t events = posted_events;
    posted_events = 0;
    return events;
}

void start_shake(void) {
    post_game_event(GAME_EVENT_SHAKE);
}

void start_flash(void) {
    post_game_event(GAME_EVENT_FLASH);
}

void ask_quit_after_failed_save(const char *why) {
    snprintf(failed_save_text, sizeof failed_save_text, failed_save_format, why);
    ui_mode = UI_QUIT_CONFIRM;
}

bool quit_question_names_failed_save(void) {
    // The text doubles as the flag: a non-empty one marks the question as coming from a failed
    // save.
    return ui_mode == UI_QUIT_CONFIRM && failed_save_text[0];
}

const char *failed_save_question(void) {
    return failed_save_text;
}

void forget_failed_save(void) {
    failed_save_text[0] = '\0';
}

bool in_light(int x, int y) {
    const struct game *g = game_state();
    const int dx = x - g->player_x, dy = y - g->player_y;
    // Compares squares to stay in integers, with the edge included: at radius 10, an offset of 6
    // and 8 gives 100 <= 100 and is lit.
    return dx * dx + dy * dy <= g->sight_radius * g->sight_radius;
}

// name            article
const struct level_row level_rows[LEVEL_COUNT] = {
    {"Ash Moors",    ""    },
    {"Sand Tunnels", "the "},
    {"Defiled Tomb", "the "},
};
