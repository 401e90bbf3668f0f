// What the player asks of the game, whatever device it came from: one small record.
#pragma once

#include <stdint.h>

enum command_kind {
    COMMAND_NONE = 0,
    // In play: the rules' own turns (apply_command).
    COMMAND_STEP,        // step by (dx, dy), or attack what stands there
    COMMAND_WAIT,        // let a turn pass
    COMMAND_STAIRS_UP,   // take the staircase up the hero stands on
    COMMAND_STAIRS_DOWN, // take the staircase down
    // The boxes over the map (apply_box_command).
    COMMAND_OPEN_PICKUP,    // the list of what lies here
    COMMAND_OPEN_DROP,      // the inventory, to drop from
    COMMAND_OPEN_INVENTORY, // the inventory, to use, wear or take off
    COMMAND_ASK_QUIT,       // the quit question
    COMMAND_PICK_UP,        // the line `slot` of the pickup box
    COMMAND_DROP,           // the inventory slot `slot`
    COMMAND_USE,            // the inventory slot `slot`
    COMMAND_ANSWER_YES,     // to the quit question
    COMMAND_ANSWER_NO,      //
    COMMAND_CLOSE_BOX,      // back to play from any box but the game-over notice
    COMMAND_NAME_LETTER,    // `letter`, lower case, to the hero's name
    COMMAND_ERASE_LETTER,   // the name's last letter
    COMMAND_NAME_DONE,      // the name entry is over
    COMMAND_ACKNOWLEDGE,    // a notice read: the boss, the victory, the game over
};

struct command {
    int32_t kind;   // command_kind
    int32_t dx, dy; // COMMAND_STEP: -1, 0 or 1 each
    int32_t slot;   // COMMAND_PICK_UP, COMMAND_DROP, COMMAND_USE: from 0
    char letter;    // COMMAND_NAME_LETTER: 'a' to 'z'
};
