// Screenshot of an X window for the whole-program tests: saves it as a PNG and reports on
// rectangles of it, so a shell script can check what the game drew.
//
//   xshot WINDOW_ID OUT.png [--scale N] [--atlas ATLAS.png] [x,y,w,h | text:x,y,n ...]
//                               with --scale, the window's picture shown N times as large is
//                               read back at its own size (a pixel of every N by N)
//   xshot --fullscreen WINDOW_ID
//                               asks the window manager to make the window fullscreen, as a
//                               pager or a task bar would (no key is pressed)
//   xshot --keys WINDOW_ID STOP_FILE
//                               counts the key presses and releases the window receives until
//                               STOP_FILE exists, then prints "keys COUNT"
//   xshot --close WINDOW_ID     asks the window to close, as a window manager's close button
//   xshot --scaled SMALL.png BIG.png
//                               BIG as SMALL shown N times as large (N = BIG's width over
//                               SMALL's): prints "scaled N DIFFERING" with the number of BIG's
//                               pixels that are not the SMALL pixel they stand for
//   xshot --icon WINDOW_ID ICON.png
//                               the window's first _NET_WM_ICON against ICON.png: prints
//                               "icon W H DIFFERING" with the number of its pixels whose
//                               ARGB is not ICON's, or "icon none" when the window has none
//
// With plan:CODE it reads the map view (64 by 45 cells of 16 pixels, the hero at the centre)
// and prints "plan FOUND STEPS DX DY ...": a shortest walk of STEPS steps to the nearest cell
// showing glyph CODE (FOUND 1), or else toward the nearest unexplored edge of what is seen
// (FOUND 0), with its first four steps; "plan -1 0" when there is nowhere to go.
//
// For each rectangle it prints one line "x,y,w,h LIT RRGGBB": LIT is the number of pixels
// whose brightest channel exceeds 0x30 (the glyph background is 0x080808), RRGGBB is the
// brightest pixel found (by channel sum). For text:x,y,n it reads n glyph cells of 16 pixels
// from (x, y) rightwards, matching each against the atlas the game draws from, and prints
// "text:x,y,n|THE TEXT|" ('?' where no glyph fits). Coordinates are the window's, from its
// top-left corner. Built beside the game by the build.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <string>
#include <vector>

#include <stb_image.h>
#include <stb_image_write.h>

// Each atlas cell as an on/off mask of atlas_cell by atlas_cell pixels.
static std::vector<unsigned char> atlas_masks;
static int atlas_cell = 0;

static bool load_atlas(const char *path) {
    int w, h, n;
    unsigned char *pixels = stbi_load(path, &w, &h, &n, 1);
    if (!pixels || w != h || w % 16) return false;
    atlas_cell = w / 16;
    atlas_masks.assign((size_t)256 * atlas_cell * atlas_cell, 0);
    for (int code = 0; code < 256; code++)
        for (int y = 0; y < atlas_cell; y++)
            for (int x = 0; x < atlas_cell; x++) {
                int px = (code % 16) * atlas_cell + x, py = (code / 16) * atlas_cell + y;
                atlas_masks[((size_t)code * atlas_cell + y) * atlas_cell + x] =
                    pixels[py * w + px] > 127;
            }
    stbi_image_free(pixels);
    return true;
}

// The 16-pixel cell at (cx, cy) as an atlas-sized on/off mask, sampling the middle of each
// scaled pixel; a pixel is on when its brightest channel exceeds `threshold`. Returns how many
// are on, or -1 when the cell does not lie inside the picture.
static int cell_mask(const std::vector<unsigned char> &rgb, int w, int h, int cx, int cy,
                     int threshold, std::vector<unsigned char> &mask) {
    int scale = 16 / atlas_cell, lit = 0;
    mask.assign((size_t)atlas_cell * atlas_cell, 0);
    for (int y = 0; y < atlas_cell; y++)
        for (int x = 0; x < atlas_cell; x++) {
            int sx = cx + x * scale + scale / 2, sy = cy + y * scale + scale / 2;
            if (sx < 0 || sy < 0 || sx >= w || sy >= h) return -1;
            const unsigned char *p = &rgb[((size_t)sy * w + sx) * 3];
            int top = p[0] > p[1] ? (p[0] > p[2] ? p[0] : p[2]) : (p[1] > p[2] ? p[1] : p[2]);
            mask[(size_t)y * atlas_cell + x] = top > threshold;
            lit += top > threshold;
        }
    return lit;
}

