// The recorded values a golden run is compared with, one line a point, and their recording.
//
// The committed files live in GOLDEN_FOLDER (tests/golden of the sources). With GOLDEN_RECORD
// set to a folder, a run writes its own file there instead of comparing it, and reads the files
// it only compares from there too.
#pragma once

#include <stdio.h>

#include <string>
#include <vector>

struct golden_values {
    char path[512];                 // the file compared with or recorded into
    std::vector<std::string> lines; // what was recorded, in the order of the points
    size_t next;                    // the line the next point is compared with
    FILE *recording;                // open while recording: the new file, beside `path`
    std::string difference;         // the first point that differs, in words
};

// Where the golden files are read from: GOLDEN_RECORD when set, else the committed folder.
const char *golden_folder(void);

// Opens `name` for comparing; with `record` and GOLDEN_RECORD set, for recording instead.
// `keep` picks the lines a run compares when it plays only some of the recorded games.
// False, with `difference` saying why, when the file cannot be read or written.
bool golden_open(struct golden_values *v, const char *name, bool record,
                 bool (*keep)(const char *line) = nullptr);

// Compares the point's line with the recorded one, or records it. False at the first difference.
bool golden_check(struct golden_values *v, const char *line);

// After a complete run: false when recorded points were never reached. A recording replaces
// the file only here, when the run went to its end.
bool golden_finish(struct golden_values *v);

// Stops a recording that did not complete, leaving the file as it was.
void golden_abandon(struct golden_values *v);
