/*
 * Checks the path texts drawn for a history of readings, in a box 1000 wide and 100 high where y
 * grows downwards. A full history is 60 readings with the newest at the right edge, and an absent
 * reading breaks the line. The tests go from joining given points, through placing readings in a
 * given range, to the range chosen for a usage curve, and end with the line made without its area.
 * Coordinates are compared as text with one decimal, so rounding is part of what is fixed.
 */
#include "velarin/ui/monitor/curves.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace velarin::ui {
namespace {

ReadingHistory history_of(std::initializer_list<std::optional<double>> values) { return ReadingHistory(values); }

// Parentheses ask for n equal readings; braces could be taken as a list of two.
ReadingHistory repeated(std::size_t n, double value) { return ReadingHistory(n, value); }

// The y written for the newest point, the last "L"/"M" piece of the line.
double last_y(const std::string& line) {
    // A path ends with "x y", so what follows the last space is the y.
    const auto space = line.rfind(' ');
    return std::stod(line.substr(space + 1));
}

TEST(CurvePath, JoinsSegmentsAndClosesOnlyRunsOfTwoOrMorePoints) {
    EXPECT_EQ(curve_path({}), (CurvePaths{"M 0 0", "M 0 0"}));
    EXPECT_EQ(curve_path({{{3.25, 4.0}}}), (CurvePaths{"M 3.2 4.0", "M 0 0"}));
    // The area goes down to the base at y = 100 on both sides of a run. The lone point at 900 is
    // in the line but encloses nothing, so the area leaves it out.
    EXPECT_EQ(
        curve_path({{{0, 50}, {500, 25}}, {{900, 10}}}),
        (CurvePaths{"M 0.0 50.0 L 500.0 25.0 M 900.0 10.0", "M 0.0 100.0 L 0.0 50.0 L 500.0 25.0 L 500.0 100.0 Z"}));
}

TEST(CurvePoints, SingleValueSitsAtTheRightEdgeWithoutArea) {
    // 50 is halfway between 40 and 60, hence y = 50.
    EXPECT_EQ(curve_points(history_of({50.0}), 40, 60), (CurvePaths{"M 1000.0 50.0", "M 0 0"}));
}

TEST(CurvePoints, FullHistorySpansTheBoxAndShorterOnesEndAtTheRightEdge) {
    // Sixty readings leave 59 steps of 1000 / 59 = 16.95, hence 16.9 and then 33.9.
    const auto full = curve_points(repeated(60, 30), 0, 100);
    EXPECT_THAT(full.line, ::testing::StartsWith("M 0.0 70.0 L 16.9 70.0 L 33.9 70.0"));
    EXPECT_THAT(full.line, ::testing::EndsWith("L 983.1 70.0 L 1000.0 70.0"));
    const auto three = curve_points(repeated(3, 30), 0, 100);
    EXPECT_EQ(three.line, "M 966.1 70.0 L 983.1 70.0 L 1000.0 70.0");
}

TEST(CurvePoints, AGapSplitsTheLineAndTheAreaCoversOnlyTheLongRun) {
    // The gap keeps its place at 966.1, so 10.0 stays three steps from the right edge, at 949.2.
    const auto paths = curve_points(history_of({10.0, std::nullopt, 20.0, 30.0}), 0, 100);
    EXPECT_EQ(paths.line, "M 949.2 90.0 M 983.1 80.0 L 1000.0 70.0");
    EXPECT_EQ(paths.area, "M 983.1 100.0 L 983.1 80.0 L 1000.0 70.0 L 1000.0 100.0 Z");
}

TEST(CurvePoints, ValuesOutsideTheRangeStayOnTheEdges) {
    const auto paths = curve_points(history_of({-5.0, 150.0, 50.0}), 0, 100);
    EXPECT_EQ(paths.line, "M 966.1 100.0 L 983.1 0.0 L 1000.0 50.0");
    // A range of no height does not divide by zero.
    EXPECT_EQ(curve_points(history_of({7.0, 8.0}), 7, 7).line, "M 983.1 100.0 L 1000.0 0.0");
}

TEST(UsageCurve, EqualValuesGiveAFlatLineInTheMiddleOfTheirBand) {
    // The readings lie in the centre of their band, so y is 50.0 whatever the band's width.
    const auto paths = usage_curve(repeated(60, 30));  // band 18..42
    EXPECT_THAT(paths.line, ::testing::StartsWith("M 0.0 50.0 L "));
    EXPECT_THAT(paths.line, ::testing::EndsWith(" L 1000.0 50.0"));
    EXPECT_THAT(paths.area, ::testing::StartsWith("M 0.0 100.0 L 0.0 50.0 L "));
    EXPECT_THAT(paths.area, ::testing::EndsWith(" L 1000.0 50.0 L 1000.0 100.0 Z"));
}

// The range is read back from where the lowest and highest values are drawn.
struct RangeCase {
    const char* name;
    double lowest;
    double highest;
    double low;  // expected range
    double high;
};

TEST(UsageCurve, ChoosesAtLeastTwentyPointsWithAMarginWithinZeroToHundred) {
    // From 10 to 50 the margin is a tenth of the span, 4 on each side. Near an end the band moves
    // inwards instead of shrinking: 98 and 99 get 80 to 100.
    const RangeCase cases[] = {
        {"near the top", 98, 99, 80, 100},
        {"near the bottom", 0, 1, 0, 20},
        {"wide", 10, 50, 6, 54},
        {"full scale", 0, 100, 0, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both orders hold the same two readings and so get the same range; the one placed last is
        // the one last_y reads.
        const auto low_y = last_y(usage_curve(history_of({c.highest, c.lowest})).line);
        const auto high_y = last_y(usage_curve(history_of({c.lowest, c.highest})).line);
        // For the wide case, 100 − (10 − 6) / 48 × 100 = 91.67 is written as 91.7; the tolerance
        // covers that rounding.
        EXPECT_NEAR(low_y, 100.0 - (c.lowest - c.low) / (c.high - c.low) * 100.0, 0.05);
        EXPECT_NEAR(high_y, 100.0 - (c.highest - c.low) / (c.high - c.low) * 100.0, 0.05);
    }
}

TEST(UsageCurve, NothingToDrawWithoutAValue) {
    EXPECT_EQ(usage_curve({}), (CurvePaths{"M 0 0", "M 0 0"}));
    EXPECT_EQ(usage_curve(history_of({std::nullopt, std::nullopt})), (CurvePaths{"M 0 0", "M 0 0"}));
}

}  // namespace
}  // namespace velarin::ui

