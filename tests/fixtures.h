// Small levels drawn as rows of characters, for tests of the rules and the views.
//
//   '#' rock            '.' floor            '@' the hero, on floor
//   '<' up staircase    '>' down staircase   '*' arena floor
//   creatures by their glyph: b boar, d deer, c corpse, w sandworm, s scarab warrior,
//   k black knight, B Baphomet; and x burnt corpse, T treasury chest, S Altar of Sol.
//
// Rows start at the map's top-left corner; the rest of the 60 x 60 map is rock.
#pragma once

#include <gtest/gtest.h>
#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/game_state.h"

// Clears the whole game and draws the rows as level `level_index`, which becomes current.
// The hero gets the starting numbers: 40 of 40 health, sight 10, no target, turn 0, and
// the starting kit (a Dagger of damage 3 wielded, Ragged Clothes worn). Nothing is seen.
void load_fixture(std::initializer_list<const char *> rows, int level_index = 0);

// Draws the rows as another level of the same game, leaving the rest untouched.
void load_fixture_level(int level_index, std::initializer_list<const char *> rows);

// The entity standing at (x, y) of the current level, or nullptr.
struct entity *entity_at(int x, int y);

// Frees every line of the message log and empties it.
void clear_message_log(void);

// Lines now in the message log, oldest first, up to the first empty entry.
int message_log_count(void);

// The smallest seed from 1 on for which `draws` holds when run right after srand(seed).
// For example find_seed([] { return rand() % 101 < 50; }) gives a seed whose first
// chance(50) holds. Searches at most a million seeds; 0 when none fits.
unsigned find_seed(const std::function<bool()> &draws);

// How many rand() draws were taken since srand(seed), judged by the next value of the
// sequence; -1 when it is not among the first 1000. Leaves the sequence somewhere else.
int draws_since(unsigned seed);

// Expects the message log to hold exactly these lines, oldest first.
void expect_log(std::initializer_list<const char *> lines);

// Expects every record invariant to hold.
void expect_sound(void);

// Screen text fit for a log: printable ASCII as it is, a backslash doubled and every other
// byte (the code page's pictures, such as 0x0f for the sun) as \xNN.
std::string escaped(const char *text);

// The whole file, or an empty string when it cannot be read.
std::string read_file(const std::string &path);

// The message history, a line each: its turn, a blank, then its text.
std::vector<std::string> history_lines(void);

// Runs `./TOOL FOLDER` (a tool built beside the test binaries) into a private folder and
// expects each of the files it writes there to equal, byte for byte, the committed file of the
// same name in `committed_folder`.
void expect_tool_reproduces(const char *tool, const char *committed_folder,
                            const std::vector<std::string> &files);

// The game `g` as a saved file would hold it, in mode `mode`; empty (and a failure) when it
// cannot be encoded.
std::vector<unsigned char> save_bytes(int32_t mode = UI_PLAY, const struct game *g = game_state());

// Writes `v` little-endian into bytes at..at+3 of a saved file.
void put_u32(std::vector<unsigned char> &bytes, size_t at, uint32_t v);

// Makes the header's checksum right again after a change, as a forger would.
void reseal(std::vector<unsigned char> &bytes);

// Makes the header's payload size match the file's length, then reseals: what a forger does
// after adding or removing bytes past the header.
void reseal_with_size(std::vector<unsigned char> &bytes);

// Puts `size` bytes of `record`, compressed, in place of the file's compressed record, with the
// header's payload size and checksum made right.
void repack(std::vector<unsigned char> &bytes, const void *record, size_t size);

// The game `g` as the program before the message history saved it (format version 1): the
// first `record_size` bytes of the record, compressed whole.
std::vector<unsigned char> version1_save_bytes(int32_t mode, const struct game *g,
                                               size_t record_size = sizeof(struct game));

// The contents of a saved file, inflated; empty when they do not inflate.
std::vector<unsigned char> save_contents(const std::vector<unsigned char> &bytes);

// Encodes the game in ui_mode, decodes the save into another record and compares the two byte
// for byte (what a save leaves out cleared), the mode read back with the one saved (play for
// the quit question), and the history read back with the log's.
testing::AssertionResult save_round_trips(void);

// Follows a long run's states, each already found sound by check_invariants. Every state a
// kept game is in must pass the rest of the checks a save is read back with (cheap); the
// full round trip of save_round_trips (costly: the record is megabytes) is made every
// `period`-th such state, and sooner, after period / 4, for a state whose inventory or worn
// items changed since the last round trip.
struct save_watch {
    int period;
    long states, round_trips;               // savable states seen, and round trips made
    long since_trip;                        // savable states since the last round trip
    struct item inventory[INVENTORY_SLOTS]; // at the last round trip
    int32_t equipped[2];
};
void save_watch_init(struct save_watch *w, int period);
testing::AssertionResult watch_save(struct save_watch *w);

// A private temporary folder (mkdtemp), removed with everything in it at the end of the scope:
// two copies of a test running at once never share a file.
struct scratch_dir {
    char path[4096];
    int owner; // the process that made it, and the only one that removes it
    scratch_dir();
    ~scratch_dir();
    std::string file(const char *name) const { return std::string(path) + "/" + name; }
};

// A file in a private folder for a death test's child to write and its parent to read. The
// folder is the parent's: a child forked by the "fast" style shares it, and a child re-run by
// the "threadsafe" style finds it through the environment.
std::string death_test_file(const char *name);

// A finished game's records line as the table tests lay it out: played at 2026-12-22 06:00,
// 3 slain, nothing else but what is given.
struct finished_game;
struct finished_game finished_row(const char *name, int won, int deepest, uint32_t turns);
