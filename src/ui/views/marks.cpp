/*
 * Holds the shared device marks, starting with no choice or hover.
 */
#include "ui/views/marks.h"

#include "game/game_state.h"

int32_t marked_box_choice = -1;
int32_t marked_box_mode = UI_PLAY;
struct pointer_marks pointer_marks = {true, -1, -1, -1, false};
bool pad_in_use = false;
