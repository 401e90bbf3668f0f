#include "ui/shell.h"

#include <SDL2/SDL.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/paths.h"
#include "game/daily.h"
#include "game/game_state.h"
#include "game/message_log.h"
#include "play/dispatch.h"
#include "play/history.h"
#include "play/look.h"
#include "play/modes.h"
#include "play/walks.h"
#include "session/session.h"
#include "ui/frame_clock.h"
#include "ui/input/events.h"
#include "ui/input/gamepad.h"
#include "ui/input/keys.h"
#include "ui/input/pointer.h"
#include "ui/platform/display.h"
#include "ui/platform/gl_api.h"
#include "ui/platform/platform.h"
#include "ui/platform/video_start.h"
#include "ui/platform/window_icon.h"
#include "ui/settings.h"
#include "ui/speech.h"
#include "ui/views/boxes.h"
#include "ui/views/effects.h"
#include "ui/views/hover.h"
#include "ui/views/layout.h"
#include "ui/views/log_view.h"
#include "ui/views/look_view.h"
#include "ui/views/map_view.h"
#include "ui/views/palette.h"
#include "ui/views/render.h"
#include "ui/views/side_panel.h"

SDL_Window *open_game_window(void) {
    SDL_Window *window = SDL_CreateWindow(
        window_title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, WINDOW_WIDTH, WINDOW_HEIGHT,
        window_flags_for_platform(SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE |
                                  SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window) fatal_error("The window could not be opened: %s", SDL_GetError());
    SDL_SetWindowMinimumSize(window, WINDOW_WIDTH / 4, WINDOW_HEIGHT / 4);
    set_window_icon(window);
    if (!SDL_GL_CreateContext(window))
        fatal_error("No OpenGL context could be had: %s", SDL_GetError());
    if (const char *missing = load_gl_functions())
        fatal_error("OpenGL 2.0 is needed, but %s is missing: %s", missing, SDL_GetError());
    load_framebuffer_functions(); // without them a scaled window is drawn through the viewport

    set_up_gl_state();
    return window;
}

// The first start's hint stays on screen until the player's first key or click in play.
static bool hint_held;
static void name_game_seed(void);
static void copy_game_seed(void);

// The window and its GL, the settings and the game; the video is started.
static SDL_Window *start_up(const struct start_options *options) {
    SDL_Window *window = open_game_window();
    const bool first_start = load_settings() == 1;

    start_gamepads();
    set_message_time(SDL_GetTicks());
    start_session(options);
    start_speech(speech_asked, true);
    for (int k = 0; k < settings_problem_count(); k++) // the keys bound still hold
        log_message("%s", settings_problem(k));
    name_game_seed();
    if (first_start) { // told once: the settings file written now says it was
        log_message("%s", first_start_hint);
        hint_held = true;
        save_settings();
    }
    printf("sizeof(struct game) == %.2fMB\n", sizeof(struct game) / (1024.0 * 1024.0));
    fflush(stdout);
    return window;
}

void set_up_gl_state(void) {
    glViewport(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT);
    glClearColor(BACKGROUND_GREY, BACKGROUND_GREY, BACKGROUND_GREY, 1.0f);
    font_program = compile_program(vertex_source, glyph_fragment_source);
    image_program = compile_program(vertex_source, image_fragment_source);
    font_texture = load_texture(data_path(atlas_path), GL_R8, GL_NEAREST);
    glEnable(GL_TEXTURE_2D);
    set_pixel_projection();
    load_portraits(); // in the state it finds, which it leaves as it was
}

void draw_frame_at(uint32_t now) {
    GLint program = 0, texture = 0;
    GLfloat color[4];
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    current_color_for_platform(color);

    glClear(GL_COLOR_BUFFER_BIT);
    begin_quad_batch(); // the frame's glyphs in a few draws
    begin_covers();     // what the box will cover: nothing under it is drawn
    draw_boxes();
    end_covers();
    glUseProgram_(font_program);
    glBindTexture(GL_TEXTURE_2D, font_texture);
    draw_map_at(MAP_VIEW_X, MAP_VIEW_Y, CELL_SIZE, MAP_VIEW_COLUMNS, MAP_VIEW_ROWS, now);
    draw_messages();
    draw_side_panel();
    drop_covers();
    draw_boxes(); // in the box colour whatever the panel left bound
    draw_look();
    draw_pointer();
    end_quad_batch();

    glUseProgram_((GLuint)program);
    glBindTexture(GL_TEXTURE_2D, (GLuint)texture);
    glColor4fv(color);
}

static SDL_Window *shell_window; // for fullscreen; none in the tests' harness
static bool window_changed;      // by the frame's input: drawn once more at its new size

// A frame's event as the input it is: a pad's button or a click as what it lands on, a key by
// the key table. The shell's own look of the window aside, it goes to the walks, the boxes and
// play; a key whose box closes reaches play as play reads it.
void handle_frame_event(const SDL_Event *event, uint32_t now) {
    const int32_t mode = ui_mode;
    struct play_input in;
    const bool device = gamepad_input(event, mode, &in) || pointer_input(event, mode, &in);
    if (!device) in = read_key(event, mode);
    if (is_shell_input(&in)) {
        give_frame_input(&in, now);
        return;
    }
    if (handle_walk_input(&in, now) || handle_modal_input(&in, now)) return;
    if (!device && mode != UI_PLAY) in = read_key(event, UI_PLAY);
    handle_play_input(&in, now);
}

void give_frame_input(const struct play_input *in, uint32_t now) {
    if (give_input(in, now)) return;
    if (in->view == VIEW_HIGH_CONTRAST)
        next_look();
    else if (in->view == VIEW_SPEECH)
        toggle_speech();
    else if (in->view == VIEW_SPEECH_STATUS)
        speak_status();
    else if (in->view == VIEW_FULLSCREEN && shell_window) {
        toggle_fullscreen(shell_window);
        window_changed = true;
    } else if (in->view == VIEW_COPY_SEED)
        copy_game_seed();
}

// What the views show of the game's seed: the panel names a daily game, the help box the seed.
static void name_game_seed(void) {
    char date[DAILY_DATE_SIZE];
    int32_t try_number;
    if (!session_daily_game(date, &try_number))
        panel_banner[0] = '\0';
    else if (try_number > 1)
        snprintf(panel_banner, sizeof panel_banner, "DAILY GAME\n%s\ntry %d", date,
                 try_number % 1000);
    else
        snprintf(panel_banner, sizeof panel_banner, "DAILY GAME\n%s", date);
    uint32_t seed;
    if (!session_game_seed(&seed))
        help_seed_text[0] = '\0';
    else if (date[0])
        snprintf(help_seed_text, sizeof help_seed_text,
                 "Seed %u, the daily game of %s: c copies it.", seed, date);
    else
        snprintf(help_seed_text, sizeof help_seed_text,
                 "Seed %u: c copies it for another to play this game.", seed);
}

// The seed to the clipboard; the help box's row says whether it went there. A game without a
// seed of its own has nothing to copy (and its help box names none).
static void copy_game_seed(void) {
    uint32_t seed;
    if (!session_game_seed(&seed)) return;
    char text[16];
    snprintf(text, sizeof text, "%u", seed);
    snprintf(help_seed_text, sizeof help_seed_text,
             copy_text_for_platform(text) ? "Seed %s: copied to the clipboard."
                                          : "Seed %s: the clipboard took no copy.",
             text);
}

// The frame's events: the shake and flash, and the session's work (an autosave it calls for is
// started after the swap).
static void note_frame_events(uint32_t now) {
    const uint32_t events = take_game_events();
    start_effects(events, now);
    session_note_frame_events(events);
    if (events & GAME_EVENT_NEW_GAME) name_game_seed();
}

void take_frame_events(uint32_t now) {
    note_frame_events(now);
    session_after_frame();
}

// The frame's input: its event or, for a held pad direction's step, its input; without either,
// a walk's step when one is due.
static void take_frame_input(uint32_t now, const SDL_Event *event, const struct play_input *in) {
    if (hint_held) {
        const bool pressed =
            event && (event->type == SDL_KEYDOWN || event->type == SDL_MOUSEBUTTONDOWN);
        if (pressed && ui_mode == UI_PLAY) hint_held = false;
        renew_message(first_start_hint, now);
    }
    update_play(now);
    if (event || in) {
        set_message_time(now);
        if (event && event->type == SDL_QUIT) quit_requested = 1;
        if (event)
            handle_frame_event(event, now);
        else
            give_frame_input(in, now);
        note_frame_events(now);
    } else if (walk_step_due(now)) {
        set_message_time(now);
        take_walk_step(now);
        note_frame_events(now);
    }
}

static void draw_taken_frame(uint32_t now) {
    tell_speech_failure();
    draw_frame_at(now);
    speech_after_frame();
}

void run_frame_at(uint32_t now, const SDL_Event *event) {
    take_frame_input(now, event, nullptr);
    draw_taken_frame(now);
}

void start_frame_loop(struct frame_loop *loop, SDL_Window *window) {
    memset(loop, 0, sizeof *loop);
    loop->window = window;
    shell_window = window;
    start_pointer(window);
    // The display's pace: vsync where the driver offers it, and never faster than its refresh.
    SDL_GL_SetSwapInterval(1);
    SDL_DisplayMode mode;
    int hz = 0;
    if (SDL_GetWindowDisplayMode(window, &mode) == 0) hz = mode.refresh_rate;
    loop->clock.frame_ms =
        hz >= 30 && hz <= 1000 ? (uint32_t)(1000 / hz) : (uint32_t)DEFAULT_FRAME_MS;
}

static enum event_use stronger_use(enum event_use a, enum event_use b) {
    if (a == EVENT_FOR_FRAME || b == EVENT_FOR_FRAME) return EVENT_FOR_FRAME;
    return a == EVENT_REDRAW || b == EVENT_REDRAW ? EVENT_REDRAW : EVENT_UNUSED;
}

// Keeps an event a frame uses for the next frame; notes on the clock one that only asks for a
// new picture; drops the rest. The pads and the pointer see every event first (a touch may
// become a click there). What was pressed before a danger is dropped. True when the event was
// kept.
static bool note_event(struct frame_loop *loop, const SDL_Event *queued) {
    if (stale_after_danger(queued)) return false;
    SDL_Event event = *queued;
    enum event_use use = gamepad_event_use(&event, SDL_GetTicks());
    use = stronger_use(use, pointer_event_use(&event));
    use = stronger_use(use, event_use(&event));
    if (use == EVENT_REDRAW) loop->clock.redraw = true;
    if (use != EVENT_FOR_FRAME) return false;
    loop->event = event;
    loop->have_event = true;
    return true;
}

// Takes events off the queue until one a frame uses, or the queue is empty; then a held pad
// direction's step, when one is due.
static void take_event(struct frame_loop *loop) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (note_event(loop, &event)) return;
    const int step = gamepad_step_due(SDL_GetTicks(), ui_mode, &loop->step);
    if (step == 0) return;
    loop->clock.redraw = true;
    if (step == 1) return; // only the box's mark moved
    loop->have_step = true;
    loop->have_event = true;
}

