#include "ui/views/log_view.h"

#include "game/game_state.h"
#include "game/message_log.h"
#include "ui/views/layout.h"
#include "ui/views/palette.h"
#include "ui/views/render.h"

// Under the help and the history no line peeks out above the box (the history holds them all).
void draw_messages(void) {
    if (ui_mode == UI_HELP || ui_mode == UI_HISTORY) return;
    set_role_color(ROLE_LOG_TEXT);
    for (int k = 0; k < MESSAGE_SLOTS && message_log[k].text; k++)
        draw_text(MAP_VIEW_X, MAP_VIEW_Y + CELL_SIZE * k, CELL_SIZE, message_log[k].text);
}
