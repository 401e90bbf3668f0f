/*
 * Plays single turns by turning key presses into play input and handing it to the turn code, then
 * checks the game record, the message log, the event mask and the mode that come out. Small text
 * maps set up each position; the log is cleared after loading, so the lines compared come from the
 * keys pressed. Together the cases fix the order inside a turn: the turn counter and regeneration,
 * the hero's blow or arrival on a level, then the creatures of the level the hero is now on.
 * Refused moves must leave the turn counter alone.
 */
#include <SDL2/SDL_keyboard.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include "fixtures.h"
#include "game/entities.h"
#include "game/invariants.h"
#include "game/items.h"
#include "game/message_log.h"
#include "game/turns.h"
#include "ui/input/keys.h"

namespace {

// Presses a key with the given modifiers, as the frame loop would hand it on.
void press(SDL_Keycode key, SDL_Keymod mod = KMOD_NONE) {
    // The mode is passed as UI_PLAY whatever ui_mode holds, so the key is read as a play key even
    // after an earlier case ended in UI_GAME_OVER.
    const struct play_input in = key_press_input(key, mod, UI_PLAY);
    handle_play_input(&in, 0);
}

// A room with the hero in the middle and nothing else.
void open_room(void) {
    load_fixture({"#####", "#...#", "#.@.#", "#...#", "#####"});
    clear_message_log();
}

// Three levels joined by stairs: 0 down at (2, 1) to 1 up at (1, 1); 1 down at (3, 1) to
// 2 up at (1, 1).
void three_levels(void) {
    load_fixture({"#####", "#.>.#", "#####"});
    load_fixture_level(1, {"#####", "#<.>#", "#####"});
    load_fixture_level(2, {"#####", "#<..#", "#####"});
    // The map has a staircase where the hero should stand and no '@', so the position is set by
    // hand to the '>' at (2, 1).
    game_state()->player_x = 2;
    game_state()->player_y = 1;
    clear_message_log();
}

} // namespace

TEST(PlayKeys, EveryStepKeyMovesOneSquareAndSpendsATurn) {
    struct {
        SDL_Keycode key;
        int dx, dy;
    } keys[] = {
        {SDLK_h,     -1, 0 },
        {SDLK_j,     0,  1 },
        {SDLK_k,     0,  -1},
        {SDLK_l,     1,  0 },
        {SDLK_LEFT,  -1, 0 },
        {SDLK_RIGHT, 1,  0 },
        {SDLK_UP,    0,  -1},
        {SDLK_DOWN,  0,  1 },
        {SDLK_KP_1,  -1, 1 },
        {SDLK_KP_2,  0,  1 },
        {SDLK_KP_3,  1,  1 },
        {SDLK_KP_4,  -1, 0 },
        {SDLK_KP_6,  1,  0 },
        {SDLK_KP_7,  -1, -1},
        {SDLK_KP_8,  0,  -1},
        {SDLK_KP_9,  1,  -1},
    };
    for (const auto &k : keys) {
        SCOPED_TRACE(SDL_GetKeyName(k.key));
        // A fresh room for each key keeps the steps from adding up: the hero starts at (2, 2), so
        // keypad 7 must end at (1, 1).
        open_room();
        press(k.key);
        struct game *g = game_state();
        EXPECT_EQ(g->player_x, 2 + k.dx);
        EXPECT_EQ(g->player_y, 2 + k.dy);
        EXPECT_EQ(g->turn, 1u);
        EXPECT_TRUE(cell_at(current_level(), g->player_x, g->player_y)->flags & CELL_SEEN);
        EXPECT_EQ(message_log_count(), 0);
        expect_sound();
    }
}

TEST(PlayKeys, OtherKeysAndEventsDoNothing) {
    // Plain comma belongs here because it climbs stairs only together with Shift.
    SDL_Keycode keys[] = {SDLK_i, SDLK_a, SDLK_KP_0, SDLK_COMMA, SDLK_RETURN, SDLK_SPACE};
    for (SDL_Keycode key : keys) {
        SCOPED_TRACE(SDL_GetKeyName(key));
        open_room();
        press(key);
        EXPECT_EQ(game_state()->turn, 0u);
        EXPECT_EQ(game_state()->player_x, 2);
        EXPECT_EQ(message_log_count(), 0);
    }
    open_room();
    SDL_Event event;
    memset(&event, 0, sizeof event);
    struct play_input in = read_key(&event, UI_PLAY); // a frame without an event
    handle_play_input(&in, 0);
    // The release is of a key that would step right if pressed, so an unchanged column shows that
    // releases are ignored.
    event.type = SDL_KEYUP;
    event.key.keysym.sym = SDLK_l;
    in = read_key(&event, UI_PLAY);
    handle_play_input(&in, 0);
    EXPECT_EQ(game_state()->turn, 0u);
    EXPECT_EQ(game_state()->player_x, 2);
}

