// Building the three levels from template images, and starting a game.
#pragma once

#include <stdint.h>

void new_game(void);
void setup_world(void);
void generate_level(int level_index, const char *template_path);
// Returns a 60 x 60 RGB map (10,800 bytes) that the caller frees; fills wall_palette.
uint8_t *load_level_template(const char *template_path, uint32_t wall_palette[3]);
