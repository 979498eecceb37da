#include "app/usage.h"

#include <cstdio>
#include <cstring>

#include <SDL.h>
#include <osg/Version>

#include "controls/bindings.h"

static const char usageHead[] =
    "Usage: wizview [MODEL [IGNORED...]]\n"
    "       wizview --help | -h | --version\n"
    "\n"
    "Shows MODEL (any file OpenSceneGraph reads; without one, the bundled spaceship.osg)\n"
    "in a 320x240 window with a trackball camera, until you quit.\n"
    "\n"
    "Controls: drag with the left mouse button (or the touchscreen) to turn, the right to\n"
    "zoom, the middle to pan; the wheel zooms. Quit with Escape, closing the window,\n"
    "SIGINT, SIGTERM or SIGHUP. The handheld's buttons and a keyboard's keys:\n";

static const char usageTail[] =
    "\n"
    "Environment: TSLIB_TSDEVICE names the touchscreen (default /dev/input/event0);\n"
    "SDL_VIDEODRIVER picks SDL's video driver; OSG_NOTIFY_LEVEL the scene graph's notices;\n"
    "WIZVIEW_RECORD=FILE records the session's input into FILE, WIZVIEW_REPLAY=FILE\n"
    "replays it (live input then only quits).\n"
    "\n"
    "Standard output: md/mm/mu lines for mouse events, a frame-rate line every five\n"
    "seconds, 'screenshot FILE', 'No data loaded.' when the model cannot be read, and the\n"
    "hardware's messages.\n"
    "Standard error: SDL's start-up failures and the scene graph's notices.\n"
    "\n"
    "Exit status: 0 after a quit (also when no model loaded); 1 when the window or its GL\n"
    "context cannot be made; 2 when the X server goes away; 3 when the WIZVIEW_REPLAY file\n"
    "cannot be replayed; 255 when the hardware registers, SDL video or the display cannot\n"
    "be opened.\n";

int AnswerHelpOrVersion(int argc, char** argv)
{
    if (argc < 2)
        return 0;
    const char* first = argv[1];
    if (strcmp(first, "--help") == 0 || strcmp(first, "-h") == 0) {
        fputs(usageHead, stdout);
        printf("  %-15s %-19s %s\n", "button", "key", "action");
        for (int i = 0; i < bindingCount; ++i)
            printf("  %-15s %-19s %s\n", BindingButton(bindings[i]).c_str(), bindings[i].key, BindingAction(bindings[i]));
        fputs(usageTail, stdout);
        return 1;
    }
    if (strcmp(first, "--version") == 0) {
        SDL_version sdl;
        SDL_GetVersion(&sdl);
        printf("wizview %s\nOpenSceneGraph %s\nSDL %d.%d.%d\n", WIZVIEW_VERSION, osgGetVersion(), sdl.major,
               sdl.minor, sdl.patch);
        return 1;
    }
    return 0;
}
