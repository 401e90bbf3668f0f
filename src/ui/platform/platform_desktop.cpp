#include "ui/platform/platform.h"

#include <SDL2/SDL_messagebox.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "core/errors.h"

#ifdef SDL_VIDEO_DRIVER_X11
#include <SDL2/SDL_syswm.h>
#define ASK_THE_X_SERVER 1
#endif

// The box ends the program with status 1 once answered; SIGTERM, SIGINT or SIGHUP while it
// waits (its own loop waits through every signal) end it so at once. SDL shows the box from a
// child process, which is ended too: only calls safe in a signal handler.
static void show_error_box(const char *title, const char *text) {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = [](int) {
        char children[256];
        ssize_t n = -1;
        const int fd = open("/proc/thread-self/children", O_RDONLY | O_CLOEXEC);
        if (fd >= 0) n = read(fd, children, sizeof children - 1);
        if (fd >= 0) close(fd);
        for (ssize_t k = 0, pid = 0; k < n; k++) { // "12 34 " and so on
            if (children[k] >= '0' && children[k] <= '9') {
                pid = pid * 10 + (children[k] - '0');
            } else {
                if (pid > 0) kill((pid_t)pid, SIGKILL);
                pid = 0;
            }
        }
        _exit(1);
    };
    sigemptyset(&action.sa_mask);
    const int signals[] = {SIGTERM, SIGINT, SIGHUP};
    for (int s : signals)
        sigaction(s, &action, nullptr);
    // SDL's box is as wide as its longest row: the text in rows a 1280-wide screen holds.
    char rows[2 * ERROR_TEXT_SIZE + 2 * ERROR_TEXT_SIZE / ERROR_BOX_COLUMNS + 1];
    wrap_error_text(text, rows, sizeof rows);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, rows, nullptr);
}

#ifdef ASK_THE_X_SERVER
// Xlib's own answer to an X error ends the program with status 1, whatever it was doing. The
// errors seen are harmless races on the way out, SDL's wake-up sent over its second connection
// to a window just destroyed on the first: told, and the game goes on to its end.
enum { X_ERROR_TEXT_SIZE = 256 };

static int tell_x_error(Display *display, XErrorEvent *error) {
    char text[X_ERROR_TEXT_SIZE];
    XGetErrorText(display, error->error_code, text, sizeof text);
    fprintf(stderr, "An X request failed and was passed over: %s (request %d, resource 0x%lx)\n",
            text, error->request_code, error->resourceid);
    return 0;
}
#endif

void start_platform(void) {
    set_error_display(show_error_box);
#ifdef ASK_THE_X_SERVER
    XSetErrorHandler(tell_x_error); // before SDL's video, whose safety net then calls it
#endif
}

// SDL takes a fullscreen request for done and gives the screen's size even when no window
// manager made the window that large: the X server knows.
bool window_size_from_system(SDL_Window *window, int *w, int *h) {
#ifdef ASK_THE_X_SERVER
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Window root;
    int x, y;
    unsigned width, height, border, depth;
    if (!XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &width, &height,
                      &border, &depth))
        return false;
    *w = (int)width;
    *h = (int)height;
    return true;
#else
    (void)window, (void)w, (void)h;
    return false;
#endif
}
