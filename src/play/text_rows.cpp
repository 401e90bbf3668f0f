/*
 * Cuts one row per call, keeping no state: *next becomes the following `at`.
 */
#include "play/text_rows.h"

int next_text_row(const char *text, int length, int at, int columns, int *next) {
    int n = length - at;
    if (n > columns) {
        // The search starts one byte past the row, so "hello world" in 5 columns keeps "hello".
        n = columns;
        while (n > 0 && text[at + n] != ' ')
            n--;
        if (n == 0) n = columns; // one long word: cut it
    }
    int after = at + n;
    while (after < length && text[after] == ' ')
        after++;
    *next = after;
    return n;
}
