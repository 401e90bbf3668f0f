// Complete games, played through the frame loop's entry points with synthetic key events:
// name entry, down the stairs, Baphomet, the Heart, back up, the altar, the victory notice,
// and with Return the name entry of a new game.
//
// The aided run keeps the hero alive: whenever health falls below half, it is set back to
// the maximum. That is the only help; every other change goes through the keys. The unaided
// run plays the same seeds without it, and its win rate is printed as a measure of
// difficulty, not asserted.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>

#include "play_driver.h"
#include "summary_line.h"

namespace {

const long KEY_LIMIT = 60000;
// The first seeds are played once more with explore and travel doing the searching, the keys
// of those games set beside today's.
const int FINDING_SEEDS = 40; // a game that needs more key presses has lost its way
// Keys without a new cell, level or kill after which a game has lost its way. The longest
// honest stretch is a rest from a third of the health to nine tenths, a point in 20 turns.
const long STALL_KEYS = 3000;
long longest_stall = 0; // over all games played, for the summary line
// Every state of a kept game is checked as its save would be read back; besides every state
// whose inventory changed, one in this many is saved and read back byte for byte.
const int SAVE_ROUND_TRIP_PERIOD = 3000;
struct save_watch saves;

int seed_count() {
    const char *text = getenv("QUEST_SEEDS");
    int n = text ? atoi(text) : 0;
    return n > 0 ? n : 200;
}

struct quest_outcome {
    enum driver_result result;
    long keys;
    long walk_steps; // taken by explore and travel, not keys
    int health_raises;
    std::string problem; // empty when the game went as it should
};

// Plays seed `seed` to its end. A won game is followed through the victory notice: Return
// must lead to the name entry of a fresh game.
quest_outcome play_quest(uint32_t seed, bool aided, bool finding = false) {
    struct quest_driver d;
    driver_init(&d, seed, aided);
    d.finding = finding;
    d.saves = finding ? nullptr : &saves;
    srand(seed);
    new_game();
    quit_requested = 0;

    quest_outcome out = {DRIVER_PLAYING, 0, 0, 0, ""};
    while (out.result == DRIVER_PLAYING && !d.broken[0]) {
        if (d.keys > KEY_LIMIT) {
            snprintf(d.reason, sizeof d.reason, "still playing after %ld keys", d.keys);
            out.result = DRIVER_STUCK;
            break;
        }
        if (d.keys - d.last_progress > STALL_KEYS) {
            const struct game *g = game_state();
            snprintf(
                d.reason, sizeof d.reason,
                "no new cell, level or kill in %ld keys (to key %ld), while %s; last key %s%s, "
                "mode %d, hero at (%d, %d) on level %d, %d of %d health",
                STALL_KEYS, d.keys, d.doing, SDL_GetKeyName(d.last_key),
                d.last_shift ? " with Shift" : "", (int)ui_mode, g->player_x, g->player_y,
                g->current_level, g->hp, g->max_hp);
            out.result = DRIVER_STALLED;
            break;
        }
        out.result = driver_act(&d);
        if (d.keys - d.last_progress > longest_stall) longest_stall = d.keys - d.last_progress;
    }
    out.keys = d.keys;
    out.walk_steps = d.walk_steps;
    out.health_raises = d.health_raises;
    if (d.broken[0]) {
        out.problem = std::string("broken invariant ") + d.broken;
        out.result = DRIVER_STUCK;
    } else if (out.result == DRIVER_STUCK || out.result == DRIVER_STALLED) {
        out.problem = d.reason;
    } else if (quit_requested) {
        out.problem = "the quit flag was raised";
    }
    if (out.result != DRIVER_WON || !out.problem.empty()) return out;

    // The notice is up and stays up on an empty frame; Return starts the next game.
    const struct play_input idle = {};
    if (!d.boss_notice_seen)
        out.problem = "won without the boss notice";
    else if (handle_modal_input(&idle, message_time()) != 1 || ui_mode != UI_VICTORY)
        out.problem = "the victory notice did not stay up";
    if (!out.problem.empty()) return out;
    press(SDLK_RETURN);
    const struct game *g = game_state();
    if (ui_mode != UI_NAME_ENTRY || g->turn != 0 || g->player_name[0] || g->current_level != 0 ||
        g->hp != 40 || find_inventory_kind(ITEM_HEART_OF_BAPHOMET) >= 0)
        out.problem = "Return on the victory notice did not open a new game's name entry";
    else if (const char *broken = check_invariants())
        out.problem = std::string("broken invariant in the new game: ") + broken;
    return out;
}

TEST(Quest, EverySeedIsWonWithHealthAidAndTheUnaidedWinRateIsReported) {
    int seeds = seed_count();
    save_watch_init(&saves, SAVE_ROUND_TRIP_PERIOD);
    int aided_won = 0, raises = 0;
    long aided_keys = 0, first_keys = 0;
    std::string failures;
    for (int seed = 1; seed <= seeds; seed++) {
        quest_outcome out = play_quest((uint32_t)seed, true);
        if (out.result == DRIVER_STALLED)
            FAIL() << "aided game, seed " << seed << ": " << out.problem;
        aided_keys += out.keys;
        if (seed <= FINDING_SEEDS) first_keys += out.keys;
        raises += out.health_raises;
        if (out.result == DRIVER_WON && out.problem.empty()) {
            aided_won++;
        } else {
            failures += "  seed " + std::to_string(seed) + ": " +
                        (out.problem.empty() ? "not won" : out.problem) + "\n";
        }
    }

    int won = 0, died = 0, gave_up = 0;
    long unaided_keys = 0;
    std::string unaided_failures;
    for (int seed = 1; seed <= seeds; seed++) {
        quest_outcome out = play_quest((uint32_t)seed, false);
        if (out.result == DRIVER_STALLED)
            FAIL() << "unaided game, seed " << seed << ": " << out.problem;
        unaided_keys += out.keys;
        if (out.problem.rfind("broken invariant", 0) == 0)
            unaided_failures += "  seed " + std::to_string(seed) + ": " + out.problem + "\n";
        if (out.result == DRIVER_WON && out.problem.empty())
            won++;
        else if (out.result == DRIVER_DIED)
            died++;
        else
            gave_up++;
    }

    const int finding_seeds = seeds < FINDING_SEEDS ? seeds : FINDING_SEEDS;
    int finding_won = 0;
    long finding_keys = 0, finding_steps = 0;
    std::string finding_failures;
    for (int seed = 1; seed <= finding_seeds; seed++) {
        quest_outcome out = play_quest((uint32_t)seed, true, true);
        if (out.result == DRIVER_STALLED)
            FAIL() << "aided game with explore and travel, seed " << seed << ": " << out.problem;
        finding_keys += out.keys;
        finding_steps += out.walk_steps;
        if (out.result == DRIVER_WON && out.problem.empty())
            finding_won++;
        else
            finding_failures += "  seed " + std::to_string(seed) + ": " +
                                (out.problem.empty() ? "not won" : out.problem) + "\n";
    }
    char line[600];
    snprintf(line, sizeof line,
             "quest: %d of %d seeds reached the victory notice and a new game (health raised "
             "%d times, %ld keys); unaided %d of %d won, %d died, %d gave up (%ld keys); longest "
             "stretch without progress %ld keys; %ld states fit to save, %ld saved and read back; "
             "with explore and travel %d of the first %d won in %ld keys (and %ld walked steps), "
             "%ld keys without",
             aided_won, seeds, raises, aided_keys, won, seeds, died, gave_up, unaided_keys,
             longest_stall, saves.states, saves.round_trips, finding_won, finding_seeds,
             finding_keys, finding_steps, first_keys);
    report_summary("quest", line);
    EXPECT_EQ(aided_won, seeds) << "seeds that were not won:\n" << failures;
    EXPECT_TRUE(unaided_failures.empty()) << "unaided games:\n" << unaided_failures;
    EXPECT_EQ(finding_won, finding_seeds) << "seeds not won with explore and travel:\n"
                                          << finding_failures;
}

} // namespace
