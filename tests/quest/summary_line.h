// The one line a long test reports: printed, and kept in test-summaries/ of the working
// directory (the build folder), where ./run-tests picks it up to show it also on success.
#pragma once

#include <stdio.h>
#include <sys/stat.h>

inline void report_summary(const char *name, const char *line) {
    printf("%s\n", line);
    fflush(stdout);
    mkdir("test-summaries", 0755);
    char path[256];
    snprintf(path, sizeof path, "test-summaries/%s.txt", name);
    FILE *f = fopen(path, "w");
    if (!f) return;
    fprintf(f, "%s\n", line);
    fclose(f);
}
