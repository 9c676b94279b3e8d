#pragma once
// The overlay in a corner of the monitor that holds it: the monitor's work area and the window's
// size as the window system reports them, in physical pixels of the desktop, and the move.

#include "velarin/ui/window/window_placement.hpp"

#include <QWindow>

#include <optional>

namespace velarin::ui {

// The geometry of the monitor that holds `window`; nothing when the window is on no screen.
std::optional<MonitorGeometry> window_monitor_geometry(const QWindow& window);

// Moves `window` to the corner; leaves it where it is when its monitor cannot be read.
void place_in_corner(QWindow& window, bool top, bool left);

}  // namespace velarin::ui
