#include "overlay_placement.hpp"

#include <QScreen>

#include <cmath>

namespace velarin::ui {

// The toolkit gives a screen's rectangles in logical pixels with the screen's own origin kept as
// the window system has it, and scales only the distances within the screen; the physical
// geometry is that origin plus the scaled distances.
std::optional<MonitorGeometry> window_monitor_geometry(const QWindow& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) return std::nullopt;
    const double scale = window.devicePixelRatio() > 0 ? window.devicePixelRatio() : 1.0;
    const QRect full = screen->geometry();
    const QRect work = screen->availableGeometry();
    MonitorGeometry geometry;
    geometry.scale = scale;
    geometry.work_area = {truncate_saturated(full.x() + (work.x() - full.x()) * scale),
                          truncate_saturated(full.y() + (work.y() - full.y()) * scale),
                          truncate_saturated(std::round(work.width() * scale)),
                          truncate_saturated(std::round(work.height() * scale))};
    const QRect frame = window.frameGeometry();
    geometry.window_width = truncate_saturated(std::round(frame.width() * scale));
    geometry.window_height = truncate_saturated(std::round(frame.height() * scale));
    return geometry;
}

void place_in_corner(QWindow& window, bool top, bool left) {
    const auto geometry = window_monitor_geometry(window);
    if (!geometry) return;
    const Point physical = overlay_position(*geometry, top, left);
    const QRect full = window.screen()->geometry();
    const double scale = geometry->scale;
    // Back to the toolkit's coordinates: the screen's origin plus the distance unscaled; the
    // frame's offset from the window's own position is kept.
    const QPoint frame_offset = window.position() - window.frameGeometry().topLeft();
    const QPoint logical(truncate_saturated(full.x() + std::round((physical.x - full.x()) / scale)),
                         truncate_saturated(full.y() + std::round((physical.y - full.y()) / scale)));
    window.setPosition(logical + frame_offset);
}

}  // namespace velarin::ui
