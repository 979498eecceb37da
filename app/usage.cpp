/*
 * Prints the help in four pieces: a fixed head, a table made from the key bindings, a table made
 * from environmentVariables, and a fixed tail. An entry added to either array shows up without
 * further work, while the head and tail are written by hand and have to change with the behaviour
 * they describe. main asks here first, before SDL or the hardware is started, so the printing
 * can't depend on either being up.
 */
#include "app/usage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include <SDL.h>
#include <osg/Version>

#include "controls/bindings.h"

// The build gives the project's version; compiled on its own (a syntax check), the file has none.
#ifndef WIZVIEW_VERSION
#define WIZVIEW_VERSION "(no version)"
#endif

static const char usageHead[] =
    "Usage: wizview [MODEL [IGNORED...]]\n"
    "       wizview --help | -h | --version\n"
    "\n"
    "Shows MODEL (any file OpenSceneGraph reads; without one, the bundled spaceship.osg)\n"
    "in a 320x240 window with a trackball camera, until you quit. The next and previous\n"
    "model are the other models of MODEL's folder (of the working directory for a name\n"
    "without one), in name order.\n"
    "\n"
    "Controls: drag with the left mouse button (or the touchscreen) to turn, the right to\n"
    "zoom, the middle to pan; the wheel zooms. Quit with Escape, closing the window,\n"
    "SIGINT, SIGTERM or SIGHUP. The handheld's buttons and a keyboard's keys:\n";

// Printed in this order. A name may carry its value's form ("=FILE"), so it is text to show, not a
// key for getenv().
const EnvironmentVariable environmentVariables[] = {
    {"TSLIB_TSDEVICE", "the touchscreen device (default `/dev/input/event0`); one tslib cannot use is silently left out"},
    {"TSLIB_CONFFILE", "tslib's configuration (the bundle's start script sets its own unless this is set)"},
    {"OSG_OPTIMIZER", "the scene graph's optimizations, in its own syntax (`OFF`, `\"DEFAULT ~MERGE_GEOMETRY\"`, ...); "
                      "default: all of its defaults and wizview's own passes"},
    {"OSG_RUN_FRAME_COUNT=N", "end the run after N frames of the model, as after Escape"},
    {"OSG_RUN_FRAME_SCHEME=ON_DEMAND", "draw a frame only when one is needed, which spares the handheld's battery "
                                       "(default: continuously, as a benchmark)"},
    {"OSG_RUN_MAX_FRAME_RATE=R", "at most R frames a second (R more than 0; another value is reported and left out)"},
    {"OSG_NOTIFY_LEVEL", "how much the scene graph says on standard error"},
    {"SDL_VIDEODRIVER", "SDL's video driver (`offscreen` included); without it only drivers that show a window are tried"},
    {"WIZVIEW_RECORD=FILE", "record the session's input into FILE as it goes, frame by frame (a FIFO is refused)"},
    {"WIZVIEW_REPLAY=FILE", "replay a recorded session: the same pictures on any build; live input then only quits "
                            "(a FIFO is refused)"},
};
// Counted here because the header declares the array without a size, so sizeof works only beside
// the definition.
const int environmentVariableCount = sizeof environmentVariables / sizeof environmentVariables[0];

// Starts with an empty line because the environment table ends with a plain line break. The 255 is
// what exit(-1) leaves, as a status keeps only the low eight bits.
static const char usageTail[] =
    "\n"
    "Standard output: md/mm/mu lines for mouse events, a frame-rate line every five\n"
    "seconds, 'screenshot FILE', 'model FILE' when the next or previous model shows,\n"
    "'No data loaded.' when the model cannot be read, and the hardware's messages.\n"
    "Standard error: SDL's start-up failures, 'No data loaded from FILE' when the next or\n"
    "previous model cannot be read, a window another program destroyed or resized past\n"
    "the largest size, and the scene graph's notices.\n"
    "\n"
    "Exit status: 0 after a quit (also when no model loaded); 1 when the window or its GL\n"
    "context cannot be made; 2 when the X server goes away; 3 when the WIZVIEW_REPLAY file\n"
    "cannot be replayed; 255 when the hardware registers, SDL video or the display cannot\n"
    "be opened.\n";

