// Resident memory of the running game against a bare SDL window with a GL context. The game
// is the real program beside this one (ash-moors in the same build folder), read from /proc
// after three seconds of frames; the bare window is this program run again, drawing clear
// frames for as long. Same video driver and GL renderer for both. The game gets a player folder
// of its own.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "child.h"
#include "gl_window.h"

static long rss_kib(pid_t pid) {
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE *f = fopen(path, "r");
    if (!f) return -1;
    long kib = -1;
    while (fgets(line, sizeof line, f))
        if (sscanf(line, "VmRSS: %ld", &kib) == 1) break;
    fclose(f);
    return kib;
}

// Starts `program` (with `argument`, or none), lets it run three seconds, reads its
// resident set and ends it.
// Its first line of standard output goes into `first_line`.
static long rss_of_run(const char *program, const char *argument, char *first_line, int size) {
    int out_fd;
    pid_t pid = start_child(program, argument, &out_fd);
    if (pid < 0) return -1;
    FILE *out = fdopen(out_fd, "r");
    if (!out || !fgets(first_line, size, out)) first_line[0] = 0;
    first_line[strcspn(first_line, "\n")] = 0;
    sleep(3);
    long kib = rss_kib(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (out) fclose(out);
    return kib;
}

int main(int argc, char **argv) {
    if (argc == 2 && strcmp(argv[1], "bare") == 0) {
        SDL_Window *window = open_bare_window();
        printf("%s\n", gl_renderer());
        fflush(stdout);
        for (;;) {
            glClear(GL_COLOR_BUFFER_BIT);
            SDL_GL_SwapWindow(window);
        }
    }
    choose_video_driver(); // inherited by both runs
    // The game's player folder, its own: nothing of a real one is read or written.
    char folder[] = "/tmp/ash-bench-memory.XXXXXX";
    if (!mkdtemp(folder)) return 1;
    setenv("XDG_DATA_HOME", folder, 1);
    char self[PATH_MAX], game[PATH_MAX + 16];
    if (!own_program_path(self, sizeof self)) return 1;
    snprintf(game, sizeof game, "%.*s/ash-moors", (int)(strrchr(self, '/') - self), self);
    if (access(game, X_OK) != 0) {
        fprintf(stderr, "bench_memory: no %s\n", game);
        return 1;
    }
    char renderer[256], size_line[256];
    long bare = rss_of_run(self, "bare", renderer, sizeof renderer);
    long played = rss_of_run(game, nullptr, size_line, sizeof size_line);
    const std::string rm = std::string("rm -rf '") + folder + "'";
    if (system(rm.c_str()) != 0) {}
    if (bare <= 0 || played <= 0) {
        fprintf(stderr, "bench_memory: a run failed\n");
        return 1;
    }
    printf("memory: renderer %s (SDL video driver %s)\n", renderer,
           getenv("SDL_VIDEODRIVER") ? getenv("SDL_VIDEODRIVER") : "x11");
    printf("memory: resident set of the running game: %ld KiB; of a bare SDL window with a GL "
           "context: %ld KiB\n",
           played, bare);
    printf("memory: game / bare window = %.2f (the game record alone is %.2f MiB)\n",
           (double)played / bare, sizeof(struct game) / (1024.0 * 1024.0));
    return 0;
}
