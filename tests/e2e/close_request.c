/* Asks a window to close the way a window manager does: a WM_DELETE_WINDOW message.
 *   close_request WINDOW-ID */
#include <stdio.h>
#include <stdlib.h>

#include <X11/Xlib.h>

/* Sends one message and returns 0, or returns 2 for a wrong argument count and 1 without a
   display. The id is parsed with base 0, so decimal and 0x forms both work. */
int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s WINDOW-ID\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "close_request: cannot open the display\n");
        return 1;
    }
    Window target = (Window)strtoul(argv[1], NULL, 0);
    XEvent event = {0};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    /* An empty event mask sends the message to the client that created the window. */
    XSendEvent(display, target, False, NoEventMask, &event);
    /* Closing also flushes the request, which Xlib may still be buffering. */
    XCloseDisplay(display);
    return 0;
}
