// The story of a finished game, as a text file for the player to keep or share: the hero, the
// outcome and its cause, the levels, turns and kills, the things carried, the last messages and
// the map around the hero.
#pragma once

#include <stddef.h>

struct game;

enum {
    STORY_SIZE = 16384,    // room for the longest story
    STORY_MAP_RADIUS = 12, // the map is drawn this many squares around the hero each way
    STORY_LINES = 30,      // the last messages told
};

// The story of `g`, ended by a victory (`won`) or a death, at `date` (any text), into `out`
// (`size` bytes, cut short if too small). Returns its length.
size_t tell_story(const struct game *g, int won, const char *date, char *out, size_t size);
