// The player's settings file: the look chosen with F2, kept between runs.
#pragma once

// Reads player_path("settings") into current_look; a missing or unreadable file, or no player
// folder, leaves the default look.
void load_settings(void);
// Writes the settings as a whole new file. Returns 1 when written; 0 when there is no player
// folder or the write failed (the reason on stderr, the old file left whole).
int save_settings(void);
// F2: the other look, saved at once.
void toggle_high_contrast(void);
