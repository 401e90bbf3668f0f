// The rules and the world on their own: new games played with random commands, linked against
// the game and world libraries alone and built without any SDL header. After every command the
// record's invariants hold, and a level change is posted exactly when the hero changed level.
#include <stdio.h>
#include <stdlib.h>

#include "game/command.h"
#include "game/game_state.h"
#include "game/invariants.h"
#include "game/items.h"
#include "game/message_log.h"
#include "game/turns.h"
#include "world/level_gen.h"

enum { COMMANDS = 2000, SEED = 7, STAIRS_EVERY = 50 };

// Random steps rarely find a staircase: now and then the hero is set down on one of the level's.
static void set_on_stairs(void) {
    struct game *g = game_state();
    const struct level *level = current_level();
    bool down = g->current_level < LEVEL_COUNT - 1 && (g->current_level == 0 || rand() % 2);
    g->player_x = down ? level->down_x : level->up_x;
    g->player_y = down ? level->down_y : level->up_y;
    reveal_around_player();
}

// A random command of play, or now and then one of the item rules the boxes call.
static void play_one(int *kind_out) {
    static const int kinds[] = {COMMAND_STEP, COMMAND_STEP,      COMMAND_STEP,       COMMAND_STEP,
                                COMMAND_WAIT, COMMAND_STAIRS_UP, COMMAND_STAIRS_DOWN};
    int roll = rand() % 20;
    if (roll == 0) {
        pick_up_item(rand() % CELL_ITEM_CAPACITY);
    } else if (roll == 1) {
        use_item(rand() % INVENTORY_SLOTS);
    } else {
        struct command c = {};
        c.kind = kinds[rand() % (int)(sizeof kinds / sizeof kinds[0])];
        c.dx = rand() % 3 - 1;
        c.dy = rand() % 3 - 1;
        apply_command(&c);
    }
    *kind_out = roll;
}

int main(void) {
    srand(SEED);
    set_message_time(0);
    new_game();
    ui_mode = UI_PLAY;
    take_game_events();
    int games = 1, level_changes = 0;
    for (int i = 0; i < COMMANDS; i++) {
        if (i % STAIRS_EVERY == 0) set_on_stairs();
        const int level_before = game_state()->current_level;
        int kind;
        play_one(&kind);
        if (const char *broken = check_invariants()) {
            fprintf(stderr, "seed %d, command %d: %s\n", SEED, i, broken);
            return 1;
        }
        const bool changed = game_state()->current_level != level_before;
        const bool posted = (take_game_events() & GAME_EVENT_LEVEL_CHANGED) != 0;
        level_changes += changed;
        if (changed != posted) {
            fprintf(stderr, "seed %d, command %d: the level %s but the rules posted %s\n", SEED, i,
                    changed ? "changed" : "stayed", posted ? "a change" : "none");
            return 1;
        }
        if (ui_mode != UI_PLAY) { // a death or a victory: the next game
            new_game();
            ui_mode = UI_PLAY;
            take_game_events();
            games++;
        }
    }
    if ((game_state()->turn == 0 && games == 1) || level_changes == 0) {
        fprintf(stderr, "seed %d: %d commands, turn %u, %d level changes: the run proves nothing\n",
                SEED, COMMANDS, game_state()->turn, level_changes);
        return 1;
    }
    printf("rules and world ran without SDL: %d games, %d level changes, turn %u\n", games,
           level_changes, game_state()->turn);
    return 0;
}
