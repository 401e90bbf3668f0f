// What the views show of each entity kind beside the rules' catalogue: the side panel's
// portrait, its colours in the high-contrast and colour-blind looks and the help's name.
#pragma once

#include <stdint.h>

struct creature_look {
    const char *portrait;   // the side panel's picture as the target; nullptr: the level's
    uint32_t high_contrast; // its colour in the high-contrast look; 0 keeps its own
    uint32_t red_green;     // its colour in the look for deuteranopia and protanopia
    uint32_t blue_yellow;   // its colour in the look for tritanopia
    const char *help_name;  // listed by its letter in the help; nullptr: not listed
};

// The row of an entity kind; nullptr for no kind.
const struct creature_look *creature_look_of(int kind);