TEST(PlayKeys, AWallSpendsNothingAndWakesNoCreature) {
    load_fixture({"##########", "#@......b#", "##########"});
    clear_message_log();
    // A creature that merely moved might leave nothing in the log, so the random draws are counted
    // too. The seed must be the number given to draws_since below.
    srand(5);
    press(SDLK_k);
    press(SDLK_KP_7);
    EXPECT_EQ(game_state()->turn, 0u);
    EXPECT_EQ(game_state()->player_y, 1);
    EXPECT_EQ(draws_since(5), 0);
    EXPECT_EQ(message_log_count(), 0);
}

TEST(PlayKeys, WalkingIntoAnEntityAttacksInPlace) {
    load_fixture({"#####", "#@b.#", "#####"});
    clear_message_log();
    press(SDLK_l);
    EXPECT_EQ(game_state()->player_x, 1);
    EXPECT_EQ(game_state()->turn, 1u);
    EXPECT_EQ(entity_at(2, 1)->hp, 22);
    expect_log({"You attack the Wild Boar!", "Wild Boar hits you for 1 points of damage."});
    expect_sound();
}

TEST(Wait, PeriodAndKeypadFiveWait) {
    SDL_Keycode keys[] = {SDLK_PERIOD, SDLK_KP_5};
    for (SDL_Keycode key : keys) {
        open_room();
        press(key);
        EXPECT_EQ(game_state()->turn, 1u);
        expect_log({"You wait."});
    }
}

TEST(Regeneration, OnePointAtEveryTwentiethTurnWhenHurt) {
    struct {
        // The period is tested on the turn being entered, not the one left: 19 becomes 20 and
        // heals, while 20 becomes 21 and does not. At 59 the turn is right, but 40 health is
        // already full.
        uint32_t turn_before;
        int hp;
        bool regains;
    } cases[] = {
        {9,  30, false}, // the 10th and 30th turns: not a period of 10
        {18, 30, false},
        {19, 30, true },
        {29, 30, false},
        {20, 30, false},
        {39, 39, true },
        {59, 40, false},
        {79, 1,  true },
        {0,  30, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.turn_before);
        open_room();
        struct game *g = game_state();
        g->turn = c.turn_before;
        g->hp = c.hp;
        press(SDLK_PERIOD);
        EXPECT_EQ(g->turn, c.turn_before + 1);
        EXPECT_EQ(g->hp, c.hp + (c.regains ? 1 : 0));
        // Waiting logs its line before the regained point, unlike an attack, whose line comes
        // after it.
        if (c.regains)
            expect_log({"You wait.", "You regain 1 health point."});
        else
            expect_log({"You wait."});
    }
}

TEST(Regeneration, ComesBeforeTheAttackAndTheCreaturesComeLast) {
    load_fixture({"######", "#@d.b#", "######"});
    clear_message_log();
    struct game *g = game_state();
    g->turn = 39;
    g->hp = 20;
    press(SDLK_RIGHT);
    expect_log({"You regain 1 health point.", "You attack the Deer!",
                "Deer hits you for 1 points of damage."});
    // Turn 39 becomes 40, so health goes from 20 to 21, and the deer's blow takes it back to 20.
    // The boar, three squares away, adds no line.
    EXPECT_EQ(g->hp, 20);
}

TEST(CreaturePhase, AfterAKillEveryRemainingEntityActsOnce) {
    // The deer (1) dies and the boar (2) takes its index; the corpse (0) strikes first.
    load_fixture({"#####", "#.c.#", "#d@b#", "#####"});
    clear_message_log();
    // One health point makes the first blow fatal, so the entity records are already rearranged
    // when the creatures start to act.
    entity_at(1, 2)->hp = 1;
    srand(17);
    press(SDLK_h);
    expect_log({"You attack the Deer!", "The Deer is killed!",
                "Corpse hits you for 2 points of damage.",
                "Wild Boar hits you for 1 points of damage."});
    // 40 less 2 from the corpse and 1 from the boar. A boar skipped after changing its index would
    // leave 38, and one acting twice would leave 36.
    EXPECT_EQ(game_state()->hp, 37);
    EXPECT_EQ(current_level()->entity_count, 2);
    expect_sound();
}

