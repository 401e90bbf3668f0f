// The pointer's marks over play: the panel's key row under it, the cells a travel to the
// hovered cell would take with the look line of that cell.
#pragma once

enum { PATH_GLYPH = 250 }; // the middle dot on the cells a travel would take

void draw_pointer(void);
