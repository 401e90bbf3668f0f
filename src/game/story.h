// The story of a finished game, as a text file for the player to keep or share: the hero, the
// outcome and its cause, the levels, turns and kills, the things carried, the last messages and
// the map around the hero.
#pragma once

#include <stddef.h>

struct game;

enum { DEATH_CAUSE_SIZE = 16 }; // a creature's name, as the entity record holds it

// The creature whose blow killed the hero of `g`, into `cause` (DEATH_CAUSE_SIZE bytes): the
// one whose "hits you for" line of the game's last turn first brought the hero to 0 or below,
// when it names a kind of the catalogue. Empty when the history tells no such blow (a history
// lost, or no death) or names no kind: the cause unknown.
void find_death_cause(const struct game *g, char *cause);
// A level's name as a sentence has it: "Ash Moors", "the Sand Tunnels", "the Defiled Tomb".
const char *level_title(int level);
// "killed by a Wild Boar", "killed by Baphomet", or "killed by an unknown foe" for an unknown
// (empty) cause.
void describe_death(const char *cause, char *out, size_t size);

enum {
    STORY_SIZE = 16384,    // room for the longest story
    STORY_MAP_RADIUS = 12, // the map is drawn this many squares around the hero each way
    STORY_LINES = 30,      // the last messages told
};

// The story of `g`, ended by a victory (`won`) or a death, at `date` (any text), into `out`
// (`size` bytes, cut short if too small). Returns its length.
// `seed`, when given, is told as the game's seed (any text: "7", "20270102, the daily game...").
size_t tell_story(const struct game *g, int won, const char *date, char *out, size_t size,
                  const char *seed = nullptr);
