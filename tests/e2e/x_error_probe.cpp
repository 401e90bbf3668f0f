// Starts the platform as the game does, then makes the X server refuse a request on a
// connection of its own, as SDL's wake-up to a window just destroyed is refused. Prints "went on"
// when the program outlives the error (Xlib's own answer would end it with status 1).
#include <X11/Xlib.h>
#include <stdio.h>
#include <string.h>

#include "ui/platform/platform.h"

int main(void) {
    start_platform();
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "no X display\n");
        return 2;
    }
    XEvent event;
    memset(&event, 0, sizeof event);
    event.type = ClientMessage;
    event.xclient.format = 32;
    const Window gone = 0x1fffffff; // no window has this id
    XSendEvent(display, gone, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    printf("went on\n");
    return 0;
}
