// The last word on failures that end the program: standard error, the error display, status 1.
#pragma once

#include <stddef.h>

enum {
    ERROR_TEXT_SIZE = 1024,
    ERROR_BOX_COLUMNS = 72, // the rows of the error display, well within a 1280-wide screen
};
// The error display's title: the game's name.
inline constexpr const char *error_box_title = "Curse of Ash Moors";

// Writes the text to standard error, shows it in the error display under the game's name, then
// ends with status 1. The text is cut at ERROR_TEXT_SIZE - 1 characters.
[[noreturn]] void fatal_error(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// The same with a text taken as it is and a title of the caller's, shown as the text's heading.
[[noreturn]] void fail_with_box(const char *title, const char *text);

// `text` broken at blanks into rows of at most ERROR_BOX_COLUMNS (a longer word is cut), into
// `out` of `size` bytes: for a display that does not wrap of itself (SDL's error box).
void wrap_error_text(const char *text, char *out, size_t size);

// How the program shows an error to the player (an error box on the desktop, a notice over the
// page on the web), installed at start-up; without one the text is on standard error alone.
void set_error_display(void (*show)(const char *title, const char *text));
