// The right-hand strip: place or target, the hero's numbers, keys and a portrait.
#pragma once

#include <SDL2/SDL_opengl.h>
#include <stdint.h>

#include "game/game_state.h"
#include "ui/views/key_words.h"

// Loaded at start-up by load_portraits (before the first frame, in the GL state it leaves as
// it found it); 0 where the file could not be read.
extern GLuint level_portraits[LEVEL_COUNT];
extern GLuint creature_portraits[ENTITY_KIND_COUNT]; // 0 for a kind without a portrait
void load_portraits(void);

// The panel's key rows, from its row PANEL_KEYS_FIRST_ROW down: the label it shows from its
// second column and the key a click on it stands for.
enum { PANEL_KEYS_FIRST_ROW = 37, PANEL_COLUMNS = 16, PANEL_NAME_COLUMNS = 12, PANEL_KEY_ROWS = 6 };
struct panel_key {
    int32_t key;  // SDL_Keycode
    uint16_t mod; // SDL_Keymod
    const char *label;
};
extern const struct panel_key panel_keys[PANEL_KEY_ROWS];
// The replay viewer's keys, shown in their place while `panel_shows_replay_keys` is set.
extern const struct panel_key replay_panel_keys[PANEL_KEY_ROWS];
extern bool panel_shows_replay_keys;
// Each row's label with its key named as bound (the settings fill them), and the label a row
// shows now.
extern const struct keyed_text panel_key_texts[PANEL_KEY_ROWS];
extern const struct keyed_text replay_panel_key_texts[PANEL_KEY_ROWS];
const char *panel_key_label(int row);

void draw_side_panel(void);

// Up to four lines of at most 14 letters, parted by line breaks, shown in the panel's blank rows
// below the numbers, as a replay says it is one; empty for none.
enum { PANEL_BANNER_SIZE = 64 };
extern char panel_banner[PANEL_BANNER_SIZE];
