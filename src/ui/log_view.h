// The message log over the top rows of the map.
#pragma once

#include <stdint.h>

// Expires the oldest line (at most one a frame) and draws the rest, as at SDL tick `now`.
void draw_messages_at(uint32_t now);
