#include "ui/pointer.h"

#include <SDL2/SDL.h>
#include <math.h>
#include <string.h>

#include "game/game_state.h"
#include "game/travel.h"
#include "ui/boxes.h"
#include "ui/display.h"
#include "ui/history_box.h"
#include "ui/input.h"
#include "ui/layout.h"
#include "ui/look.h"
#include "ui/look_walk.h"
#include "ui/palette.h"
#include "ui/render.h"

static SDL_Window *pointer_window;
static bool pointer_shown = true;
static bool mark_by_pointer; // the box's mark follows the pointer
static bool used; // a click, the wheel or a touch: a pointer that only passes over is not play
// The picture's point the mouse hovers (hover_x < 0: none), and the cell a right click or a long
// press looks at until the next move, click or key (looked_x < 0: none).
static int hover_x = -1, hover_y = -1;
static int looked_x = -1, looked_y = -1;

// The touch that is down: where and when it began, and whether it went too far for a tap.
static struct {
    bool down, moved;
    SDL_FingerID finger;
    uint32_t since;
    float x, y;
} touch;

// The panel's key rows, from its "i) inventory" row down, and the keys they stand for.
enum { PANEL_KEYS_FIRST_ROW = 37, PANEL_COLUMNS = 16 };

// key           mod        label (as the panel shows it from its second column)
static const struct {
    SDL_Keycode key;
    uint16_t mod;
    const char *label;
} panel_keys[] = {
    {SDLK_i,      KMOD_NONE, "i) inventory"},
    {SDLK_COMMA,  KMOD_NONE, ",) pickup"   },
    {SDLK_PERIOD, KMOD_NONE, ".) wait"     },
    {SDLK_d,      KMOD_NONE, "d) drop"     },
    {SDLK_q,      KMOD_NONE, "q) quit"     },
    {SDLK_F1,     KMOD_NONE, "?) help"     },
};
enum { PANEL_KEY_ROWS = sizeof panel_keys / sizeof panel_keys[0] };

static int hovered_panel_row = -1; // the panel's key row under the pointer in play, or -1

// The panel's key row at the picture's point (px, py), or -1.
static int panel_row_at(int px, int py) {
    const int row = py / CELL_SIZE - PANEL_KEYS_FIRST_ROW;
    if (px < PANEL_X + CELL_SIZE || px >= PANEL_X + (PANEL_COLUMNS - 1) * CELL_SIZE) return -1;
    return py >= 0 && row >= 0 && row < PANEL_KEY_ROWS ? row : -1;
}

// The pointer moves to (px, py): true when that moves the mark of the panel's key rows.
static bool panel_row_changed(int px, int py) {
    const int row = ui_mode == UI_PLAY ? panel_row_at(px, py) : -1;
    const bool moved = row != hovered_panel_row;
    hovered_panel_row = row;
    return moved;
}

void start_pointer(SDL_Window *window) {
    pointer_window = window;
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
}

void reset_pointer(void) {
    pointer_window = nullptr;
    pointer_shown = true;
    mark_by_pointer = false;
    used = false;
    hover_x = hover_y = looked_x = looked_y = -1;
    hovered_panel_row = -1;
    memset(&touch, 0, sizeof touch);
}

bool picture_point(int wx, int wy, int *px, int *py) {
    int dx = wx, dy = wy, dw = WINDOW_WIDTH, dh = WINDOW_HEIGHT;
    if (pointer_window) {
        // Window points to drawable pixels (more of them on a high-density screen).
        int ww, wh, gw, gh;
        SDL_GetWindowSize(pointer_window, &ww, &wh);
        SDL_GL_GetDrawableSize(pointer_window, &gw, &gh);
        if (ww > 0 && wh > 0 && gw > 0 && gh > 0) {
            dx = (int)((long)wx * gw / ww);
            dy = (int)((long)wy * gh / wh);
        }
        drawable_size(pointer_window, &dw, &dh);
    }
    const struct picture_place p = fit_picture(dw, dh);
    if (p.w <= 0 || p.h <= 0) return false;
    const int top = dh - p.y - p.h; // fit_picture counts from the bottom as GL does
    if (dx < p.x || dy < top || dx >= p.x + p.w || dy >= top + p.h) return false;
    *px = (int)((long)(dx - p.x) * WINDOW_WIDTH / p.w);
    *py = (int)((long)(dy - top) * WINDOW_HEIGHT / p.h);
    return true;
}

