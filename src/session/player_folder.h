// The player's own folder, where the saved game, the records and the settings are kept.
#pragma once

// The folder, from SDL_GetPrefPath, which honours XDG_DATA_HOME; created on first use. Null
// when it cannot be had: then player_folder_problem() says why, and nothing is kept between
// runs.
const char *player_folder(void);
const char *player_folder_problem(void);
// The path of a file in the player's folder, e.g. player_path("save"); null without the
// folder. A static buffer that the next call overwrites.
const char *player_path(const char *name);
