/* A window manager that manages nothing: it takes the requests to map and configure the
 * screen's top-level windows (SubstructureRedirect on the root, which one client only may
 * hold) and does as each asks, until it is ended. It says "ready" once it holds them.
 *   pass_through_wm */
#include <stdio.h>

#include <X11/Xlib.h>

static int refused;

static int NoteError(Display* display, XErrorEvent* error)
{
    (void)display;
    (void)error;
    refused = 1;
    return 0;
}

int main(void)
{
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "pass_through_wm: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(NoteError);
    XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
    XSync(display, False);
    if (refused) {
        fprintf(stderr, "pass_through_wm: another window manager runs\n");
        return 1;
    }
    printf("ready\n");
    fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapRequest) {
            XMapWindow(display, event.xmaprequest.window);
        } else if (event.type == ConfigureRequest) {
            const XConfigureRequestEvent* asked = &event.xconfigurerequest;
            XWindowChanges changes;
            changes.x = asked->x;
            changes.y = asked->y;
            changes.width = asked->width;
            changes.height = asked->height;
            changes.border_width = asked->border_width;
            changes.sibling = asked->above;
            changes.stack_mode = asked->detail;
            XConfigureWindow(display, asked->window, (unsigned int)asked->value_mask, &changes);
        }
        XFlush(display);
    }
}
