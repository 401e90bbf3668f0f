// The right-hand strip: place or target, the hero's numbers, keys and a portrait.
#pragma once

void draw_side_panel(void);
