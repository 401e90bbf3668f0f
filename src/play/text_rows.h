// Text broken into rows of a box's width: at the last blank that lets a row fit, or in the
// middle of a word longer than the row.
#pragma once

// The next row of `text` (`length` bytes), from byte `at`, in at most `columns`: returns its
// bytes, and sets *next to where the row after it starts, past the blanks at the cut (`length`
// when none is left).
int next_text_row(const char *text, int length, int at, int columns, int *next);