// The choice of the box that is up under the picture's point, or -1.
static int choice_at(int px, int py, struct box_choice *choice) {
    struct box_choice choices[BOX_CHOICE_LIMIT];
    const int count = box_choices(choices);
    for (int k = 0; k < count; k++) {
        const struct box_choice *c = &choices[k];
        if (px >= c->x && py >= c->y && px < c->x + c->w && py < c->y + c->h) {
            if (choice) *choice = *c;
            return k;
        }
    }
    return -1;
}

static void show_pointer(bool shown) {
    if (shown == pointer_shown) return;
    pointer_shown = shown;
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

// The level's cell under the picture's point, when it is on the map view.
static bool map_cell_at(int px, int py, int *x, int *y) {
    if (px < MAP_VIEW_X || py < MAP_VIEW_Y) return false;
    const int i = (px - MAP_VIEW_X) / CELL_SIZE, j = (py - MAP_VIEW_Y) / CELL_SIZE;
    if (i >= MAP_VIEW_COLUMNS || j >= MAP_VIEW_ROWS) return false;
    const struct game *g = game_state();
    *x = g->player_x - MAP_VIEW_COLUMNS / 2 + i;
    *y = g->player_y - MAP_VIEW_ROWS / 2 + j;
    return on_map(current_level(), *x, *y);
}

// The hover moves to (px, py); true when that changes what the map shows of it.
static bool map_cell_changed(int px, int py) {
    int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
    const bool was = hover_x >= 0 && map_cell_at(hover_x, hover_y, &x0, &y0);
    const bool is = map_cell_at(px, py, &x1, &y1);
    hover_x = px;
    hover_y = py;
    const bool looked = looked_x >= 0;
    looked_x = looked_y = -1;
    return looked || was != is || x0 != x1 || y0 != y1;
}

// The mark follows the pointer onto a line of the box and off it. True when it moved.
static bool mark_under(int px, int py) {
    struct box_choice c;
    int k = choice_at(px, py, &c);
    if (k >= 0 && c.key == 0) k = -1;
    if (k < 0 && !mark_by_pointer) return false;
    const bool moved = k != marked_box_choice || marked_box_mode != ui_mode;
    marked_box_choice = k;
    marked_box_mode = ui_mode;
    mark_by_pointer = k >= 0;
    return moved;
}

// A touch that ends as the click it is, at its point of the window.
static bool touch_as_click(SDL_Event *event) {
    const SDL_TouchFingerEvent f = event->tfinger;
    if (!touch.down || f.fingerId != touch.finger) return false;
    touch.down = false;
    if (touch.moved) return false;
    int ww = WINDOW_WIDTH, wh = WINDOW_HEIGHT;
    if (pointer_window) SDL_GetWindowSize(pointer_window, &ww, &wh);
    memset(event, 0, sizeof *event);
    event->type = SDL_MOUSEBUTTONDOWN;
    event->button.timestamp = f.timestamp;
    event->button.which = SDL_TOUCH_MOUSEID;
    event->button.state = SDL_PRESSED;
    event->button.clicks = 1;
    event->button.button =
        f.timestamp - touch.since >= LONG_PRESS_MS ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT;
    event->button.x = (int)(touch.x * (float)ww);
    event->button.y = (int)(touch.y * (float)wh);
    return true;
}

enum event_use pointer_event_use(SDL_Event *event) {
    int px, py;
    switch (event->type) {
    case SDL_KEYDOWN:
        show_pointer(false);
        hover_x = hover_y = looked_x = looked_y = -1;
        hovered_panel_row = -1;
        if (mark_by_pointer) marked_box_choice = -1;
        mark_by_pointer = false;
        return EVENT_UNUSED;
    case SDL_MOUSEMOTION:
        if (event->motion.which == SDL_TOUCH_MOUSEID) return EVENT_UNUSED;
        show_pointer(true);
        if (!picture_point(event->motion.x, event->motion.y, &px, &py)) px = py = -1;
        {
            const bool marked = mark_under(px, py);
            const bool hovered = map_cell_changed(px, py);
            const bool panel = panel_row_changed(px, py);
            if (marked || hovered || panel) return EVENT_REDRAW;
        }
        return EVENT_UNUSED;
    case SDL_MOUSEBUTTONDOWN:
        if (event->button.which == SDL_TOUCH_MOUSEID) return EVENT_UNUSED;
        used = true;
        show_pointer(true);
        return event->button.button == SDL_BUTTON_LEFT || event->button.button == SDL_BUTTON_RIGHT
                   ? EVENT_FOR_FRAME
                   : EVENT_UNUSED;
    case SDL_MOUSEWHEEL:
        if (event->wheel.which == SDL_TOUCH_MOUSEID) return EVENT_UNUSED;
        used = true;
        return EVENT_FOR_FRAME;
    case SDL_FINGERDOWN:
        used = true;
        touch.down = true;
        touch.moved = false;
        touch.finger = event->tfinger.fingerId;
        touch.since = event->tfinger.timestamp;
        touch.x = event->tfinger.x;
        touch.y = event->tfinger.y;
        return EVENT_UNUSED;
    case SDL_FINGERMOTION:
        if (touch.down && event->tfinger.fingerId == touch.finger &&
            (fabsf(event->tfinger.x - touch.x) * WINDOW_WIDTH > TAP_TRAVEL ||
             fabsf(event->tfinger.y - touch.y) * WINDOW_HEIGHT > TAP_TRAVEL))
            touch.moved = true;
        return EVENT_UNUSED;
    case SDL_FINGERUP:
        return touch_as_click(event) ? EVENT_FOR_FRAME : EVENT_UNUSED;
    default:
        return EVENT_UNUSED;
    }
}

// A click in play: a key row of the panel, or a tap on the hero on a staircase.
// With `act`, a click that is no key does its own: the travel, or the look.
static bool play_click(const SDL_MouseButtonEvent *b, int px, int py, SDL_Event *key, bool act) {
    const int row = panel_row_at(px, py);
    if (row >= 0) {
        if (b->button != SDL_BUTTON_LEFT) return false;
        make_key_event(key, panel_keys[row].key, panel_keys[row].mod, b->timestamp);
        return true;
    }
    int x, y;
    if (!map_cell_at(px, py, &x, &y)) return false;
    looked_x = looked_y = -1;
    if (b->button == SDL_BUTTON_RIGHT) { // only a look
        if (act) {
            looked_x = x;
            looked_y = y;
        }
        return false;
    }
    const struct game *g = game_state();
    const int dx = x - g->player_x, dy = y - g->player_y;
    const struct cell *here = cell_at(current_level(), g->player_x, g->player_y);
    if (dx == 0 && dy == 0) {
        if (b->which == SDL_TOUCH_MOUSEID && (here->flags & CELL_STAIRS_UP))
            make_key_event(key, SDLK_LESS, KMOD_NONE, b->timestamp);
        else if (b->which == SDL_TOUCH_MOUSEID && (here->flags & CELL_STAIRS_DOWN))
            make_key_event(key, SDLK_PERIOD, KMOD_LSHIFT, b->timestamp);
        else if (here->item_count > 0)
            make_key_event(key, SDLK_COMMA, KMOD_NONE, b->timestamp);
        else
            return false;
        return true;
    }
    if (dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1) { // a step, or an attack
        static const SDL_Keycode keypad[3][3] = {
            {SDLK_KP_7, SDLK_KP_8, SDLK_KP_9},
            {SDLK_KP_4, SDLK_KP_5, SDLK_KP_6},
            {SDLK_KP_1, SDLK_KP_2, SDLK_KP_3},
        };
        make_key_event(key, keypad[dy + 1][dx + 1], KMOD_NONE, b->timestamp);
        return true;
    }
    if (act) start_travel_to(x, y);
    return false;
}

void draw_pointer(void) {
    if (ui_mode != UI_PLAY) return;
    if (pointer_shown && hovered_panel_row >= 0) {
        set_role_color(ROLE_MARKED_ROW);
        draw_text(PANEL_X + 2 * CELL_SIZE, (PANEL_KEYS_FIRST_ROW + hovered_panel_row) * CELL_SIZE,
                  CELL_SIZE, panel_keys[hovered_panel_row].label);
    }
    int x, y;
    if (looked_x >= 0 && map_cell_at(looked_x, looked_y, &x, &y)) {
        draw_look_at(x, y);
        return;
    }
    if (!pointer_shown || hover_x < 0 || !map_cell_at(hover_x, hover_y, &x, &y)) return;
    static struct travel_path path; // too large for the stack of a web build
    if (!walk_active() && find_travel_path(x, y, &path)) {
        const struct game *g = game_state();
        const struct level *level = current_level();
        set_role_color(ROLE_MARKED_ROW);
        for (int k = 0; k + 1 < path.count; k++) { // the goal keeps its own glyph
            const struct cell *c = cell_at(level, path.x[k], path.y[k]);
            if (c->item_count > 0 || c->entity >= 0) continue; // what lies there stays seen
            draw_glyph(MAP_VIEW_X + (path.x[k] - g->player_x + MAP_VIEW_COLUMNS / 2) * CELL_SIZE,
                       MAP_VIEW_Y + (path.y[k] - g->player_y + MAP_VIEW_ROWS / 2) * CELL_SIZE,
                       CELL_SIZE, PATH_GLYPH);
        }
    }
    draw_look_at(x, y);
}

bool pointer_key(const SDL_Event *event, int32_t mode, SDL_Event *key) {
    if (event->type != SDL_MOUSEBUTTONDOWN) return false;
    const SDL_MouseButtonEvent *b = &event->button;
    int px, py;
    if (!picture_point(b->x, b->y, &px, &py)) return false;
    if (mode == UI_PLAY) return play_click(b, px, py, key, false);
    struct box_choice c;
    if (b->button != SDL_BUTTON_LEFT || choice_at(px, py, &c) < 0) return false;
    if (c.key == 0) return false; // the name entry's field: the page's own (see the web build)
    make_key_event(key, c.key, KMOD_NONE, b->timestamp);
    return true;
}

// The wheel turned away from the player scrolls towards older lines, opening the history over
// play or the game-over notice; towards the player, newer ones.
static bool wheel_scroll(const SDL_MouseWheelEvent *w, int32_t mode) {
    int notches = w->direction == SDL_MOUSEWHEEL_FLIPPED ? -w->y : w->y;
    if (notches == 0) return false;
    if (mode == UI_PLAY || mode == UI_GAME_OVER) {
        if (notches < 0) return false;
        open_history();
    } else if (mode != UI_HISTORY) {
        return false;
    }
    scroll_history(-notches * WHEEL_ROWS);
    return true;
}

bool pointer_click(const SDL_Event *event, int32_t mode) {
    if (event->type == SDL_MOUSEWHEEL) return wheel_scroll(&event->wheel, mode);
    if (event->type != SDL_MOUSEBUTTONDOWN || mode != UI_PLAY) return false;
    int px, py;
    SDL_Event key;
    if (!picture_point(event->button.x, event->button.y, &px, &py)) return false;
    return !play_click(&event->button, px, py, &key, true);
}

bool pointer_used(void) {
    return used;
}
