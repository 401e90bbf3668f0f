// The frame that autosaves against the frame that does not, in one run: pairs of frames in
// play, each with a wait key, through the shell's own frame as the loop runs it (update, event,
// session, picture, swap), then the session's work after the swap, timed apart. Before the
// first of a pair the turn is set mid-way between autosaves, before the second one short of
// the next, so that only the second saves. The key's frame only calls for the save; after its
// swap the game is packed and the writer woken (off the key's path: no input is taken between
// them). The writer checks, compresses, writes and syncs on its own thread while the frames go
// on, a frame every FRAME_GAP_MS; nothing here waits for it outside a frame: the frames after
// the autosave are timed until the one that takes the write's end (the recording grows then by
// the commands held for it), and the worst of them, with its work after the swap, holds any
// wait for the writer. A history of 500 lines is kept. Prints the medians over AUTOSAVES pairs
// and their ratios to the plain frame: the key's frame to its swap, and with its work after.
#include <sched.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "core/atomic_file.h"
#include "game/game_state.h"
#include "game/message_log.h"
#include "game/recording.h"
#include "gl_window.h"
#include "session/session.h"

enum {
    AUTOSAVES = 100,
    WARM_UP_PAIRS = 5,
    AUTOSAVE_PERIOD = 100,
    HISTORY_LINES = 500,
    FRAME_GAP_MS = 2, // between the frames after an autosave, as keys held down come
    FRAMES_AFTER_LIMIT = 500,
};

static SDL_Window *window;
static std::string save_path, recording_path;

// One frame with the wait key, finished on the GL side: its seconds to the end of the swap, and
// into *after those of the session's work after it.
static double wait_frame(double *after) {
    SDL_Event wait;
    memset(&wait, 0, sizeof wait);
    wait.type = SDL_KEYDOWN;
    wait.key.keysym.sym = SDLK_PERIOD;
    game_state()->hp = game_state()->max_hp; // the creatures never end the run
    glFinish();
    const double start = bench_seconds();
    SDL_Event none;
    SDL_PollEvent(&none);
    run_frame_at(SDL_GetTicks(), &wait);
    SDL_GL_SwapWindow(window);
    glFinish();
    const double swapped = bench_seconds();
    session_after_frame();
    *after = bench_seconds() - swapped;
    return swapped - start;
}

static bool saved(void) {
    struct stat st;
    return stat(save_path.c_str(), &st) == 0;
}

static long recording_size(void) {
    struct stat st;
    return stat(recording_path.c_str(), &st) == 0 ? (long)st.st_size : -1;
}

static double median(double *v, int n) {
    std::sort(v, v + n);
    return v[n / 2];
}

int main(void) {
    char folder[] = "/tmp/ash-bench-autosave.XXXXXX";
    if (!mkdtemp(folder)) return 1;
    setenv("XDG_DATA_HOME", folder, 1);
    save_path = std::string(folder) + "/ash-moors/save";
    recording_path = std::string(folder) + "/ash-moors/recordings/current.rec";
    window = open_bare_window();
    set_up_game_gl();
    const struct start_options seeded = {true, 1, false, false};
    if (prepare_session(&seeded) >= 0) return 1;
    start_session(&seeded);
    struct game *g = game_state();
    snprintf(g->player_name, sizeof g->player_name, "Bench");
    ui_mode = UI_PLAY;
    for (int k = 0; k < HISTORY_LINES; k++)
        restore_message_history("The Sandworm hits you for 4 damage. You hit the Sandworm.", 0);

    static double plain[AUTOSAVES], saving[AUTOSAVES], after[AUTOSAVES];
    static double plain_whole[AUTOSAVES], saving_whole[AUTOSAVES], packing[AUTOSAVES];
    int missed = 0;
    for (int pair = -WARM_UP_PAIRS; pair < AUTOSAVES; pair++) {
        const uint32_t period = (uint32_t)(pair + WARM_UP_PAIRS + 1) * AUTOSAVE_PERIOD;
        g->turn = period + AUTOSAVE_PERIOD / 2;
        unlink(save_path.c_str()); // the last pair's file; its writer has renamed it
        double p_after, s_after, a_after;
        const double p = wait_frame(&p_after);
        const bool saved_early = saved(); // a save where none is due
        g->turn = period + AUTOSAVE_PERIOD - 1;
        const long recorded = recording_size();
        const double s = wait_frame(&s_after);
        // The frames that follow, until the one that takes the write's end: the recording then
        // holds the saving frame's command, the save's entry and every later frame's command,
        // held until then.
        double worst = 0;
        int frames = 0;
        bool written = false;
        while (frames < FRAMES_AFTER_LIMIT && !written) {
            SDL_Delay(FRAME_GAP_MS);
            g->turn = period + AUTOSAVE_PERIOD + 1; // no autosave is due in these
            const double a = wait_frame(&a_after);
            worst = std::max(worst, a + a_after);
            frames++;
            written = recording_size() >= recorded + (2 + frames) * RECORDING_ENTRY_SIZE;
        }
        written = written && saved();
        if (pair < 0) continue; // (the first frame of all saves: the session saw turn 0 last)
        missed += saved_early + !written;
        plain[pair] = p;
        saving[pair] = s;
        after[pair] = worst;
        plain_whole[pair] = p + p_after;
        saving_whole[pair] = s + s_after;
        packing[pair] = s_after;
    }
    if (missed) {
        fprintf(stderr, "autosave: %d frames saved otherwise than planned\n", missed);
        return 1;
    }
    const double p = median(plain, AUTOSAVES), s = median(saving, AUTOSAVES);
    const double a = median(after, AUTOSAVES), pack = median(packing, AUTOSAVES);
    const double pw = median(plain_whole, AUTOSAVES), sw = median(saving_whole, AUTOSAVES);
    cpu_set_t cores;
    CPU_ZERO(&cores);
    sched_getaffinity(0, sizeof cores, &cores);
    printf("autosave: renderer %s (SDL video driver %s), on %d cores\n", gl_renderer(),
           SDL_GetCurrentVideoDriver(), CPU_COUNT(&cores));
    printf("autosave: median key's frame to its swap: without a save %.3f ms, the frame that "
           "starts an autosave %.3f ms; the work after its swap (the pack) %.3f ms; the worst "
           "frame after it until written, with its work after the swap, %.3f ms (%d each)\n",
           p * 1e3, s * 1e3, pack * 1e3, a * 1e3, AUTOSAVES);
    printf("autosave: saving frame / plain frame = %.2f to the swap, %.2f with the work after "
           "it; worst frame after it / plain frame = %.2f\n",
           s / p, sw / pw, a / pw);
    SDL_Quit();
    std::string rm = std::string("rm -rf '") + folder + "'";
    if (system(rm.c_str()) != 0) {}
    return 0;
}
