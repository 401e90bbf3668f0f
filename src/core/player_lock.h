// One copy of the game a player's folder: an advisory lock held for the whole run.
#pragma once

enum lock_result { LOCK_HELD, LOCK_TAKEN_BY_ANOTHER, LOCK_FAILED };

// Takes the lock on the file "lock" in `folder` (with its trailing slash) and keeps it until
// the process ends: the kernel releases it then, however the process ends, so no stale lock
// is ever left. LOCK_TAKEN_BY_ANOTHER when another running copy holds it; LOCK_FAILED when the
// lock could not be had for another reason, with the reason in `why` (why_size bytes) for both.
enum lock_result lock_player_folder(const char *folder, char *why, int why_size);