// Prints TEXT without its backquotes after LEAD (LEAD's width, at least), in lines of at
// most `width` columns, each line after the first from that column.
static void PrintWrapped(const char* lead, int leadWidth, const char* text, int width)
{
    printf("%-*s", leadWidth, lead);
    // Holds only while the lead fits in leadWidth: the padding above never cuts a longer one, and
    // the count would then be too low.
    int column = leadWidth;
    std::string plain(text);
    plain.erase(std::remove(plain.begin(), plain.end(), '`'), plain.end());
    const char* word = plain.c_str();
    while (*word) {
        const char* end = strchr(word, ' ');
        const int length = end ? static_cast<int>(end - word) : static_cast<int>(strlen(word));
        // The 1 is the space before the word. With a lead of 33 and a width of 88,
        // TSLIB_TSDEVICE's text stands at column 84 before "one": 84 + 1 + 3 = 88 still fits, then
        // "tslib" would reach 94 and wraps. The first word of a line is printed whatever its
        // length, so an overlong one can't cause empty lines.
        if (column > leadWidth && column + 1 + length > width) {
            printf("\n%*s", leadWidth, "");
            column = leadWidth;
        }
        if (column > leadWidth) {
            putchar(' ');
            column += 1;
        }
        printf("%.*s", length, word);
        column += length;
        word += length;
        // Skips a run of spaces, so that the next pass starts on a word or ends the loop.
        while (*word == ' ')
            ++word;
    }
    putchar('\n');
}

// The table of bindings in three columns, each as wide as its widest entry and a space.
static void PrintBindings()
{
    // Starting from the headings' widths keeps them aligned even if every entry is shorter.
    size_t buttonWidth = strlen("button"), keyWidth = strlen("key");
    for (int i = 0; i < bindingCount; ++i) {
        buttonWidth = std::max(buttonWidth, BindingButton(bindings[i]).size());
        keyWidth = std::max(keyWidth, BindingKeys(bindings[i]).size());
    }
    // The format adds a space of its own, so two separate the columns: a widest button entry of 6
    // gives 7, and the keys start at column 2 + 7 + 1 = 10.
    const int buttons = static_cast<int>(buttonWidth) + 1, keys = static_cast<int>(keyWidth) + 1;
    printf("  %-*s %-*s %s\n", buttons, "button", keys, "key", "action");
    for (int i = 0; i < bindingCount; ++i)
        printf("  %-*s %-*s %s\n", buttons, BindingButton(bindings[i]).c_str(), keys, BindingKeys(bindings[i]).c_str(),
               ActionName(bindings[i].action));
}

static void PrintEnvironment()
{
    printf("\nEnvironment:\n");
    for (int i = 0; i < environmentVariableCount; ++i) {
        const std::string lead = std::string("  ") + environmentVariables[i].name;
        // The longest name, OSG_RUN_FRAME_SCHEME=ON_DEMAND, has 30 characters; with the indent of
        // 2 it leaves one space before column 33. A longer name needs a larger number here.
        PrintWrapped(lead.c_str(), 33, environmentVariables[i].effect, 88);
    }
}

int AnswerHelpOrVersion(int argc, char** argv)
{
    if (argc < 2)
        return 0;
    // Only the first argument counts: after a model's name, --help is one of the ignored ones.
    const char* first = argv[1];
    if (strcmp(first, "--help") == 0 || strcmp(first, "-h") == 0) {
        fputs(usageHead, stdout);
        PrintBindings();
        PrintEnvironment();
        fputs(usageTail, stdout);
        return 1;
    }
    if (strcmp(first, "--version") == 0) {
        SDL_version sdl;
        // Gives the version of the SDL library in use at run time, not of the headers compiled
        // against, and works before SDL_Init().
        SDL_GetVersion(&sdl);
        printf("wizview %s\nOpenSceneGraph %s\nSDL %d.%d.%d\n", WIZVIEW_VERSION, osgGetVersion(), sdl.major,
               sdl.minor, sdl.patch);
        return 1;
    }
    return 0;
}
