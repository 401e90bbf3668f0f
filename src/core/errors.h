// The last word on failures that end the program: an error box, standard error, status 1.
#pragma once

enum { ERROR_TEXT_SIZE = 1024 };

// Shows the text in an error box titled "Error" (and on stderr), then ends with status 1.
// The text is cut at ERROR_TEXT_SIZE - 1 characters.
[[noreturn]] void fatal_error(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// The same with a title of the caller's and a text taken as it is.
[[noreturn]] void fail_with_box(const char *title, const char *text);
