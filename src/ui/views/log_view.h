// The message log over the top rows of the map.
#pragma once

#include <stdint.h>

// Draws the log's lines; their expiry is the frame's update, not the drawing's.
void draw_messages(void);
