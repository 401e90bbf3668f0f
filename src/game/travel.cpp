/*
 * Finds ways for the hero over the cells it has seen and judges after each step whether a walk
 * should go on. A way comes from one breadth-first search, which either heads for a given cell or
 * stops at the nearest unseen one; travel_first_step turns its first cell into a direction. For
 * the stops, the caller takes a snapshot just before the step and hands it to
 * travel_stop_after_step once the step is done, and the tests there compare it with the game as it
 * then stands. The code reads the game and changes nothing in it.
 */
#include "game/travel.h"

#include <string.h>

#include "game/entities.h"
#include "game/message_log.h"
#include "game/turns.h"

// Lines a plain step may bring without anything happening: the health given back every few
// turns.
static const char *const quiet_lines[] = {regeneration_line};

// The eight steps, the four straight ones first so that equal ways prefer them.
static const int8_t step_dx[8] = {0, -1, 1, 0, -1, 1, -1, 1};
// Read with step_dx at the same index: 0 is (0, -1), 1 is (-1, 0), and so on.
// creature_can_strike_hero looks at the first four alone, so the straight steps must stay in
// front.
static const int8_t step_dy[8] = {-1, 0, 0, 1, -1, -1, 1, 1};

// Every entity bars its cell, in the light or not: one beyond the light does not move, and a
// way that changed as creatures came into the light and left it could swing to and fro.
static bool entity_at(const struct level *level, int x, int y) {
    return cell_at(level, x, y)->entity != -1;
}

// An entity whose kind has no row, or a row that does not act, is no creature: it never stops a
// walk, though it still bars its cell in search.
static bool is_creature(const struct entity *e) {
    const struct entity_row *row = entity_kind_row(e->kind);
    return row && row->acts;
}

// Breadth-first over the seen, walkable cells from the hero. With a goal, the search ends there
// (the goal's own occupant does not bar it); without one, at the first unseen cell it meets.
// The way found, if any, goes into `path`.
static bool search(int goal_x, int goal_y, bool to_unseen, struct travel_path *path) {
    // The parent of a cell is the one it was reached from, and -1 means not reached yet. It serves
    // as the visited mark too, so a cell enters the queue at most once and the queue cannot
    // outgrow TRAVEL_PATH_LIMIT. Both arrays are static and shared by all searches; parent is
    // reset at each one.
    static int16_t parent[TRAVEL_PATH_LIMIT];
    static int16_t queue[TRAVEL_PATH_LIMIT];
    const struct game *g = game_state();
    const struct level *level = current_level();
    path->count = 0;
    const int w = level->width;
    if (!on_map(level, g->player_x, g->player_y) || w * level->height > TRAVEL_PATH_LIMIT)
        return false;
    for (int i = 0; i < w * level->height; i++)
        parent[i] = -1;
    const int start = g->player_x + g->player_y * w;
    // The hero's cell is its own parent, which marks it as visited and gives the walk back along
    // the parents its end.
    parent[start] = (int16_t)start;
    int head = 0, tail = 0, found = -1;
    queue[tail++] = (int16_t)start;
    // The queue hands out cells in order of their distance in steps, a diagonal counting as one,
    // so the first find has the fewest steps.
    while (head < tail && found < 0) {
        const int at = queue[head++];
        for (int d = 0; d < 8 && found < 0; d++) {
            // A cell's index is x + y * w, taken apart again here: with w 10, index 25 is column 5
            // of row 2.
            const int nx = at % w + step_dx[d], ny = at / w + step_dy[d];
            if (!on_map(level, nx, ny)) continue;
            const int n = nx + ny * w;
            if (parent[n] != -1) continue;
            const struct cell *c = cell_at(level, nx, ny);
            const bool goal = !to_unseen && nx == goal_x && ny == goal_y;
            // An unseen cell is taken as it is met, without asking whether it can be walked or is
            // occupied, and the search never passes through it.
            if (to_unseen && !(c->flags & CELL_SEEN)) {
                parent[n] = (int16_t)at;
                found = n;
                break;
            }
            if (!(c->flags & CELL_SEEN) || !(c->flags & CELL_WALKABLE)) continue;
            if (!goal && entity_at(level, nx, ny)) continue;
            parent[n] = (int16_t)at;
            if (goal) found = n;
            queue[tail++] = (int16_t)n;
        }
    }
    if (found < 0) return false;
    int count = 0;
    for (int at = found; at != start; at = parent[at])
        count++;
    path->count = count;
    // The parents lead from the goal back to the hero, so the way is filled from its end: of 3
    // steps the goal goes to index 2 and the first step to 0.
    for (int at = found, k = count - 1; at != start; at = parent[at], k--) {
        path->x[k] = (int16_t)(at % w);
        path->y[k] = (int16_t)(at / w);
    }
    return true;
}

bool find_travel_path(int x, int y, struct travel_path *path) {
    const struct game *g = game_state();
    const struct level *level = current_level();
    path->count = 0;
    if (!on_map(level, x, y) || (x == g->player_x && y == g->player_y)) return false;
    const struct cell *c = cell_at(level, x, y);
    if (!(c->flags & CELL_SEEN) || !(c->flags & CELL_WALKABLE)) return false;
    return search(x, y, false, path);
}

bool find_explore_path(struct travel_path *path) {
    // The goal (-1, -1) is only a filler: with to_unseen set, search compares no cell with it.
    return search(-1, -1, true, path);
}