// Off the key's path, after the swap and while the loop rests: the session's autosave packed,
// the end of a save on its way taken. A failure it tells is drawn by the next frame.
static void after_swap(struct frame_loop *loop) {
    if (session_after_frame()) loop->clock.redraw = true;
}

// The loop's event or step, if it holds one, as the frame's input; the loop then holds none.
static void take_loop_input(struct frame_loop *loop, uint32_t now) {
    if (loop->have_step)
        take_frame_input(now, nullptr, &loop->step);
    else
        take_frame_input(now, loop->have_event ? &loop->event : nullptr, nullptr);
    loop->have_event = loop->have_step = false;
}

// One frame: the update at `now`, the event waiting (if one is) to the boxes and to play, and
// the picture onto the window. With `every_event` (a loop paced by the browser's paint), each
// event waiting behind it goes in too, in turn, before the one picture that shows them all.
static void run_frame(struct frame_loop *loop, uint32_t now, bool every_event) {
    int w, h;
    drawable_size(loop->window, &w, &h);
    begin_picture(0, w, h);
    take_loop_input(loop, now);
    while (every_event && !quit_requested) {
        take_event(loop); // after the one before was acted on: a danger it met drops the rest
        if (!loop->have_event) break;
        take_loop_input(loop, now);
    }
    draw_taken_frame(now);
    show_picture(0, w, h);
    SDL_GL_SwapWindow(loop->window);
    after_swap(loop);
    note_frame(&loop->clock, now, window_changed);
    window_changed = false;
    loop->frames++;
}

