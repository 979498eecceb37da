#include "viewer/frame_limit.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

int ParseFrameLimit(const char* text)
{
    if (!text)
        return 0;
    if (*text < '0' || *text > '9')
        return -1;
    errno = 0;
    char* end = NULL;
    const long frames = strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || frames < 1 || frames > INT_MAX)
        return -1;
    return static_cast<int>(frames);
}

int FrameLimit()
{
    const char* text = getenv("OSG_RUN_FRAME_COUNT");
    const int limit = ParseFrameLimit(text);
    if (limit >= 0)
        return limit;
    fprintf(stderr, "OSG_RUN_FRAME_COUNT='%s' is not a number of frames (1 or more); running until quit\n", text);
    return 0;
}
