/*
 * Checks the parsing of a frame limit and of a maximum frame rate given as text, and the reading
 * of the rate from the environment. In both tables null stands for a setting that is absent and
 * gives 0, while text that is not wholly a valid number gives -1. The last test changes
 * OSG_RUN_MAX_FRAME_RATE for the whole process, so it keeps the earlier value and puts it back.
 */
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "viewer/frame_limit.h"

namespace {

struct LimitCase {
    const char* text;
    int expected;
};

TEST(ParseFrameLimit, WholeNumbersFromOneOnly)
{
    const LimitCase cases[] = {
        {nullptr, 0},         // not set: no limit
        {"1", 1},
        {"4500", 4500},
        {"2147483647", 2147483647},
        {"0", -1},            // a run of no frames is not a run
        {"-5", -1},
        {"+5", -1},
        {" 5", -1},
        {"5 ", -1},
        {"5x", -1},
        {"", -1},
        {"many", -1},
        {"2147483648", -1},   // past int
        {"99999999999999999999", -1},
    };
    for (const LimitCase& c : cases)
        EXPECT_EQ(ParseFrameLimit(c.text), c.expected) << (c.text ? c.text : "(not set)");
}

struct RateCase {
    const char* text;
    double expected;  // 0: no cap, -1: not a rate
};

TEST(ParseMaxFrameRate, PositiveFiniteNumbersOnly)
{
    const RateCase cases[] = {
        {nullptr, 0},  // not set: no cap
        {"25", 25},
        {"0.5", 0.5},
        {"59.94", 59.94},
        {"1e2", 100},
        {"0", -1},     // as osgviewer has it, no cap; said, since it asks for no frame
        {"-5", -1},
        {"abc", -1},
        {"", -1},
        {" 25", -1},
        {"25 ", -1},
        {"25fps", -1},
        {"nan", -1},
        {"inf", -1},
        {"-inf", -1},
        {"1e999", -1}, // past a double
    };
    for (const RateCase& c : cases)
        EXPECT_EQ(ParseMaxFrameRate(c.text), c.expected) << (c.text ? c.text : "(not set)");
}

TEST(MaxFrameRate, AValueThatIsNoRateIsSaidAndLeftOut)
{
    const char* const before = getenv("OSG_RUN_MAX_FRAME_RATE");
    // A copy, since setenv may invalidate what getenv's pointer refers to; afterwards that pointer
    // is only tested for null.
    const std::string kept = before ? before : "";
    for (const char* text : {"abc", "0", "nan"}) {
        setenv("OSG_RUN_MAX_FRAME_RATE", text, 1);
        testing::internal::CaptureStderr();
        // The parser's -1 does not get through to the caller: a refused value gives 0, the same as
        // no cap.
        EXPECT_EQ(MaxFrameRate(), 0) << text;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("OSG_RUN_MAX_FRAME_RATE='") + text +
                                                              "' is not a number of frames a second (more than 0); "
                                                              "running without a cap\n");
    }
    setenv("OSG_RUN_MAX_FRAME_RATE", "30", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(MaxFrameRate(), 30);
    // A valid rate is taken without a word on stderr.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    if (before)
        setenv("OSG_RUN_MAX_FRAME_RATE", kept.c_str(), 1);
    else
        unsetenv("OSG_RUN_MAX_FRAME_RATE");
}

}  // namespace