namespace velarin::ui {
namespace {

// The line alone is the same text as the line of both paths, whatever the gaps.
TEST(CurveLine, IsTheLineOfCurvePoints) {
    // Gaps at the start, middle and end are covered, as are readings beyond both edges; 99.94
    // tests the rounding, its y of 0.06 being written as 0.1.
    const ReadingHistory cases[] = {
        {},
        {std::nullopt, std::nullopt},
        {42.0},
        {10.0, 20.0, 30.0},
        {10.0, std::nullopt, 30.0, 40.0, std::nullopt},
        {std::nullopt, 5.0, 150.0, -3.0, 99.94},
    };
    for (const ReadingHistory& history : cases) {
        EXPECT_EQ(curve_line(history, 0.0, 100.0), curve_points(history, 0.0, 100.0).line);
    }
    ReadingHistory full;
    // Every seventh reading from the fourth is absent, the newest included, and the values run
    // from 0 to 98.6, past both ends of the 10 to 90 range.
    for (int i = 0; i < 60; ++i) full.push_back(i % 7 == 3 ? std::nullopt : std::optional<double>(i * 1.7));
    EXPECT_EQ(curve_line(full, 10.0, 90.0), curve_points(full, 10.0, 90.0).line);
}

}  // namespace
}  // namespace velarin::ui
