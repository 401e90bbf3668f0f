// A stand-in for SDL's error box under tests/e2e/error_display.sh, preloaded into the real
// program: it writes the box's title and text into the file ASH_BOX_PROBE names, as
// "title|text" (the text's breaks written as \n), and answers as a player pressing its one
// button would.
#include <stdio.h>
#include <stdlib.h>

extern "C" int SDL_ShowSimpleMessageBox(unsigned, const char *title, const char *text, void *) {
    const char *path = getenv("ASH_BOX_PROBE");
    if (!path) return -1;
    FILE *f = fopen(path, "a");
    if (!f) return -1;
    fprintf(f, "%s|", title);
    for (const char *c = text; *c; c++) { // the box's rows on one line, each break as \n
        if (*c == '\n')
            fputs("\\n", f);
        else
            fputc(*c, f);
    }
    fputc('\n', f);
    fclose(f);
    return 0;
}
