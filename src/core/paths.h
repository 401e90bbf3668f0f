// Where the game's data files are: beside the program, installed, or where it was built for.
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
