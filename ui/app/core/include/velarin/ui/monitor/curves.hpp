// The path texts of every chart: a line through the readings and a closed area under it, in a
// box 1000 wide (x 0 oldest, 1000 newest) and 100 high (y 0 at the top of the range), numbers
// written with one decimal. A missing reading breaks the curve.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace velarin::ui {

// A one-second history: at most 60 readings, oldest first; an absent entry is a missing second.
using ReadingHistory = std::deque<std::optional<double>>;
inline constexpr std::size_t kReadingHistoryLength = 60;

struct CurvePoint {
    double x = 0;
    double y = 0;
};
// A run of consecutive points, never empty.
using CurveSegment = std::vector<CurvePoint>;

struct CurvePaths {
    std::string line;
    std::string area;

    friend bool operator==(const CurvePaths&, const CurvePaths&) = default;
};

// The text of both paths: "M 0 0" for each with no segment; the area covers only segments of
// at least two points ("M 0 0" when there is none).
CurvePaths curve_path(const std::vector<CurveSegment>& segments);

// The history's points, the newest at x 1000 and 1000/59 apart, with `low` at the bottom and
// `high` at the top of the box (values outside are drawn on the edge).
CurvePaths curve_points(const ReadingHistory& history, double low, double high);

// The line alone of curve_points (the same text as its `line`), for charts without an area.
std::string curve_line(const ReadingHistory& history, double low, double high);

// A percentage history over a range chosen from its values: at least 20 points high, a tenth of
// the span as margin above and below when there is room, never outside 0..100.
CurvePaths usage_curve(const ReadingHistory& history);

// y of `value` in a range: 100 − 100 × its clamped position between low and high.
double curve_y(double value, double low, double high);

}  // namespace velarin::ui
