// The mode machine: the boxes over the map and the keys they take.
#pragma once

#include <SDL2/SDL_events.h>

// Returns 1 while a box is up after handling the event, else 0.
int handle_modal_input(const SDL_Event *event);

// Takes the help box down, back to the mode it was opened over: the game is then saved as it
// stood under the box.
void close_help(void);

// The quit question again, saying first that the game could not be saved and why.
void ask_quit_after_failed_save(const char *why);
// True while that question is up: a yes then quits although the game is not saved.
bool quit_question_names_failed_save(void);