void run_loop_iteration(struct frame_loop *loop) {
    if (exit_signal_caught()) {
        quit_requested = 1; // SIGTERM, SIGINT, SIGHUP: a quit
        return;
    }
    if (!loop->have_event) take_event(loop);
    uint32_t now = SDL_GetTicks();
    uint32_t rest = rest_ms(&loop->clock, loop->have_event, now);
    if (rest == 0) {
        run_frame(loop, now, false);
        return;
    }
    const int32_t pad = gamepad_ms_until_step(now); // a held direction's next step
    if (pad == 0) return;
    if (pad < (int32_t)rest) rest = (uint32_t)pad;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, (int)rest)) note_event(loop, &event);
    after_swap(loop);
}

int32_t run_frame_when_due(struct frame_loop *loop) {
    if (!loop->have_event) take_event(loop);
    uint32_t now = SDL_GetTicks();
    if (ms_until_frame(&loop->clock, loop->have_event, now) <= 0) run_frame(loop, now, true);
    if (!loop->have_event) take_event(loop); // a key that came with this one waits no rest
    now = SDL_GetTicks();
    const int32_t until = ms_until_frame(&loop->clock, loop->have_event, now);
    const int32_t pad = gamepad_ms_until_step(now);
    return pad < until ? pad : until;
}

bool end_frames(struct frame_loop *loop) {
    close_help(); // a window closed or a signal while the help is up: save the game under it
    close_look();
    stop_walk();
    close_history();
    loop->clock.redraw = true; // the quit question may be up again
    set_message_time(SDL_GetTicks());
    return end_game_session();
}

bool end_game_session(void) {
    char why[FILE_PROBLEM_SIZE];
    if (end_session(quit_question_names_failed_save(), why)) return true; // a yes to "Quit anyway"
    ask_quit_after_failed_save(why);
    quit_requested = 0;
    return false;
}

int run_game(const struct start_options *options) {
    start_video(); // first: a start without a screen leaves the player's files as they were
    const int refused = prepare_session(options);
    if (refused >= 0) {
        SDL_Quit();
        return refused;
    }
    SDL_Window *window = start_up(options);
    struct frame_loop loop;
    start_frame_loop(&loop, window);
    drive_frames(&loop);
    SDL_Quit();
    return 0;
}
