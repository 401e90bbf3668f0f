// The core on its own, linked without SDL: the program's folder, and the last word on failures
// (standard error, the display the program installs, status 1). It links only if no core file
// calls into SDL.
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/errors.h"
#include "core/paths.h"

static int failures = 0;

static void check(bool ok, const char *what) {
    printf("%s: %s\n", ok ? "ok" : "FAIL", what);
    if (!ok) failures++;
}

static int shown_to; // the pipe the display writes what it was given into

static void display_into_pipe(const char *title, const char *text) {
    char line[ERROR_TEXT_SIZE + 64];
    const int n = snprintf(line, sizeof line, "%s|%s", title, text);
    if (write(shown_to, line, (size_t)n) != n) _exit(3);
}

struct ending {
    int status;      // the child's exit status, -1 when it did not exit
    char err[256];   // its standard error
    char shown[256]; // what the display was given: "title|text", empty when none
};

// fatal_error("Template %s: %d", "woods", 7) in a child, with or without a display.
static struct ending end_in_child(bool with_display) {
    struct ending e;
    memset(&e, 0, sizeof e);
    int err_pipe[2], shown_pipe[2];
    if (pipe(err_pipe) != 0 || pipe(shown_pipe) != 0) exit(2);
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        dup2(err_pipe[1], STDERR_FILENO);
        close(err_pipe[0]);
        close(shown_pipe[0]);
        shown_to = shown_pipe[1];
        if (with_display) set_error_display(display_into_pipe);
        fatal_error("Template %s: %d", "woods", 7);
    }
    close(err_pipe[1]);
    close(shown_pipe[1]);
    int status = 0;
    waitpid(child, &status, 0);
    e.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ssize_t n = read(err_pipe[0], e.err, sizeof e.err - 1);
    e.err[n > 0 ? n : 0] = '\0';
    n = read(shown_pipe[0], e.shown, sizeof e.shown - 1);
    e.shown[n > 0 ? n : 0] = '\0';
    close(err_pipe[0]);
    close(shown_pipe[0]);
    return e;
}

int main(void) {
    const struct ending shown = end_in_child(true);
    check(shown.status == 1, "a fatal error ends with status 1");
    check(strcmp(shown.err, "Template woods: 7\n") == 0, "its text is on standard error");
    check(strcmp(shown.shown, "Curse of Ash Moors|Template woods: 7") == 0,
          "the installed display is given the game's name and the text");

    const struct ending alone = end_in_child(false);
    check(alone.status == 1 && strcmp(alone.err, "Template woods: 7\n") == 0 && !alone.shown[0],
          "without a display the text is on standard error alone, status 1");

    // Data beside the program: the folder the kernel names for this program.
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    check(n > 0, "the kernel names the program's file");
    exe[n > 0 ? n : 0] = '\0';
    if (char *slash = strrchr(exe, '/')) slash[1] = '\0';
    char expected[PATH_MAX + 16];
    snprintf(expected, sizeof expected, "%sdata/woods.png", exe);
    check(strcmp(data_path("data/woods.png"), expected) == 0,
          "data files are found in the program's folder");
    if (failures) printf("%d checks failed\n", failures);
    return failures ? 1 : 0;
}
