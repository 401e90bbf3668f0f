// Saves carried between builds and machines: the current save copied out, and a save from
// elsewhere checked and installed in its place.
#pragma once

#include "core/atomic_file.h"

// Room for install_save's reason: a load's or a write's, and a path.
enum { INSTALL_PROBLEM_SIZE = 2 * FILE_PROBLEM_SIZE + 128 };

// --export FILE: the player's saved game, checked as a load checks it, written over `to`.
// The exit status: 0, or 1 with the reason on standard error.
int export_save(const char *to);
// --import FILE: the file checked exactly as a load checks it; a bad one is refused with the
// reason and nothing changes. A good one is installed as the player's save, the save it
// replaces first set aside as save.replaced (or save.replaced.2 and on). Refused while the
// game runs for this player. The exit status: 0, or 1 with the reason on standard error.
int import_save(const char *from);

// What --import does once the player's folder is its own: the file at `from` checked exactly as
// a load checks it, then written as the save `save`, a save there first moved aside (its new
// path into `kept_as`, FILE_PROBLEM_SIZE bytes; "" when there was none). Returns 1; or 0 with
// the reason in `why` (INSTALL_PROBLEM_SIZE bytes), a bad file then changing nothing. The game
// record holds the file's game afterwards.
int install_save(const char *from, const char *save, char *kept_as, char *why);
