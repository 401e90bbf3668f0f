#include "ui/input/pointer.h"

#include <SDL2/SDL.h>
#include <math.h>
#include <string.h>

#include "game/game_state.h"
#include "ui/input/keys.h"
#include "ui/platform/display.h"
#include "ui/views/boxes.h"
#include "ui/views/layout.h"
#include "ui/views/map_view.h"
#include "ui/views/marks.h"
#include "ui/views/side_panel.h"

static SDL_Window *pointer_window;
static bool mark_by_pointer; // the box's mark follows the pointer

// The touch that is down: where and when it began, and whether it went too far for a tap.
static struct {
    bool down, moved;
    SDL_FingerID finger;
    uint32_t since;
    float x, y;
} touch;

// The panel's key row at the picture's point (px, py), or -1.
static int panel_row_at(int px, int py) {
    const int row = py / CELL_SIZE - PANEL_KEYS_FIRST_ROW;
    if (px < PANEL_X + CELL_SIZE || px >= PANEL_X + (PANEL_COLUMNS - 1) * CELL_SIZE) return -1;
    return py >= 0 && row >= 0 && row < PANEL_KEY_ROWS ? row : -1;
}

// The pointer moves to (px, py): true when that moves the mark of the panel's key rows.
static bool panel_row_changed(int px, int py) {
    const int row = ui_mode == UI_PLAY ? panel_row_at(px, py) : -1;
    const bool moved = row != pointer_marks.panel_row;
    pointer_marks.panel_row = row;
    return moved;
}

void start_pointer(SDL_Window *window) {
    pointer_window = window;
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
}

void reset_pointer(void) {
    pointer_window = nullptr;
    mark_by_pointer = false;
    pointer_marks = {true, -1, -1, -1, false};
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
    if (shown == pointer_marks.shown) return;
    pointer_marks.shown = shown;
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

// The hover moves to (px, py); true when that changes what the map shows of it.
static bool map_cell_changed(int px, int py) {
    int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
    struct pointer_marks *m = &pointer_marks;
    const bool was = m->hover_x >= 0 && map_cell_at(m->hover_x, m->hover_y, &x0, &y0);
    const bool is = map_cell_at(px, py, &x1, &y1);
    m->hover_x = px;
    m->hover_y = py;
    return was != is || x0 != x1 || y0 != y1;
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
        pointer_marks.hover_x = pointer_marks.hover_y = -1;
        pointer_marks.panel_row = -1;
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
        pointer_marks.used = true;
        show_pointer(true);
        return event->button.button == SDL_BUTTON_LEFT || event->button.button == SDL_BUTTON_RIGHT
                   ? EVENT_FOR_FRAME
                   : EVENT_UNUSED;
    case SDL_MOUSEWHEEL:
        if (event->wheel.which == SDL_TOUCH_MOUSEID) return EVENT_UNUSED;
        pointer_marks.used = true;
        return EVENT_FOR_FRAME;
    case SDL_FINGERDOWN:
        pointer_marks.used = true;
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

// A click in play: a key row of the panel, a neighbour's step (or attack), the hero's own cell
// (its staircase taken, else a pickup), a farther cell's travel, or a right click's look. False
// when it lands on nothing.
static bool play_click(const SDL_MouseButtonEvent *b, int px, int py, struct play_input *in) {
    const int row = panel_row_at(px, py);
    if (row >= 0) {
        if (b->button != SDL_BUTTON_LEFT) return false;
        *in = default_key_input(panel_keys[row].key, panel_keys[row].mod, UI_PLAY);
        return true;
    }
    int x, y;
    if (!map_cell_at(px, py, &x, &y)) return false;
    in->x = x;
    in->y = y;
    if (b->button == SDL_BUTTON_RIGHT) { // only a look
        in->view = VIEW_LOOK_AT;
        return true;
    }
    const struct game *g = game_state();
    const int dx = x - g->player_x, dy = y - g->player_y;
    const struct cell *here = cell_at(current_level(), g->player_x, g->player_y);
    if (dx == 0 && dy == 0) {
        if (here->flags & CELL_STAIRS_UP)
            in->command.kind = COMMAND_STAIRS_UP;
        else if (here->flags & CELL_STAIRS_DOWN)
            in->command.kind = COMMAND_STAIRS_DOWN;
        else if (here->item_count > 0)
            in->command.kind = COMMAND_OPEN_PICKUP;
        return true; // on nothing: taken, and nothing done
    }
    if (dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1) {
        in->command.kind = COMMAND_STEP;
        in->command.dx = dx;
        in->command.dy = dy;
        return true;
    }
    in->view = VIEW_TRAVEL_TO;
    return true;
}

// The wheel turned away from the player scrolls towards older lines, opening the history over
// play or the game-over notice; towards the player, newer ones.
static bool wheel_scroll(const SDL_MouseWheelEvent *w, int32_t mode, struct play_input *in) {
    const int notches = w->direction == SDL_MOUSEWHEEL_FLIPPED ? -w->y : w->y;
    if (notches == 0) return false;
    if ((mode == UI_PLAY || mode == UI_GAME_OVER) && notches < 0) return false;
    if (mode != UI_PLAY && mode != UI_GAME_OVER && mode != UI_HISTORY) return false;
    in->view = VIEW_HISTORY_SCROLL;
    in->dy = -notches * WHEEL_ROWS;
    return true;
}

bool pointer_input(const SDL_Event *event, int32_t mode, struct play_input *in) {
    *in = {};
    if (event->type == SDL_MOUSEWHEEL) return wheel_scroll(&event->wheel, mode, in);
    if (event->type != SDL_MOUSEBUTTONDOWN) return false;
    const SDL_MouseButtonEvent *b = &event->button;
    int px, py;
    if (!picture_point(b->x, b->y, &px, &py)) return false;
    if (mode == UI_PLAY) return play_click(b, px, py, in);
    if (mode == UI_LOOK) { // a right click looks elsewhere, a left one ends the look
        int x, y;
        if (b->button == SDL_BUTTON_RIGHT && map_cell_at(px, py, &x, &y)) {
            in->view = VIEW_LOOK_AT;
            in->x = x;
            in->y = y;
        } else {
            in->view = VIEW_CLOSE_LOOK;
        }
        return true;
    }
    struct box_choice c;
    int32_t key = 0;
    if (choice_at(px, py, &c) >= 0) {
        if (b->button != SDL_BUTTON_LEFT) return false;
        key = c.key; // 0 on the name entry's field: the page's own (see the web build)
    } else {
        key = key_of_click_outside(px, py);
    }
    if (key == 0) return false;
    *in = default_key_input(key, KMOD_NONE, mode);
    return true;
}
