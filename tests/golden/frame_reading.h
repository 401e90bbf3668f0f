// A drawn frame read back and reduced to what it shows: the atlas glyph in each 16-pixel cell and
// the colour it is drawn in, so that the values hold on any GL that draws the atlas as it is.
#pragma once

#include <stdint.h>

#include <string>

// CRC-32 of the cells of three parts of the window: the map view (with the log over its top
// rows) and the side panel on the 16-pixel grid, and the map view's rows again 8 pixels lower,
// where the boxes stand. A cell that shows no glyph (the portrait, a box edge half over the
// map) counts by its mean colour, coarsely.
struct frame_reading {
    uint32_t map;
    uint32_t panel;
    uint32_t boxes;
};

// Reads the back buffer of the harness's window (harness_start first).
void read_frame(struct frame_reading *out);

// The same cells as text, for a look at a frame that differs: the window's rows on the 16-pixel
// grid, then the map view's rows 8 pixels lower; a printable glyph as itself, another as '~', a
// cell without a glyph as '?'.
std::string frame_text(void);
