/*
 * Checks a run's lines in order against a recorded text file, or writes them out to become that
 * file. golden_open chooses the mode, and a non-null `recording` tells the later calls which one
 * holds. Call golden_check once a point, then golden_finish after a complete run or golden_abandon
 * after a broken one.
 */
#include "golden_values.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

#ifndef GOLDEN_FOLDER
#error "GOLDEN_FOLDER names the folder of the committed golden files"
#endif

const char *golden_folder(void) {
    const char *record = getenv("GOLDEN_RECORD");
    return record && record[0] ? record : GOLDEN_FOLDER;
}

// The recording's own file until it completes.
static std::string recording_path(const struct golden_values *v) {
    // In the same folder as the target, so that the rename in golden_finish stays within one file
    // system.
    return std::string(v->path) + ".recording";
}

bool golden_open(struct golden_values *v, const char *name, bool record,
                 bool (*keep)(const char *line)) {
    v->lines.clear();
    v->next = 0;
    // Drops the pointer without closing it, so an earlier recording must be finished or abandoned
    // before the struct is opened again.
    v->recording = nullptr;
    v->difference.clear();
    snprintf(v->path, sizeof v->path, "%s/%s", golden_folder(), name);
    const char *env = getenv("GOLDEN_RECORD");
    if (record && env && env[0]) {
        v->recording = fopen(recording_path(v).c_str(), "w");
        if (!v->recording)
            v->difference = "cannot write " + recording_path(v) + ": " + strerror(errno);
        return v->recording != nullptr;
    }
    FILE *f = fopen(v->path, "r");
    if (!f) {
        v->difference = std::string("cannot read the recorded values ") + v->path + ": " +
                        strerror(errno) + " (GOLDEN_RECORD=FOLDER records them)";
        return false;
    }
    // Holds a line of up to 254 characters with its newline; a longer one would be split into
    // several entries.
    char line[256];
    while (fgets(line, sizeof line, f)) {
        line[strcspn(line, "\n")] = '\0';
        if (!keep || keep(line)) v->lines.push_back(line);
    }
    fclose(f);
    return true;
}

bool golden_check(struct golden_values *v, const char *line) {
    if (v->recording) {
        if (fprintf(v->recording, "%s\n", line) < 0) {
            v->difference = "cannot write " + recording_path(v);
            return false;
        }
        return true;
    }
    if (v->next >= v->lines.size()) {
        v->difference = std::string("a point after the last recorded one: ") + line;
        return false;
    }
    const std::string &recorded = v->lines[v->next];
    if (recorded != line) {
        // The number counts kept lines only, so with a `keep` filter it can be lower than the
        // line's place in the file.
        v->difference = std::string("the first point that differs (line ") +
                        std::to_string(v->next + 1) + " of " + v->path + " among the compared)" +
                        ":\n  recorded: " + recorded + "\n  now:      " + line;
        return false;
    }
    v->next++;
    return true;
}

bool golden_finish(struct golden_values *v) {
    if (v->recording) {
        // fclose writes out what is still buffered, so its result must be known before the old
        // file is replaced.
        bool written = fclose(v->recording) == 0;
        v->recording = nullptr;
        if (written && rename(recording_path(v).c_str(), v->path) == 0) return true;
        v->difference = "cannot put the recording in place at " + std::string(v->path);
        return false;
    }
    if (v->next == v->lines.size()) return true;
    v->difference = "the run ended before the recorded point " + v->lines[v->next];
    return false;
}

void golden_abandon(struct golden_values *v) {
    // Does nothing when comparing or after golden_finish, which clears the pointer.
    if (!v->recording) return;
    fclose(v->recording);
    v->recording = nullptr;
    remove(recording_path(v).c_str());
}