TEST(CreaturePhase, RunsToTheEndAfterTheHeroDies) {
    load_fixture({"#####", "#.c.#", "#d@b#", "#####"});
    clear_message_log();
    game_state()->hp = 2;
    press(SDLK_PERIOD);
    // Corpse (0), deer (1) and boar (2) all strike; the log keeps the five newest lines.
    expect_log({"You were killed.", "Deer hits you for 1 points of damage.", "You were killed.",
                "Wild Boar hits you for 1 points of damage.", "You were killed."});
    // Health is not held at zero: 2 falls to 0, then -1, then -2, and each blow at or below zero
    // logs the death again. That makes seven lines with the wait, so the first two have dropped
    // out of the log.
    EXPECT_EQ(game_state()->hp, -2);
    EXPECT_EQ(ui_mode, UI_GAME_OVER);
}

// The most health one turn can take: arriving by the stairs on a creature, with four more
// beside the staircase, all of the hardest-hitting kind. The record stays sound.
TEST(CreaturePhase, FiveBlowsOnArrivalKeepTheRecordSound) {
    load_fixture({"#####", "#.@>#", "#####"});
    load_fixture_level(1, {"#####", "#.k.#", "#k<k#", "#.k.#", "#####"});
    struct game *g = game_state();
    g->player_x = 3;
    // A map cell has one character, taken here by '<', so the fifth knight is added to the
    // staircase separately.
    spawn_entity(&g->levels[1], ENTITY_BLACK_KNIGHT, 2, 2);
    g->hp = 1;
    clear_message_log();
    press(SDLK_PERIOD, KMOD_LSHIFT);
    EXPECT_EQ(g->current_level, 1);
    // The first blow already kills, yet all five land: 1 - 10 = -9, which the soundness check must
    // still accept.
    EXPECT_EQ(g->hp, 1 - 5 * 2);
    EXPECT_EQ(ui_mode, UI_GAME_OVER);
    expect_sound();
}

TEST(Stairs, BothLayoutsGoDownAndUp) {
    struct {
        const char *name;
        SDL_Keycode down_key, up_key;
        // Num Lock is among the modifiers to show that it is not mistaken for Shift, which would
        // turn the climb into a descent.
        SDL_Keymod down_mod, up_mod;
    } layouts[] = {
        {"less-than key",               SDLK_LESS,   SDLK_LESS,  KMOD_LSHIFT, KMOD_NONE  },
        {"less-than key, right shift",  SDLK_LESS,   SDLK_LESS,  KMOD_RSHIFT, KMOD_NUM   },
        {"shift with period and comma", SDLK_PERIOD, SDLK_COMMA, KMOD_LSHIFT, KMOD_RSHIFT},
    };
    for (const auto &l : layouts) {
        SCOPED_TRACE(l.name);
        three_levels();
        struct game *g = game_state();
        // A target is set beforehand so that the -1 below proves the level change dropped it.
        g->target = 0;
        // Takes away events left from the setup, so the mask compared next holds what the key
        // press raised.
        take_game_events();
        press(l.down_key, l.down_mod);
        EXPECT_EQ(take_game_events(), (uint32_t)GAME_EVENT_LEVEL_CHANGED);
        EXPECT_EQ(g->current_level, 1);
        EXPECT_EQ(g->player_x, 1);
        EXPECT_EQ(g->turn, 1u);
        EXPECT_EQ(g->target, -1);
        // The laid-out rows end at column 4, so this cell lies just beyond the east wall and must
        // still be marked seen on arrival.
        EXPECT_TRUE(cell_at(current_level(), 5, 1)->flags & CELL_SEEN);
        press(SDLK_l);
        press(SDLK_l);
        press(l.down_key, l.down_mod);
        EXPECT_EQ(g->current_level, 2);
        EXPECT_EQ(g->player_x, 1);
        press(l.up_key, l.up_mod);
        EXPECT_EQ(g->current_level, 1);
        // Coming up from below puts the hero on the staircase leading down, at column 3, not on
        // the '<' at column 1.
        EXPECT_EQ(g->player_x, 3);
        EXPECT_EQ(g->player_y, 1);
        // Three stair moves and two steps, each costing one turn.
        EXPECT_EQ(g->turn, 5u);
        expect_log({"You enter the Sand Tunnels.", "You enter the Defiled Tomb.",
                    "You enter the Sand Tunnels."});
        expect_sound();
    }
}

