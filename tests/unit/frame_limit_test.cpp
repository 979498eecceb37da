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

}  // namespace
