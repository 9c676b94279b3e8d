#include "velarin/ui/number_format.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace velarin::ui {
namespace {

TEST(FormatFixed, RoundsTheExactValueWithTiesToEven) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {49.5, 0, "50"},   {48.5, 0, "48"},   {2.5, 0, "2"},       {3.5, 0, "4"},
        {72.25, 1, "72.2"}, {0.25, 1, "0.2"}, {0.35, 1, "0.3"},    // 0.35 is stored just below
        {0.05, 1, "0.1"},   // stored just above a half
        {1.45, 1, "1.4"},   {16.0, 1, "16.0"}, {100.0, 1, "100.0"}, {999.999999999, 0, "1000"},
        {12345.0 / 1000.0, 1, "12.3"}, {79.6, 0, "80"}, {49.6, 0, "50"},
        {-2.5, 0, "-2"},    {-3.75, 1, "-3.8"}, {-0.0, 1, "0.0"},    {-0.04, 1, "0.0"},
        {1e20, 0, "100000000000000000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_fixed(c.value, c.decimals), c.text) << c.value;
}

TEST(FormatFixed, WritesNonFiniteValuesRecognisably) {
    EXPECT_EQ(format_fixed(std::numeric_limits<double>::quiet_NaN(), 1), "nan");
    EXPECT_EQ(format_fixed(std::numeric_limits<double>::infinity(), 1), "inf");
}

TEST(RoundTenthHalfAway, RoundsHalvesAwayFromZero) {
    EXPECT_EQ(round_tenth_half_away(12.25), 12.3);
    EXPECT_EQ(round_tenth_half_away(0.05), 0.1);
    EXPECT_EQ(round_tenth_half_away(-12.25), -12.3);
    EXPECT_EQ(round_tenth_half_away(25.0), 25.0);
    EXPECT_EQ(round_tenth_half_away(33.333333), 33.3);
}

}  // namespace
}  // namespace velarin::ui
