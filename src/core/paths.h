// Where files are: the game's data folder and the player's own folder.
#pragma once

// The path of a data file, e.g. "data/woods.png", beside the program; a static buffer that the
// next call overwrites.
const char *data_path(const char *relative);