// Of the candidate codes, the one whose atlas mask differs from `mask` in the fewest pixels.
static int closest_code(const std::vector<unsigned char> &mask, const unsigned char *codes,
                        int count, int *misses) {
    int best = -1, best_miss = 1 << 30;
    for (int c = 0; c < count; c++) {
        int miss = 0;
        for (int i = 0; i < atlas_cell * atlas_cell; i++)
            miss += mask[i] != atlas_masks[(size_t)codes[c] * atlas_cell * atlas_cell + i];
        if (miss < best_miss) {
            best_miss = miss;
            best = codes[c];
        }
    }
    *misses = best_miss;
    return best;
}

// The glyph whose mask best matches the 16-pixel cell at (cx, cy): printable ASCII and the sun.
static char read_glyph(const std::vector<unsigned char> &rgb, int w, int h, int cx, int cy) {
    static unsigned char codes[1 + 126 - 32 + 1];
    if (!codes[0]) {
        codes[0] = 15;
        for (int c = 32; c < 127; c++)
            codes[1 + c - 32] = (unsigned char)c;
    }
    std::vector<unsigned char> mask;
    if (cell_mask(rgb, w, h, cx, cy, 0x18, mask) < 0) return '?';
    int misses;
    int best = closest_code(mask, codes, (int)sizeof codes, &misses);
    if (misses > atlas_cell * atlas_cell / 8) return '?';
    return best == 15 ? '*' : (char)best;
}

// The close button of a window manager: a WM_DELETE_WINDOW message to the window.
static int close_window(Display *display, Window window) {
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
    return 0;
}

static int make_fullscreen(Display *display, Window window) {
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1; // _NET_WM_STATE_ADD
    event.xclient.data.l[1] = (long)XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    event.xclient.data.l[3] = 2; // from a pager
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
    XCloseDisplay(display);
    return 0;
}

// The glyph code drawn in the cell at (cx, cy) of the map view; -1 for a blank cell.
static int map_glyph(const std::vector<unsigned char> &rgb, int w, int h, int cx, int cy) {
    // The glyphs a map can show: terrain of the three levels, stairs, creatures, chest and
    // altar, items; and the letters of anything else, so that an odd cell is not misread.
    static const unsigned char codes[] = {46,  126, 176, 5,   6,   96,  59, 35,  60, 62,
                                          98,  100, 99,  119, 115, 107, 66, 189, 15, 47,
                                          207, 10,  3,   64,  35,  43,  45, 124};
    std::vector<unsigned char> mask;
    if (cell_mask(rgb, w, h, cx, cy, 0x12, mask) <= 0) return -1;
    int misses;
    return closest_code(mask, codes, (int)sizeof codes, &misses);
}

// What a step may enter: floors, stairs, creatures and chests (walking into them attacks),
// items. Rock, the altar and anything unread stop a walk.
static bool passable_glyph(int code) {
    static const char passable[] = "._~<>bdcwskB/";
    if (code <= 0) return false;
    if (code < 128 && strchr(passable, code)) return true;
    return code == 176 || code == 189 || code == 207 || code == 10 || code == 3;
}

