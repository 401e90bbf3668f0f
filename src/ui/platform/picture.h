// The picture the game draws, whatever the window's size: its pixels and the grey behind it.
#pragma once

enum {
    WINDOW_WIDTH = 1280,
    WINDOW_HEIGHT = 720,
};

// The grey behind every glyph and around the picture; the glyph shader's source takes its
// digits as text.
#define BACKGROUND_GREY 0.03
#define BACKGROUND_GREY_SOURCE DIGITS_OF(BACKGROUND_GREY)
#define DIGITS_OF(number) DIGITS_OF_TOKEN(number) // expands the name before # turns it to text
#define DIGITS_OF_TOKEN(number) #number
