#include "velarin/ui/texts/number_format.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>

namespace velarin::ui {
namespace {

TEST(FormatFixed, RoundsTheExactValueWithTiesToEven) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {49.5, 0, "50"},
        {48.5, 0, "48"},
        {2.5, 0, "2"},
        {3.5, 0, "4"},
        {72.25, 1, "72.2"},
        {0.25, 1, "0.2"},
        {0.35, 1, "0.3"},  // 0.35 is stored just below
        {0.05, 1, "0.1"},  // stored just above a half
        {1.45, 1, "1.4"},
        {16.0, 1, "16.0"},
        {100.0, 1, "100.0"},
        {999.999999999, 0, "1000"},
        {12345.0 / 1000.0, 1, "12.3"},
        {79.6, 0, "80"},
        {49.6, 0, "50"},
        {-2.5, 0, "-2"},
        {-3.75, 1, "-3.8"},
        {-0.0, 1, "0.0"},
        {-0.04, 1, "0.0"},
        {1e20, 0, "100000000000000000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_fixed(c.value, c.decimals), c.text) << c.value;
}

// The general conversion, as a reference for the quick path that most numbers take.
std::string reference_fixed(double value, int decimals) {
    char buffer[400];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals).ptr;
    std::string text(buffer, end);
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

TEST(FormatFixed, AgreesWithTheExactConversionOnReadingsOfEveryScale) {
    std::mt19937_64 rng(20240611);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    const double scales[] = {1e-3, 0.1, 1.0, 100.0, 1000.0, 1e6, 1e11, 1e13};
    for (int decimals = 0; decimals <= 3; ++decimals) {
        for (double scale : scales) {
            for (int i = 0; i < 20000; ++i) {
                const double value = uniform(rng) * scale;
                ASSERT_EQ(format_fixed(value, decimals), reference_fixed(value, decimals)) << value << " " << decimals;
            }
        }
        // Halves and the values next to them, where the shortcut must step aside.
        for (int k = -2000; k <= 2000; ++k) {
            const double half = (k + 0.5) / std::pow(10.0, decimals);
            for (double value : {half, std::nextafter(half, 1e9), std::nextafter(half, -1e9)})
                ASSERT_EQ(format_fixed(value, decimals), reference_fixed(value, decimals)) << value << " " << decimals;
        }
    }
}

TEST(FormatFixed, WritesNonFiniteValuesRecognisably) {
    EXPECT_EQ(format_fixed(std::numeric_limits<double>::quiet_NaN(), 1), "nan");
    EXPECT_EQ(format_fixed(std::numeric_limits<double>::infinity(), 1), "inf");
}

TEST(ReadingText, AFigureWithItsUnitOrTheAbsentText) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(reading_text(9.96, 1, "W"), "10.0 W");
    EXPECT_EQ(reading_text(-0.04, 1, "°C"), "0.0 °C");
    EXPECT_EQ(reading_text(2.4, 2, "GHz"), "2.40 GHz");
    EXPECT_EQ(reading_text(std::nullopt, 0, "%"), "\u2014");
    EXPECT_EQ(reading_text(nan, 0, "%"), "\u2014");
    EXPECT_EQ(reading_text(std::numeric_limits<double>::infinity(), 1, "Wh", "Non disponible"), "Non disponible");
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