static void plan(const std::vector<unsigned char> &rgb, int w, int target) {
    enum { COLS = 64, ROWS = 45, FIRST_ROW = 5 }; // the log covers the top five rows
    int h = (int)(rgb.size() / 3 / w);
    int glyph[ROWS][COLS];
    for (int j = 0; j < ROWS; j++)
        for (int i = 0; i < COLS; i++)
            glyph[j][i] = j < FIRST_ROW ? 0 : map_glyph(rgb, w, h, i * 16, j * 16);
    int start = 22 * COLS + 32;
    std::vector<int> parent(ROWS * COLS, -1), queue;
    parent[start] = start;
    queue.push_back(start);
    int goal = -1, frontier = -1;
    for (size_t head = 0; head < queue.size() && goal < 0; head++) {
        int at = queue[head], ax = at % COLS, ay = at / COLS;
        if (at != start && glyph[ay][ax] == target) goal = at;
        if (frontier < 0 && at != start)
            for (int d = 0; d < 4; d++) {
                int nx = ax + (d == 0) - (d == 1), ny = ay + (d == 2) - (d == 3);
                if (nx >= 0 && ny >= FIRST_ROW && nx < COLS && ny < ROWS && glyph[ny][nx] == -1)
                    frontier = at;
            }
        for (int d = 0; d < 9; d++) {
            int nx = ax + d % 3 - 1, ny = ay + d / 3 - 1;
            if (nx < 0 || ny < FIRST_ROW || nx >= COLS || ny >= ROWS) continue;
            int n = ny * COLS + nx;
            if (parent[n] != -1 || !passable_glyph(glyph[ny][nx])) continue;
            parent[n] = at;
            queue.push_back(n);
        }
    }
    int end = goal >= 0 ? goal : frontier;
    if (end < 0) {
        printf("plan -1 0\n");
        return;
    }
    std::vector<int> path; // from the goal back to the first step
    for (int at = end; at != start; at = parent[at])
        path.push_back(at);
    printf("plan %d %d", goal >= 0 ? 1 : 0, (int)path.size());
    int from = start;
    for (int k = (int)path.size() - 1, shown = 0; k >= 0 && shown < 4; k--, shown++) {
        printf(" %d %d", path[k] % COLS - from % COLS, path[k] / COLS - from / COLS);
        from = path[k];
    }
    printf("\n");
}

static int compare_scaled(const char *small_path, const char *big_path) {
    int sw, sh, bw, bh, n;
    unsigned char *small = stbi_load(small_path, &sw, &sh, &n, 3);
    unsigned char *big = stbi_load(big_path, &bw, &bh, &n, 3);
    if (!small || !big || sw <= 0 || bw % sw || bh * sw != sh * bw) {
        fprintf(stderr, "xshot: %s and %s are not one picture at two whole scales\n", small_path,
                big_path);
        return 1;
    }
    int scale = bw / sw;
    long differing = 0;
    for (int y = 0; y < bh; y++)
        for (int x = 0; x < bw; x++)
            differing += memcmp(&big[((size_t)y * bw + x) * 3],
                                &small[((size_t)(y / scale) * sw + x / scale) * 3], 3) != 0;
    printf("scaled %d %ld\n", scale, differing);
    stbi_image_free(small);
    stbi_image_free(big);
    return 0;
}

static int compare_icon(Display *display, Window window, const char *path) {
    int w, h, n;
    unsigned char *want = stbi_load(path, &w, &h, &n, 4);
    if (!want) {
        fprintf(stderr, "xshot: cannot read %s\n", path);
        return 1;
    }
    // _NET_WM_ICON is width, height, then ARGB pixels, each a 32-bit CARDINAL held in a long.
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    const Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
    if (XGetWindowProperty(display, window, icon, 0, 1 << 20, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) != Success ||
        type != XA_CARDINAL || format != 32 || count < 2) {
        printf("icon none\n");
    } else {
        const unsigned long *values = (const unsigned long *)data;
        const long iw = (long)values[0], ih = (long)values[1];
        long differing = 0;
        for (long i = 0; i < iw * ih; i++) {
            if (iw != w || ih != h || (unsigned long)(2 + i) >= count) {
                differing = iw * ih;
                break;
            }
            const unsigned char *p = &want[i * 4];
            const unsigned long argb = (unsigned long)p[3] << 24 | (unsigned long)p[0] << 16 |
                                       (unsigned long)p[1] << 8 | p[2];
            differing += (values[2 + i] & 0xFFFFFFFFul) != argb;
        }
        printf("icon %ld %ld %ld\n", iw, ih, differing);
    }
    if (data) XFree(data);
    stbi_image_free(want);
    return 0;
}

// Key events reach every client that selects them on the window, as well as the game.
static int count_keys(Display *display, Window window, const char *stop_file) {
    XSelectInput(display, window, KeyPressMask | KeyReleaseMask);
    XFlush(display);
    long count = 0;
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            count += event.type == KeyPress || event.type == KeyRelease;
        }
        FILE *stop = fopen(stop_file, "r");
        if (stop) {
            fclose(stop);
            XSync(display, False);
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                count += event.type == KeyPress || event.type == KeyRelease;
            }
            printf("keys %ld\n", count);
            return 0;
        }
        struct timespec pause = {0, 20 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
}