TEST(Stairs, TheWrongStaircaseIsRefusedWithoutATurn) {
    struct {
        SDL_Keycode key;
        SDL_Keymod mod;
        int level;
        const char *line;
    } cases[] = {
        {SDLK_LESS,   KMOD_NONE,   0, "Can't go up here!"  }, // on a down staircase
        {SDLK_COMMA,  KMOD_LSHIFT, 0, "Can't go up here!"  },
        {SDLK_LESS,   KMOD_LSHIFT, 2, "Can't go down here!"}, // on an up staircase
        {SDLK_PERIOD, KMOD_RSHIFT, 2, "Can't go down here!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        three_levels();
        struct game *g = game_state();
        // The setup already stands on level 0's down staircase; for level 2 the hero is moved to
        // its up staircase at (1, 1).
        if (c.level == 2) {
            g->current_level = 2;
            g->player_x = 1;
        }
        srand(1);
        take_game_events();
        press(c.key, c.mod);
        EXPECT_EQ(g->current_level, c.level);
        EXPECT_EQ(g->turn, 0u);
        EXPECT_EQ(take_game_events(), 0u) << "no level change to keep";
        expect_log({c.line});
    }
}

// Keys come faster than frames: Shift may be up again before its '<' is taken. The key counts
// with the modifiers it was pressed with, whatever the keyboard holds now.
TEST(Stairs, ShiftIsReadFromTheEventNotTheKeyboardState) {
    three_levels();
    // The keyboard state says Shift while the event says none. Reading the keyboard would take the
    // '>' under the hero down to level 1 instead of refusing.
    SDL_SetModState(KMOD_LSHIFT);
    press(SDLK_LESS, KMOD_NONE);
    // The modifier state is global to SDL, so it is put back for the tests that follow.
    SDL_SetModState(KMOD_NONE);
    expect_log({"Can't go up here!"});
    EXPECT_EQ(game_state()->current_level, 0);
}

TEST(Stairs, ShiftPeriodIsNoWait) {
    // With no staircase in the room, the refusal shows that the key was read as a descent; a wait
    // would have spent a turn.
    open_room();
    press(SDLK_PERIOD, KMOD_LSHIFT);
    expect_log({"Can't go down here!"});
    EXPECT_EQ(game_state()->turn, 0u);
}

TEST(Stairs, TheNewLevelsCreaturesActAndTheOldOnesRest) {
    load_fixture({"#####", "#b>.#", "#####"});
    load_fixture_level(1, {"#####", "#<d.#", "#####"});
    struct game *g = game_state();
    g->player_x = 2;
    g->player_y = 1;
    clear_message_log();
    press(SDLK_LESS, KMOD_LSHIFT);
    expect_log({"You enter the Sand Tunnels.", "Deer hits you for 1 points of damage."});
    // The boar left behind stood next to the hero and also hits for 1, so 39 means that the deer
    // alone struck.
    EXPECT_EQ(g->hp, 39);
}

TEST(Stairs, ArrivalIgnoresACreatureOnTheStaircase) {
    load_fixture({"#####", "#.>.#", "#####"});
    load_fixture_level(1, {"#####", "#<..#", "#####"});
    spawn_entity(&game_state()->levels[1], 1, 1, 1); // a deer on the up staircase
    struct game *g = game_state();
    g->player_x = 2;
    g->player_y = 1;
    clear_message_log();
    press(SDLK_PERIOD, KMOD_LSHIFT);
    EXPECT_EQ(g->current_level, 1);
    EXPECT_EQ(g->player_x, 1);
    // The cell still names entity 0, the deer: arriving neither removes it nor moves it aside.
    EXPECT_EQ(cell_at(current_level(), 1, 1)->entity, 0);
    expect_log({"You enter the Sand Tunnels.",
                "Deer hits you for 1 points of damage."}); // squared distance 0 is in reach
    expect_sound();                                        // sharing the staircase is allowed
    // Stepping off checks that the shared square does not trap the hero and that the record stays
    // sound once they part.
    press(SDLK_l);
    EXPECT_EQ(g->player_x, 2);
    expect_sound();
}
