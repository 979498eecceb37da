/*
 * Turns two environment variables into limits for the run. The parsers keep three outcomes apart:
 * 0 for unset, -1 for unusable, a positive value for a limit. The functions that read the
 * environment turn -1 into a message and 0, so their callers never see a negative.
 */
#include "viewer/frame_limit.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>

int ParseFrameLimit(const char* text)
{
    if (!text)
        return 0;
    // strtol would skip leading blanks and accept a sign; asking for a digit first refuses " 5",
    // "+5" and empty text.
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

double ParseMaxFrameRate(const char* text)
{
    if (!text)
        return 0;
    // Lets ".5" through as 0.5, one frame every two seconds, but refuses "-1" and "inf" before
    // strtod sees them.
    if ((*text < '0' || *text > '9') && *text != '.')
        return -1;
    errno = 0;
    char* end = NULL;
    const double rate = strtod(text, &end);
    // Also refuses what strtod reads as not a number or infinite, and what overflows.
    if (errno != 0 || end == text || *end != '\0' || !(rate > 0 && rate <= DBL_MAX))
        return -1;
    return rate;
}

double MaxFrameRate()
{
    const char* text = getenv("OSG_RUN_MAX_FRAME_RATE");
    const double rate = ParseMaxFrameRate(text);
    if (rate >= 0)
        return rate;
    fprintf(stderr, "OSG_RUN_MAX_FRAME_RATE='%s' is not a number of frames a second (more than 0); running without a cap\n",
            text);
    return 0;
}
