#include "velarin/ui/window/window_placement.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velarin::ui {
namespace {

constexpr double kDragThreshold = 4.0;
constexpr double kOverlayMargin = 16.0;

std::int32_t add_saturated(std::int32_t a, std::int32_t b) {
    return truncate_saturated(static_cast<double>(a) + static_cast<double>(b));
}

}  // namespace

std::int32_t truncate_saturated(double value) {
    if (std::isnan(value)) return 0;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::trunc(std::clamp(value, lo, hi)));
}

DragStep drag_step(DragState state, double dx, double dy, const std::function<bool()>& start_native) {
    switch (state) {
        case DragState::native:
            return {DragState::native, false};
        case DragState::manual:
            return {DragState::manual, true};
        case DragState::idle:
            break;
    }
    if (std::abs(dx) < kDragThreshold && std::abs(dy) < kDragThreshold) return {DragState::idle, false};
    if (start_native()) return {DragState::native, false};
    return {DragState::manual, true};
}

Point moved_position(Point position, double dx, double dy, double scale) {
    if (!(scale > 0)) scale = 1.0;
    const double x = position.x * scale + truncate_saturated(dx * scale);
    const double y = position.y * scale + truncate_saturated(dy * scale);
    return {truncate_saturated(std::round(x / scale)), truncate_saturated(std::round(y / scale))};
}

Point overlay_position(const MonitorGeometry& g, bool top, bool left) {
    const std::int32_t margin = truncate_saturated(kOverlayMargin * g.scale);
    const Rect& area = g.work_area;
    const std::int32_t x =
        left ? margin : std::max(margin, truncate_saturated(static_cast<double>(area.width) - g.window_width - margin));
    const std::int32_t y =
        top ? margin
            : std::max(margin, truncate_saturated(static_cast<double>(area.height) - g.window_height - margin));
    return {add_saturated(area.x, x), add_saturated(area.y, y)};
}

}  // namespace velarin::ui
