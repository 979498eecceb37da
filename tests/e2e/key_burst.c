/* A burst of keyboard input through XTEST, as fast as the X server takes it:
 *
 *   key_burst PAIRS [KEYSYM...]
 *
 * PAIRS presses and releases of the key "a", then a press and release of each KEYSYM
 * named (Return, Escape, ...), to whichever window has the keyboard; returns once the X
 * server has taken them all. xdotool sends a few thousand keys a second, slower than a
 * viewer takes them; this sends the XTEST requests itself, through Xlib's own request
 * buffer, so it needs libX11 alone. */
#include <stdio.h>
#include <stdlib.h>

#include <X11/Xlibint.h>
#include <X11/extensions/xtestproto.h>

static int opcode;

static void FakeKey(Display* dpy, unsigned int keycode, int type)
{
    /* GetReq names the display dpy. */
    xXTestFakeInputReq* req;
    LockDisplay(dpy);
    GetReq(XTestFakeInput, req);
    req->reqType = opcode;
    req->xtReqType = X_XTestFakeInput;
    req->type = type;
    req->detail = keycode;
    req->time = CurrentTime;
    req->deviceid = 0;
    UnlockDisplay(dpy);
}

static void Tap(Display* display, unsigned int keycode)
{
    FakeKey(display, keycode, KeyPress);
    FakeKey(display, keycode, KeyRelease);
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: key_burst PAIRS [KEYSYM...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "key_burst: cannot open the display\n");
        return 1;
    }
    int event, error;
    if (!XQueryExtension(display, XTestExtensionName, &opcode, &event, &error)) {
        fprintf(stderr, "key_burst: the X server has no XTEST\n");
        return 1;
    }
    const long pairs = atol(argv[1]);
    const unsigned int a = XKeysymToKeycode(display, XStringToKeysym("a"));
    for (long i = 0; i < pairs; ++i)
        Tap(display, a);
    for (int i = 2; i < argc; ++i) {
        const KeySym sym = XStringToKeysym(argv[i]);
        const unsigned int code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
        if (code == 0) {
            fprintf(stderr, "key_burst: no key for %s\n", argv[i]);
            return 1;
        }
        Tap(display, code);
    }
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
