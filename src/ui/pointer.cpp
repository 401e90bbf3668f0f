#include "ui/pointer.h"

#include <SDL2/SDL.h>
#include <math.h>
#include <string.h>

#include "game/game_state.h"
#include "ui/boxes.h"
#include "ui/display.h"
#include "ui/layout.h"

static SDL_Window *pointer_window;
static bool pointer_shown = true;
static bool mark_by_pointer; // the box's mark follows the pointer

// The touch that is down: where and when it began, and whether it went too far for a tap.
static struct {
    bool down, moved;
    SDL_FingerID finger;
    uint32_t since;
    float x, y;
} touch;

// The panel's key rows, from its "i) inventory" row down, and the keys they stand for.
enum { PANEL_KEYS_FIRST_ROW = 37, PANEL_COLUMNS = 16 };
static const struct {
    SDL_Keycode key;
    uint16_t mod;
} panel_keys[] = {
    {SDLK_i,      KMOD_NONE},
    {SDLK_COMMA,  KMOD_NONE},
    {SDLK_PERIOD, KMOD_NONE},
    {SDLK_d,      KMOD_NONE},
    {SDLK_q,      KMOD_NONE},
    {SDLK_F1,     KMOD_NONE},
};

void start_pointer(SDL_Window *window) {
    pointer_window = window;
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
}

void reset_pointer(void) {
    pointer_window = nullptr;
    pointer_shown = true;
    mark_by_pointer = false;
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
        if (mark_by_pointer) marked_box_choice = -1;
        mark_by_pointer = false;
        return EVENT_UNUSED;
    case SDL_MOUSEMOTION:
        if (event->motion.which == SDL_TOUCH_MOUSEID) return EVENT_UNUSED;
        show_pointer(true);
        if (!picture_point(event->motion.x, event->motion.y, &px, &py)) px = py = -1;
        return mark_under(px, py) ? EVENT_REDRAW : EVENT_UNUSED;
    case SDL_MOUSEBUTTONDOWN:
        if (event->button.which == SDL_TOUCH_MOUSEID) return EVENT_UNUSED;
        show_pointer(true);
        return event->button.button == SDL_BUTTON_LEFT || event->button.button == SDL_BUTTON_RIGHT
                   ? EVENT_FOR_FRAME
                   : EVENT_UNUSED;
    case SDL_MOUSEWHEEL:
        return event->wheel.which == SDL_TOUCH_MOUSEID ? EVENT_UNUSED : EVENT_FOR_FRAME;
    case SDL_FINGERDOWN:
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

static void make_key(SDL_Event *key, SDL_Keycode sym, uint16_t mod, uint32_t timestamp) {
    memset(key, 0, sizeof *key);
    key->type = SDL_KEYDOWN;
    key->key.timestamp = timestamp;
    key->key.state = SDL_PRESSED;
    key->key.keysym.sym = sym;
    key->key.keysym.mod = mod;
}

// A click in play: a key row of the panel, or a tap on the hero on a staircase.
static bool play_click(const SDL_MouseButtonEvent *b, int px, int py, SDL_Event *key) {
    const int row = py / CELL_SIZE - PANEL_KEYS_FIRST_ROW;
    const int rows = (int)(sizeof panel_keys / sizeof panel_keys[0]);
    if (px >= PANEL_X + CELL_SIZE && px < PANEL_X + (PANEL_COLUMNS - 1) * CELL_SIZE && row >= 0 &&
        row < rows) {
        if (b->button != SDL_BUTTON_LEFT) return false;
        make_key(key, panel_keys[row].key, panel_keys[row].mod, b->timestamp);
        return true;
    }
    const int i = (px - MAP_VIEW_X) / CELL_SIZE, j = (py - MAP_VIEW_Y) / CELL_SIZE;
    const bool on_hero =
        px >= MAP_VIEW_X && py >= MAP_VIEW_Y && i == MAP_VIEW_COLUMNS / 2 && j == MAP_VIEW_ROWS / 2;
    if (on_hero && b->which == SDL_TOUCH_MOUSEID && b->button == SDL_BUTTON_LEFT) {
        const struct game *g = game_state();
        const uint32_t flags = cell_at(current_level(), g->player_x, g->player_y)->flags;
        if (flags & CELL_STAIRS_UP) {
            make_key(key, SDLK_LESS, KMOD_NONE, b->timestamp);
            return true;
        }
        if (flags & CELL_STAIRS_DOWN) {
            make_key(key, SDLK_PERIOD, KMOD_LSHIFT, b->timestamp);
            return true;
        }
    }
    return false;
}

bool pointer_key(const SDL_Event *event, int32_t mode, SDL_Event *key) {
    if (event->type != SDL_MOUSEBUTTONDOWN) return false;
    const SDL_MouseButtonEvent *b = &event->button;
    int px, py;
    if (!picture_point(b->x, b->y, &px, &py)) return false;
    if (mode == UI_PLAY) return play_click(b, px, py, key);
    struct box_choice c;
    if (b->button != SDL_BUTTON_LEFT || choice_at(px, py, &c) < 0) return false;
    if (c.key == 0) return false; // the name entry's field: the page's own (see the web build)
    make_key(key, c.key, KMOD_NONE, b->timestamp);
    return true;
}
