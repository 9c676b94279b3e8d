// Moving the frameless main window by its title bar, and placing the overlay in a corner of its
// monitor. Pure arithmetic over what the window system reports; the shell reads the geometry and
// moves the windows.
#pragma once

#include <cstdint>
#include <functional>

namespace velarin::ui {

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// `value` truncated toward zero to a 32-bit integer, saturating at its limits; not-a-number
// gives 0.
std::int32_t truncate_saturated(double value);

// --- Title-bar drag ------------------------------------------------------------------------------

enum class DragState { idle, native, manual };

struct DragStep {
    DragState state;
    bool move;  // move the window by the reported movement now
};

// One reported movement (dx, dy in logical px since the press): idle below 4 px along both axes
// stays idle; at 4 px or more `start_native` asks the window system to move the window itself
// (native) or, when it cannot, the window is moved by hand from now on (manual). A native drag
// ignores further reports until the next press.
DragStep drag_step(DragState state, double dx, double dy, const std::function<bool()>& start_native);

// The window's new position in logical px after moving it by (dx, dy) logical px on a screen of
// `scale` physical px per logical px: the movement is converted to whole physical px by
// truncation toward zero (saturating; not-a-number moves nothing), then back to logical px.
Point moved_position(Point position, double dx, double dy, double scale);

// --- Overlay placement ---------------------------------------------------------------------------

// What the window system says of the monitor that holds a window, in physical px of the desktop:
// the monitor's work area (its rectangle without the taskbar and docked bars, at the monitor's
// own origin), the window's outer size and its scale (physical px per logical px).
struct MonitorGeometry {
    Rect work_area;
    std::int32_t window_width = 0;
    std::int32_t window_height = 0;
    double scale = 1.0;
};

// The overlay's position in physical px of the desktop: 16 logical px (scaled, truncated) from
// the chosen corner of the monitor's work area, never closer than that to its top or left edge
// when the overlay is larger than the work area.
Point overlay_position(const MonitorGeometry& geometry, bool top, bool left);

}  // namespace velarin::ui
