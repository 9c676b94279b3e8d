#include "velarin/ui/monitor/curves.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "velarin/ui/texts/number_format.hpp"

namespace velarin::ui {
namespace {

constexpr std::string_view kEmptyPath = "M 0 0";
constexpr double kSlotWidth = 1000.0 / 59.0;  // 16.949152542372882

void add_point(std::string& text, std::string_view command, double x, double y) {
    if (!text.empty()) text += ' ';
    text += command;
    text += ' ';
    append_fixed(text, x, 1);
    text += ' ';
    append_fixed(text, y, 1);
}

std::size_t point_count(const std::vector<CurveSegment>& segments) {
    std::size_t n = 0;
    for (const auto& s : segments) n += s.size() + 2;
    return n;
}

}  // namespace

double curve_y(double value, double low, double high) {
    const double c = (value - low) / std::max(high - low, std::numeric_limits<double>::epsilon());
    return 100.0 - std::clamp(c, 0.0, 1.0) * 100.0;
}

CurvePaths curve_path(const std::vector<CurveSegment>& segments) {
    CurvePaths paths;
    // About 16 bytes per point ("L 983.1 42.5 ").
    paths.line.reserve(point_count(segments) * 16);
    paths.area.reserve(point_count(segments) * 16);
    for (const CurveSegment& segment : segments) {
        if (segment.empty()) continue;
        // Each point is formatted once: the area repeats the line's points as they are written.
        const std::size_t begins = paths.line.size() + (paths.line.empty() ? 0 : 1);  // at its "M"
        add_point(paths.line, "M", segment.front().x, segment.front().y);
        for (std::size_t i = 1; i < segment.size(); ++i) add_point(paths.line, "L", segment[i].x, segment[i].y);
        if (segment.size() < 2) continue;
        add_point(paths.area, "M", segment.front().x, 100.0);
        paths.area += " L";
        paths.area.append(paths.line, begins + 1);  // the first point's " x y", then " L x y" of the others
        add_point(paths.area, "L", segment.back().x, 100.0);
        paths.area += " Z";
    }
    if (paths.line.empty()) paths.line = kEmptyPath;
    if (paths.area.empty()) paths.area = kEmptyPath;
    return paths;
}

CurvePaths curve_points(const ReadingHistory& history, double low, double high) {
    const std::size_t n = history.size();
    std::vector<CurveSegment> segments;
    CurveSegment current;
    for (std::size_t i = 0; i < n; ++i) {
        const auto& value = history[i];
        if (value) {
            const double x =
                (static_cast<double>(i) + static_cast<double>(kReadingHistoryLength) - static_cast<double>(n)) *
                kSlotWidth;
            current.push_back({x, curve_y(*value, low, high)});
        } else if (!current.empty()) {
            segments.push_back(std::move(current));
            current.clear();
        }
    }
    if (!current.empty()) segments.push_back(std::move(current));
    return curve_path(segments);
}

std::string curve_line(const ReadingHistory& history, double low, double high) {
    const std::size_t n = history.size();
    std::string line;
    line.reserve(n * 16);
    const char* command = "M";
    for (std::size_t i = 0; i < n; ++i) {
        const auto& value = history[i];
        if (!value) {
            command = "M";  // a missing second breaks the line
            continue;
        }
        const double x =
            (static_cast<double>(i) + static_cast<double>(kReadingHistoryLength) - static_cast<double>(n)) * kSlotWidth;
        add_point(line, command, x, curve_y(*value, low, high));
        command = "L";
    }
    if (line.empty()) line = kEmptyPath;
    return line;
}

CurvePaths usage_curve(const ReadingHistory& history) {
    std::optional<double> lowest, highest;
    for (const auto& value : history) {
        if (!value) continue;
        lowest = lowest ? std::min(*lowest, *value) : *value;
        highest = highest ? std::max(*highest, *value) : *value;
    }
    if (!lowest) return {std::string(kEmptyPath), std::string(kEmptyPath)};
    double low = *lowest, high = *highest;
    if (high - low < 20.0) {
        const double mid = (low + high) * 0.5;
        low = mid - 10.0;
        high = mid + 10.0;
    }
    const double margin = (high - low) * 0.1;
    low = std::max(low - margin, 0.0);
    high = std::min(high + margin, 100.0);
    if (high - low < 20.0) {
        high = std::min(low + 20.0, 100.0);
        low = std::max(high - 20.0, 0.0);
    }
    return curve_points(history, low, high);
}

}  // namespace velarin::ui
