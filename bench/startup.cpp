// Start-up to the first frame, against the library work it contains. Each run is a fresh
// process (SDL and the GL driver start from nothing, as for a player):
//   game:      the shell's start-up with the game's own functions (window and context,
//              programs, atlas, new_game) and the first frame, portraits loaded;
//   libraries: the same calls into SDL, GL and stb alone: window and context, the two
//              shader programs compiled and linked, the atlas and the eleven portrait loads
//              decoded and uploaded, the three templates decoded and turned into maps, and
//              one clear and swap.
// Runs alternate; medians are printed with their ratio.
#include <stb_herringbone_wang_tile.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "child.h"
#include "gl_window.h"
#include "world/level_gen.h"

enum { RUNS = 9 };

static const char *const template_files[] = {
    "data/woods.png",
    "data/sand_tunnels.png",
    "data/template_rooms_limit_connectivity.png",
};
// The side panel's eleven loads: the level portrait three times, then one per creature kind.
static const char *const portrait_files[] = {
    "data/p_ash_moor.png", "data/p_ash_moor.png",     "data/p_ash_moor.png", "data/p_boar.png",
    "data/p_deer.png",     "data/p_corpse.png",       "data/p_corpse.png",   "data/p_sand_worm.png",
    "data/p_scarab.png",   "data/p_black_knight.png", "data/p_baphomet.png",
};

static double run_game_start(void) {
    double start = bench_seconds();
    SDL_Window *window = open_bare_window();
    set_up_game_gl();
    srand((unsigned)time(nullptr));
    new_game();
    game_frame(window);
    glFinish();
    return bench_seconds() - start;
}

static void upload(const char *path, int components, GLint format, GLint filter) {
    int w, h;
    unsigned char *pixels = stbi_load(data_path(path), &w, &h, nullptr, components);
    if (!pixels) return;
    GLuint texture;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, format, w, h, 0, components == 1 ? GL_RED : GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels);
    stbi_image_free(pixels);
}

static GLuint bare_program(const char *fragment) {
    GLuint program = glCreateProgram_();
    const char *sources[2] = {vertex_source, fragment};
    const GLenum types[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
    for (int i = 0; i < 2; i++) {
        GLuint shader = glCreateShader_(types[i]);
        glShaderSource_(shader, 1, &sources[i], nullptr);
        glCompileShader_(shader);
        glAttachShader_(program, shader);
    }
    glLinkProgram_(program);
    GLint linked = 0;
    glGetProgramiv_(program, GL_LINK_STATUS, &linked);
    return program;
}

static double run_library_start(void) {
    double start = bench_seconds();
    SDL_Window *window = open_bare_window();
    load_gl_functions();
    glUseProgram_(bare_program(glyph_fragment_source));
    bare_program(image_fragment_source);
    upload("data/terminal8x8_gs_ro.png", 1, GL_R8, GL_NEAREST);
    static unsigned char map[60 * 60 * 3];
    for (const char *file : template_files) {
        int w, h;
        unsigned char *pixels = stbi_load(data_path(file), &w, &h, nullptr, 3);
        if (!pixels) exit(1);
        stbhw_tileset tileset;
        stbhw_build_tileset_from_image(&tileset, pixels, w * 3, w, h);
        stbhw_generate_image(&tileset, nullptr, map, 180, 60, 60);
        stbhw_free_tileset(&tileset);
        stbi_image_free(pixels);
    }
    for (const char *file : portrait_files)
        upload(file, 4, GL_RGBA, GL_LINEAR);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    glFinish();
    return bench_seconds() - start;
}

static char renderer[200] = "unknown";

// Runs this program again as `mode` and reads the seconds it prints, and the renderer.
static double child_seconds(const char *self, const char *mode) {
    int out_fd;
    pid_t pid = start_child(self, mode, &out_fd);
    if (pid < 0) exit(1);
    char text[256] = {0};
    ssize_t got = read(out_fd, text, sizeof text - 1);
    close(out_fd);
    int status = 0;
    waitpid(pid, &status, 0);
    if (got <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "bench_startup: the %s run failed\n", mode);
        exit(1);
    }
    const char *name = strchr(text, ' ');
    if (name) snprintf(renderer, sizeof renderer, "%.*s", (int)strcspn(name + 1, "\n"), name + 1);
    return atof(text);
}

int main(int argc, char **argv) {
    if (argc == 2 && (strcmp(argv[1], "game") == 0 || strcmp(argv[1], "libraries") == 0)) {
        double seconds = strcmp(argv[1], "game") == 0 ? run_game_start() : run_library_start();
        printf("%.6f %s\n", seconds, gl_renderer());
        fflush(stdout);
        _exit(0); // no SDL_Quit: the process ends here, as the timing did
    }
    char self[PATH_MAX];
    if (!own_program_path(self, sizeof self)) return 1;
    // A player folder of the runs' own, inherited by each: nothing of a real one is read or
    // written. The game's start-up here keeps nothing, so the folder stays empty.
    char folder[] = "/tmp/ash-bench-startup.XXXXXX";
    if (!mkdtemp(folder)) return 1;
    setenv("XDG_DATA_HOME", folder, 1);
    double game[RUNS], libraries[RUNS];
    for (int r = 0; r < RUNS; r++) {
        game[r] = child_seconds(self, "game");
        libraries[r] = child_seconds(self, "libraries");
    }
    rmdir(folder);
    std::sort(game, game + RUNS);
    std::sort(libraries, libraries + RUNS);
    double g = game[RUNS / 2], l = libraries[RUNS / 2];
    choose_video_driver();
    printf("startup: renderer %s (SDL video driver %s)\n", renderer,
           getenv("SDL_VIDEODRIVER") ? getenv("SDL_VIDEODRIVER") : "x11");
    printf("startup: start-up to the first frame: %.1f ms; its library work alone: %.1f ms\n",
           g * 1e3, l * 1e3);
    printf("startup: start-up / library work = %.2f\n", g / l);
    return 0;
}
