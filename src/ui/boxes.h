// The boxes over the map, drawn from the record: the quit question, the name entry, the pickup,
// drop and use lists, the notices and the help.
#pragma once

// The box of the current mode, if one is up, in the boxes' colour; leaves the font program and
// the atlas bound.
void draw_boxes(void);