bool travel_first_step(const struct travel_path *path, int *dx, int *dy) {
    const struct game *g = game_state();
    if (path->count <= 0) return false;
    // The way may have been found before the hero moved, so its first cell must still be a
    // neighbour. From (5, 5) a first cell of (6, 4) gives (1, -1). On false, dx and dy are left as
    // they were.
    const int sx = path->x[0] - g->player_x, sy = path->y[0] - g->player_y;
    if (sx < -1 || sx > 1 || sy < -1 || sy > 1 || (sx == 0 && sy == 0)) return false;
    if (!can_step(current_level(), path->x[0], path->y[0])) return false;
    *dx = sx;
    *dy = sy;
    return true;
}

void take_travel_snapshot(struct travel_snapshot *out) {
    const struct game *g = game_state();
    const struct level *level = current_level();
    memset(out, 0, sizeof *out);
    out->hp = g->hp;
    out->level = g->current_level;
    out->history_count = message_history_count();
    if (out->history_count > 0) message_history(out->history_count - 1, &out->newest_turn);
    for (int i = 0; i < level->entity_count && i < ENTITY_CAPACITY; i++) {
        const struct entity *e = &level->entities[i];
        // Marked under the entity's index, which newly_seen_creature looks up again after the
        // step.
        out->in_view[i] = is_creature(e) && in_light(e->x, e->y);
    }
}

const struct entity *creature_next(void) {
    const struct game *g = game_state();
    const struct level *level = current_level();
    for (int d = 0; d < 8; d++) {
        const struct cell *c = cell_at(level, g->player_x + step_dx[d], g->player_y + step_dy[d]);
        if (c->entity >= 0 && c->entity < level->entity_count &&
            is_creature(&level->entities[c->entity]))
            return &level->entities[c->entity];
    }
    return nullptr;
}

bool creature_next_to_hero(void) {
    return creature_next() != nullptr;
}

bool creature_can_strike_hero(void) {
    const struct game *g = game_state();
    const struct level *level = current_level();
    for (int d = 0; d < 4; d++) { // the four straight steps come first
        const struct cell *c = cell_at(level, g->player_x + step_dx[d], g->player_y + step_dy[d]);
        if (c->entity < 0 || c->entity >= level->entity_count) continue;
        const struct entity *e = &level->entities[c->entity];
        if (is_creature(e) && e->damage > 0) return true;
    }
    return false;
}

const struct entity *newly_seen_creature(const struct travel_snapshot *before) {
    const struct game *g = game_state();
    const struct level *level = current_level();
    const bool same_level = g->current_level == before->level; // else every one is new
    const struct entity *nearest = nullptr;
    int nearest_d2 = 0;
    for (int i = 0; i < level->entity_count && i < ENTITY_CAPACITY; i++) {
        const struct entity *e = &level->entities[i];
        if (!is_creature(e) || !in_light(e->x, e->y) || (same_level && before->in_view[i]))
            continue;
        const int dx = e->x - g->player_x, dy = e->y - g->player_y, d2 = dx * dx + dy * dy;
        // Squared distances order creatures as true ones would. On a tie, such as (3, 4) and (5,
        // 0) at 25 each, the lower index stays.
        if (!nearest || d2 < nearest_d2) {
            nearest = e;
            nearest_d2 = d2;
        }
    }
    return nearest;
}

static bool not_playing(const struct travel_snapshot *before) {
    return ui_mode != UI_PLAY || game_state()->current_level != before->level;
}

static bool hurt(const struct travel_snapshot *before) {
    return game_state()->hp < before->hp;
}

static bool creature_beside(const struct travel_snapshot *) {
    return creature_next_to_hero();
}

static bool creature_came_into_view(const struct travel_snapshot *before) {
    return newly_seen_creature(before) != nullptr;
}

static bool items_here(const struct travel_snapshot *) {
    const struct game *g = game_state();
    return cell_at(current_level(), g->player_x, g->player_y)->item_count > 0;
}

// The whole text must match. advance_turn logs regeneration_line unaltered, which is what lets it
// be recognised here.
static bool quiet_line(const char *text) {
    for (const char *quiet : quiet_lines)
        if (strcmp(text, quiet) == 0) return true;
    return false;
}

// Lines logged since the snapshot carry a later turn than its newest (a step spends one).
static bool log_spoke(const struct travel_snapshot *before) {
    const int count = message_history_count();
    for (int k = count - 1; k >= 0; k--) {
        uint32_t turn = 0;
        const char *text = message_history(k, &turn);
        // A line is new by its index while the history still grows. Once the history is full its
        // count stands still, and only the later turn tells a new line. Going back from the
        // newest, the first old line ends the search.
        const bool newer = k >= before->history_count || turn > before->newest_turn;
        if (!newer) break;
        if (text && !quiet_line(text)) return true;
    }
    return false;
}

// The stops, the first that holds is the reason.
static const struct {
    int reason;
    bool (*holds)(const struct travel_snapshot *before);
} stop_table[] = {
    {TRAVEL_STOP_NOT_PLAYING,      not_playing            },
    {TRAVEL_STOP_HURT,             hurt                   },
    {TRAVEL_STOP_LOG,              log_spoke              },
    {TRAVEL_STOP_CREATURE_NEXT,    creature_beside        },
    {TRAVEL_STOP_CREATURE_IN_VIEW, creature_came_into_view},
    {TRAVEL_STOP_ITEMS,            items_here             },
};

int travel_stop_after_step(const struct travel_snapshot *before) {
    for (const auto &row : stop_table)
        if (row.holds(before)) return row.reason;
    return TRAVEL_GOES_ON;
}
