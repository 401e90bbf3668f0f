// The replay in a window: the recorded commands at their recorded times, scaled by the speed.
#pragma once

// --replay FILE: plays it in a window (Space pauses, + and - set the speed, . steps a command,
// Home starts again, Escape ends). 0, or 1 when the recording is refused.
int show_replay(const char *path);