int main(int argc, char **argv) {
    if (argc == 4 && strcmp(argv[1], "--scaled") == 0) return compare_scaled(argv[2], argv[3]);
    if (argc == 4 && strcmp(argv[1], "--keys") == 0) {
        Display *display = XOpenDisplay(nullptr);
        if (!display) return 1;
        return count_keys(display, (Window)strtoul(argv[2], nullptr, 0), argv[3]);
    }
    if (argc == 3 && strcmp(argv[1], "--close") == 0) {
        Display *display = XOpenDisplay(nullptr);
        if (!display) return 1;
        return close_window(display, (Window)strtoul(argv[2], nullptr, 0));
    }
    if (argc == 3 && strcmp(argv[1], "--fullscreen") == 0) {
        Display *display = XOpenDisplay(nullptr);
        if (!display) return 1;
        return make_fullscreen(display, (Window)strtoul(argv[2], nullptr, 0));
    }
    if (argc == 4 && strcmp(argv[1], "--icon") == 0) {
        Display *display = XOpenDisplay(nullptr);
        if (!display) return 1;
        return compare_icon(display, (Window)strtoul(argv[2], nullptr, 0), argv[3]);
    }
    if (argc < 3) {
        fprintf(stderr, "usage: xshot WINDOW_ID OUT.png [x,y,w,h ...]\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "xshot: no display\n");
        return 1;
    }
    Window window = (Window)strtoul(argv[1], nullptr, 0);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return 1;
    int scale = 1;
    for (int i = 3; i + 1 < argc; i++)
        if (strcmp(argv[i], "--scale") == 0) scale = atoi(argv[i + 1]) > 0 ? atoi(argv[i + 1]) : 1;
    int w = attributes.width / scale, h = attributes.height / scale;
    XImage *image = XGetImage(display, window, 0, 0, w * scale, h * scale, AllPlanes, ZPixmap);
    if (!image) {
        fprintf(stderr, "xshot: XGetImage failed\n");
        return 1;
    }
    std::vector<unsigned char> rgb((size_t)w * h * 3);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            unsigned long p = XGetPixel(image, x * scale, y * scale);
            unsigned char *out = &rgb[((size_t)y * w + x) * 3];
            out[0] = (unsigned char)((p & image->red_mask) >> 16);
            out[1] = (unsigned char)((p & image->green_mask) >> 8);
            out[2] = (unsigned char)(p & image->blue_mask);
        }
    XDestroyImage(image);
    XCloseDisplay(display);
    if (!stbi_write_png(argv[2], w, h, 3, rgb.data(), w * 3)) {
        fprintf(stderr, "xshot: cannot write %s\n", argv[2]);
        return 1;
    }
    for (int i = 3; i < argc; i++) {
        if (strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
            i++;
            continue;
        }
        if (strcmp(argv[i], "--atlas") == 0 && i + 1 < argc) {
            if (!load_atlas(argv[++i])) {
                fprintf(stderr, "xshot: cannot read the atlas %s\n", argv[i]);
                return 1;
            }
            continue;
        }
        int code;
        if (sscanf(argv[i], "plan:%d", &code) == 1) {
            if (!atlas_cell) return 2;
            plan(rgb, w, code);
            continue;
        }
        int tx, ty, tn;
        if (sscanf(argv[i], "text:%d,%d,%d", &tx, &ty, &tn) == 3) {
            if (!atlas_cell) return 2;
            std::string text;
            for (int k = 0; k < tn; k++)
                text += read_glyph(rgb, w, h, tx + 16 * k, ty);
            printf("%s|%s|\n", argv[i], text.c_str());
            continue;
        }
        int rx, ry, rw, rh;
        if (sscanf(argv[i], "%d,%d,%d,%d", &rx, &ry, &rw, &rh) != 4) return 2;
        int lit = 0, best_sum = -1;
        unsigned best = 0;
        for (int y = ry; y < ry + rh && y < h; y++)
            for (int x = rx; x < rx + rw && x < w; x++) {
                if (x < 0 || y < 0) continue;
                const unsigned char *p = &rgb[((size_t)y * w + x) * 3];
                int top = p[0] > p[1] ? (p[0] > p[2] ? p[0] : p[2]) : (p[1] > p[2] ? p[1] : p[2]);
                lit += top > 0x30;
                if (p[0] + p[1] + p[2] > best_sum) {
                    best_sum = p[0] + p[1] + p[2];
                    best = (unsigned)p[0] << 16 | (unsigned)p[1] << 8 | p[2];
                }
            }
        printf("%s %d %06X\n", argv[i], lit, best);
    }
    return 0;
}
