// Where files are: the game's data folder and the player's own folder.
#pragma once

// The path of a data file named as the build folder has it, e.g. "data/woods.png": in the
// folder "data/" beside the program (the build folder, an unpacked archive), else in the
// installed data folder relative to the program, else in the data folder of the prefix the
// program was built for. With none of them there the path is the one beside the program, where
// loading then fails as for any missing file. A static buffer that the next call overwrites.
const char *data_path(const char *relative);

// Where the data folder was found.
enum data_place { DATA_BESIDE_PROGRAM, DATA_INSTALLED, DATA_BUILT_FOR, DATA_NOWHERE };
// The choice data_path makes once, with its places given: the program's folder (with a trailing
// slash), the installed data folder relative to it, the built-for data folder. For the installed
// and built-for places `folder` gets the folder's real path with a trailing slash.
enum data_place choose_data_folder(const char *program_folder, const char *installed,
                                   const char *built_for, char *folder, int size);

// The player's own folder (saved game, records, settings), from SDL_GetPrefPath, which honours
// XDG_DATA_HOME; created on first use. Null when it cannot be had: then
// player_folder_problem() says why, and nothing is kept between runs.
const char *player_folder(void);
const char *player_folder_problem(void);
// The path of a file in the player's folder, e.g. player_path("save"); null without the
// folder. A static buffer that the next call overwrites.
const char *player_path(const char *name);
