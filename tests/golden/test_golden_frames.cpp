// The golden run of the picture: some of the golden games replayed again (every fifth quest
// seed, aided and unaided, and every tenth soak seed), and at each of their points the frame the
// loop draws: draw_frame_at(GOLDEN_FRAME_NOW), the box that is up included. The frame is read back
// on Mesa's software GL and reduced to the glyph and colour of each cell (frame_reading.h), and
// compared with quest_frames.txt and soak_frames.txt:
//   quest aided seed 6 key 1000 frame map 0x... panel 0x... boxes 0x...
// The clock stands still at GOLDEN_TICKS, so each frame shows the game at rest: no shake, no
// flash, every log line still up. The records of the same points are compared too, which also
// proves that drawing a frame changes nothing in the game.
//
// When a frame differs, the picture is saved as a PNG in a new folder named in the message.
// Recording: see test_golden_records.cpp.
#include <SDL2/SDL_events.h>
#include <SDL2/SDL_opengl.h>
#include <SDL2/SDL_video.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include "../render/gl_harness.h"
#include "frame_reading.h"
#include "game/game_state.h"
#include "golden_run.h"
#include "golden_values.h"
#include "ui/shell.h"
#include "ui/views/render.h"
#include "ui/views/side_panel.h"

namespace {

enum { QUEST_FRAME_STRIDE = 5, SOAK_FRAME_STRIDE = 10 };

// Between its frames the game runs without a current context, as the record run does: the boxes
// the key handlers draw go nowhere instead of into the software rasterizer.
struct frame_check {
    struct golden_values records, frames;
    SDL_Window *window;
    SDL_GLContext context;
    std::string failure;
};

// The frame the loop shows at this point, with its box.
void draw_loop_frame(void) {
    draw_frame_at(GOLDEN_FRAME_NOW);
}

// Keeps the picture that differs, and the text read from it, for a look.
std::string save_picture(const char *point) {
    const char *tmp = getenv("TMPDIR");
    char folder[512];
    snprintf(folder, sizeof folder, "%s/golden-frame-XXXXXX", tmp && tmp[0] ? tmp : "/tmp");
    if (!mkdtemp(folder)) return "(the picture could not be saved)";
    std::string picture = std::string(folder) + "/frame.png";
    std::string text_path = std::string(folder) + "/frame.txt";
    FILE *f = fopen(text_path.c_str(), "w");
    bool text_written = f && fputs(frame_text().c_str(), f) >= 0;
    if (f && fclose(f) != 0) text_written = false;
    if (!save_screenshot(picture.c_str()) || !text_written)
        return std::string("(the picture could not be saved in ") + folder + ")";
    return std::string("the picture at ") + point + " is " + picture + ", the text read from it " +
           text_path;
}

bool check_record_and_frame(const char *point, void *context) {
    struct frame_check *c = (struct frame_check *)context;
    char line[POINT_TEXT_SIZE + 96];
    snprintf(line, sizeof line, "%s record 0x%08x", point, record_hash());
    if (!golden_check(&c->records, line)) {
        c->failure = c->records.difference;
        return false;
    }
    SDL_GL_MakeCurrent(c->window, c->context);
    draw_loop_frame();
    struct frame_reading f;
    read_frame(&f);
    snprintf(line, sizeof line, "%s frame map 0x%08x panel 0x%08x boxes 0x%08x", point, f.map,
             f.panel, f.boxes);
    if (!golden_check(&c->frames, line)) {
        c->failure = c->frames.difference + "\n" + save_picture(point);
        return false;
    }
    SDL_GL_MakeCurrent(c->window, nullptr);
    return true;
}

// The records of the games these runs play: "quest aided seed 6 ..." or "soak seed 11 ...".
bool quest_game_replayed(const char *line) {
    int seed = 0;
    return sscanf(line, "quest %*s seed %d", &seed) == 1 && (seed - 1) % QUEST_FRAME_STRIDE == 0;
}

bool soak_game_replayed(const char *line) {
    int seed = 0;
    return sscanf(line, "soak seed %d", &seed) == 1 && (seed - 1) % SOAK_FRAME_STRIDE == 0;
}

struct frame_part {
    const char *records;
    const char *frames;
    bool (*replayed)(const char *line);
    bool (*play)(struct golden_runs *);
    int stride;
};

void compare_frames(const struct frame_part *part) {
    ASSERT_TRUE(harness_start()) << "no GL context";
    load_portraits(); // as the game's start-up does
    struct frame_check c;
    c.window = SDL_GL_GetCurrentWindow();
    c.context = SDL_GL_GetCurrentContext();
    ASSERT_TRUE(c.window && c.context);
    ASSERT_TRUE(golden_open(&c.records, part->records, false, part->replayed))
        << c.records.difference;
    ASSERT_TRUE(golden_open(&c.frames, part->frames, true)) << c.frames.difference;
    char home[512];
    ASSERT_TRUE(enter_private_data_home(home, sizeof home)) << strerror(errno);
    struct golden_runs runs = {part->stride, check_record_and_frame, &c, ""};
    SDL_GL_MakeCurrent(c.window, nullptr);
    bool complete = part->play(&runs);
    SDL_GL_MakeCurrent(c.window, c.context); // for the harness's next test
    EXPECT_TRUE(leave_private_data_home(home)) << "cannot remove " << home;
    if (!complete) {
        golden_abandon(&c.frames);
        FAIL() << (runs.why[0] ? runs.why : c.failure.c_str());
    }
    EXPECT_TRUE(golden_finish(&c.records)) << c.records.difference;
    EXPECT_TRUE(golden_finish(&c.frames)) << c.frames.difference;
}

// The reading is not blind: a scene of a log line, a map glyph, a panel row and a box row (half a
// cell lower, as the boxes stand), and the same scene with one thing changed.
enum { SCENE_MAP_GLYPH = 'd', SCENE_MAP_X = 320, SCENE_MAP_Y = 320 };

void draw_scene(unsigned char map_glyph, float map_red, const char *panel_row,
                const char *box_row) {
    harness_begin_frame();
    glColor3f(0.8f, 0.8f, 0.7f);
    draw_text(0, 0, 16, "The moor is quiet.");
    glColor3f(map_red, 0.5f, 0.2f);
    draw_glyph(SCENE_MAP_X, SCENE_MAP_Y, 16, map_glyph);
    glColor3f(0.9f, 0.9f, 0.9f);
    draw_text(1040, 448, 16, panel_row);
    draw_text(288, 296, 16, box_row);
}

TEST(FrameReading, TellsApartOneGlyphOneColourAndOneRowOfEachPart) {
    ASSERT_TRUE(harness_start());
    load_portraits();
    // For the map view, the panel and the boxes' rows: 'd' differs, 's' stays the same, '-'
    // either (the boxes' rows straddle the map's, where a glyph counts only coarsely).
    struct scene {
        const char *change;
        unsigned char map_glyph;
        float map_red;
        const char *panel_row, *box_row;
        const char *parts;
    };
    const struct scene scenes[] = {
        {"nothing",                    SCENE_MAP_GLYPH, 0.6f,             "HP  40/40", "| 1) Dagger |", "sss"},
        {"the creature's glyph",       'b',             0.6f,             "HP  40/40", "| 1) Dagger |", "ds-"},
        {"the creature's red by 1/32", SCENE_MAP_GLYPH, 0.6f + 1.0f / 32, "HP  40/40",
         "| 1) Dagger |",                                                                               "ds-"},
        {"one digit of the panel",     SCENE_MAP_GLYPH, 0.6f,             "HP  39/40", "| 1) Dagger |", "sds"},
        {"one letter of the box",      SCENE_MAP_GLYPH, 0.6f,             "HP  40/40", "| 1) Daggar |", "dsd"},
    };
    const struct scene &base = scenes[0];
    draw_scene(base.map_glyph, base.map_red, base.panel_row, base.box_row);
    struct frame_reading before;
    read_frame(&before);
    for (const struct scene &s : scenes) {
        draw_scene(s.map_glyph, s.map_red, s.panel_row, s.box_row);
        struct frame_reading after;
        read_frame(&after);
        const bool differs[3] = {after.map != before.map, after.panel != before.panel,
                                 after.boxes != before.boxes};
        for (int part = 0; part < 3; part++) {
            if (s.parts[part] == '-') continue;
            EXPECT_EQ(differs[part], s.parts[part] == 'd')
                << s.change << ": part " << part << " (map, panel, boxes)";
        }
    }
    // And what it read: the log line on the 16-pixel grid, the box row half a cell lower.
    const std::string text = frame_text();
    EXPECT_NE(text.find("The moor is quiet."), std::string::npos) << text;
    EXPECT_NE(text.find("| 1) Daggar |"), std::string::npos) << text;
}

TEST(GoldenFrames, QuestGamesDrawTheRecordedFrames) {
    const struct frame_part quest = {"quest_records.txt", "quest_frames.txt", quest_game_replayed,
                                     play_quest_runs, QUEST_FRAME_STRIDE};
    compare_frames(&quest);
}

TEST(GoldenFrames, SoakSeedsDrawTheRecordedFrames) {
    const struct frame_part soak = {"soak_records.txt", "soak_frames.txt", soak_game_replayed,
                                    play_soak_runs, SOAK_FRAME_STRIDE};
    compare_frames(&soak);
}

} // namespace
