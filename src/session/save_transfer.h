// Saves carried between builds and machines: the current save copied out, and a save from
// elsewhere checked and installed in its place.
#pragma once

// --export FILE: the player's saved game, checked as a load checks it, written over `to`.
// The exit status: 0, or 1 with the reason on standard error.
int export_save(const char *to);
// --import FILE: the file checked exactly as a load checks it; a bad one is refused with the
// reason and nothing changes. A good one is installed as the player's save, the save it
// replaces first set aside as save.replaced (or save.replaced.2 and on). Refused while the
// game runs for this player. The exit status: 0, or 1 with the reason on standard error.
int import_save(const char *from);
