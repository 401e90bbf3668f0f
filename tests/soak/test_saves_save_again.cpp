// What the game accepts it can always save again: saves forged at the edges a load must guard
// (a name with a control character or other letters, a turn at the counter's end, kills and
// living creatures at the levels' limit, stray bytes), each one accepted played on with random
// commands, and saved after every few of them: every save must succeed.
//
// SAVES_SAVE_AGAIN sizes the run (600 forged saves by default).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "../quest/play_driver.h"
#include "../quest/summary_line.h"
#include "fixtures.h"
#include "game/combat.h"
#include "game/command.h"
#include "game/entities.h"
#include "game/message_log.h"
#include "game/save.h"
#include "game/turns.h"
#include "play/dispatch.h"

namespace {

// The one place these tests give a command, as every device does.
void give(const struct command *c) {
    give_command(c, message_time());
}

// A command of any kind the player can give, drawn from `r` (no yes to the quit question).
struct command random_command(struct driver_random *r) {
    static const int kinds[] = {COMMAND_STEP,           COMMAND_STEP,        COMMAND_STEP,
                                COMMAND_STEP,           COMMAND_WAIT,        COMMAND_STAIRS_UP,
                                COMMAND_STAIRS_DOWN,    COMMAND_OPEN_PICKUP, COMMAND_OPEN_DROP,
                                COMMAND_OPEN_INVENTORY, COMMAND_ASK_QUIT,    COMMAND_PICK_UP,
                                COMMAND_DROP,           COMMAND_USE,         COMMAND_ANSWER_NO,
                                COMMAND_CLOSE_BOX,      COMMAND_ACKNOWLEDGE};
    struct command c = {};
    c.kind = kinds[driver_next(r) % (sizeof kinds / sizeof kinds[0])];
    c.dx = (int32_t)(driver_next(r) % 3) - 1;
    c.dy = (int32_t)(driver_next(r) % 3) - 1;
    c.slot = (int32_t)(driver_next(r) % INVENTORY_SLOTS);
    return c;
}

struct entity *some_entity(struct game *g, struct driver_random *r) {
    for (int tries = 0; tries < 10; tries++) {
        struct level *level = &g->levels[driver_next(r) % LEVEL_COUNT];
        if (level->entity_count > 0) return &level->entities[driver_next(r) % level->entity_count];
    }
    return &g->levels[0].entities[0];
}

// A byte the log cannot keep or a letter no catalogue has, somewhere in `text`.
void spoil_text(char *text, struct driver_random *r) {
    static const char bytes[] = {'\n', '\t', '\r', 1, 27, 127, '4', '-', '_'};
    const size_t n = strlen(text);
    if (n == 0) return;
    text[driver_next(r) % n] = bytes[driver_next(r) % sizeof bytes];
}

// A creature of the hero's level, of 1 health point, moved beside the hero: a step kills it.
void doomed_creature_beside(struct game *g) {
    struct level *level = &g->levels[g->current_level];
    static const int around[4][2] = {
        {1,  0 },
        {-1, 0 },
        {0,  1 },
        {0,  -1}
    };
    for (int i = 0; i < level->entity_count; i++) {
        struct entity *e = &level->entities[i];
        if (!entity_kind_row(e->kind)->counted || e->kind == ENTITY_ALTAR) continue;
        for (const auto &d : around) {
            const int x = g->player_x + d[0], y = g->player_y + d[1];
            if (!can_step(level, x, y)) continue;
            move_entity(level, e, x, y);
            e->hp = 1;
            return;
        }
    }
}

// The kills set so that the slain and the living together are `total`.
void kills_to(struct game *g, int total) {
    doomed_creature_beside(g);
    int living = 0;
    for (const struct level &level : g->levels)
        for (int i = 0; i < level.entity_count; i++)
            living += entity_kind_row(level.entities[i].kind)->counted ? 1 : 0;
    g->creatures_slain = total - living;
    memset(g->slain_by_kind, 0, sizeof g->slain_by_kind);
    g->slain_by_kind[ENTITY_WILD_BOAR] = g->creatures_slain;
}

// The forgeries, one after the other; some leave a game that still loads.
const int FORGERIES = 10;
void forge(struct game *g, int n, struct driver_random *r) {
    switch (n % FORGERIES) {
    case 0:
        spoil_text(some_entity(g, r)->name, r);
        break;
    case 1:
        spoil_text(g->inventory[driver_next(r) % 2].name, r);
        break;
    case 2:
        snprintf(some_entity(g, r)->name, sizeof g->levels[0].entities[0].name, "Wild-Boar");
        break;
    case 3:
        g->turn = UINT32_MAX - driver_next(r) % 4;
        break;
    case 4: // the count itself at its limit, a kill to come
        kills_to(g, LEVEL_COUNT * ENTITY_CAPACITY);
        g->creatures_slain = g->slain_by_kind[ENTITY_WILD_BOAR] =
            LEVEL_COUNT * ENTITY_CAPACITY - (int32_t)(driver_next(r) % 2);
        break;
    case 7:
        g->turn = TURN_LIMIT - driver_next(r) % 40;
        break; // loads, and plays on
    case 8:
        kills_to(g, LEVEL_COUNT * ENTITY_CAPACITY - (int)(driver_next(r) % 3));
        break; // too
    case 5:
        g->slain_by_kind[driver_next(r) % ENTITY_KIND_COUNT] = g->creatures_slain;
        break;
    case 6:
        spoil_text(g->inventory[driver_next(r) % 2].special[0] ? g->inventory[0].special
                                                               : g->inventory[0].name,
                   r);
        break;
    default: {
        unsigned char *bytes = (unsigned char *)g;
        for (int k = 0; k < 4; k++)
            bytes[driver_next(r) % sizeof *g] = (unsigned char)driver_next(r);
    }
    }
}

TEST(SavesSaveAgain, EveryAcceptedSavePlayedOnCanBeSavedAgain) {
    const char *sized = getenv("SAVES_SAVE_AGAIN");
    const int total = sized && atoi(sized) > 0 ? atoi(sized) : 600;
    const int COMMANDS = 120, SAVE_EVERY = 30;
    // A game some hundred keys in: creatures slain, items in the pack, a history.
    {
        struct quest_driver d;
        driver_init(&d, 11, true);
        srand(11);
        new_game();
        while (d.keys < 400 && driver_act(&d) == DRIVER_PLAYING && !d.broken[0]) {}
        ASSERT_FALSE(d.broken[0]) << d.broken;
        ui_mode = UI_PLAY;
    }
    static struct game base, forged;
    static struct saved_history history, base_history;
    memcpy(&base, game_state(), sizeof base);
    for (int k = 0; k < message_history_count(); k++) {
        snprintf(base_history.text[k], MESSAGE_LENGTH, "%s",
                 message_history(k, &base_history.turn[k]));
        base_history.count = k + 1;
    }
    struct driver_random r = {0x5a7e5u};
    long accepted = 0, saves = 0, failed = 0;
    char why[SAVE_PROBLEM_SIZE];
    for (int n = 0; n < total; n++) {
        memcpy(&forged, &base, sizeof forged);
        forge(&forged, n, &r);
        clear_message_history(); // the base game's history, which the save holds
        for (int k = 0; k < base_history.count; k++)
            restore_message_history(base_history.text[k], base_history.turn[k]);
        const std::vector<unsigned char> bytes = save_bytes(UI_PLAY, &forged);
        int32_t mode;
        if (!decode_save(bytes.data(), bytes.size(), game_state(), &mode, why, &history)) continue;
        accepted++;
        ui_mode = mode;
        quit_requested = 0;
        clear_message_history();
        for (int k = 0; k < history.count; k++)
            restore_message_history(history.text[k], history.turn[k]);
        srand(n);
        for (int k = 1; k <= COMMANDS && mode_is_kept(ui_mode); k++) {
            const struct command c = random_command(&r);
            give(&c);
            if (k % SAVE_EVERY != 0 || !mode_is_kept(ui_mode)) continue;
            saves++;
            if (!prepare_save(why) && failed++ < 5)
                ADD_FAILURE() << "forgery " << n << " (" << n % FORGERIES
                              << "), loaded, could not be "
                              << "saved after " << k << " commands: " << why;
        }
    }
    char line[200];
    snprintf(line, sizeof line,
             "saves save again: %d forged saves, %ld accepted and played on, %ld saves, %ld failed",
             total, accepted, saves, failed);
    report_summary("saves_save_again", line);
    EXPECT_GT(accepted, total / 5);
    EXPECT_GT(saves, accepted);
    EXPECT_EQ(failed, 0);
}

} // namespace
