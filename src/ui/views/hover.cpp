/*
 * Marks what the pointer is over during play, working from pointer_marks: a panel key row is
 * written in the marked colour, and a hovered map cell gets a dotted travel route and its look
 * line.
 */
#include "ui/views/hover.h"

#include "game/game_state.h"
#include "game/travel.h"
#include "play/walks.h"
#include "ui/views/layout.h"
#include "ui/views/look_view.h"
#include "ui/views/map_view.h"
#include "ui/views/marks.h"
#include "ui/views/palette.h"
#include "ui/views/render.h"
#include "ui/views/side_panel.h"

void draw_pointer(void) {
    if (ui_mode != UI_PLAY) return;
    const struct pointer_marks *m = &pointer_marks;
    if (m->shown && m->panel_row >= 0 && m->panel_row < PANEL_KEY_ROWS) {
        set_role_color(ROLE_MARKED_ROW);
        draw_text(PANEL_X + 2 * CELL_SIZE, (PANEL_KEYS_FIRST_ROW + m->panel_row) * CELL_SIZE,
                  CELL_SIZE, panel_key_label(m->panel_row));
    }
    int x, y;
    // x and y are set only when map_cell_at succeeds, so everything below relies on this return.
    if (!m->shown || m->hover_x < 0 || !map_cell_at(m->hover_x, m->hover_y, &x, &y)) return;
    static struct travel_path path; // too large for the stack of a web build
    // A walk under way skips the path search and its dots, but the look line is still drawn.
    if (!walk_active() && find_travel_path(x, y, &path)) {
        const struct game *g = game_state();
        const struct level *level = current_level();
        set_role_color(ROLE_MARKED_ROW);
        // A path of 4 cells gets at most 3 dots, and one of 0 or 1 gets none.
        for (int k = 0; k + 1 < path.count; k++) { // the goal keeps its own glyph
            const struct cell *c = cell_at(level, path.x[k], path.y[k]);
            if (c->item_count > 0 || c->entity >= 0) continue; // what lies there stays seen
            // The view centres on the player: a cell 3 east of them lands 3 columns right of the
            // middle one.
            draw_glyph(MAP_VIEW_X + (path.x[k] - g->player_x + MAP_VIEW_COLUMNS / 2) * CELL_SIZE,
                       MAP_VIEW_Y + (path.y[k] - g->player_y + MAP_VIEW_ROWS / 2) * CELL_SIZE,
                       CELL_SIZE, PATH_GLYPH);
        }
    }
    draw_look_at(x, y);
}
