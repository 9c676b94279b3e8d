#pragma once
// Moving the frameless main window by its title bar. The title bar reports a press
// (title_bar_pressed) and, while the button is held, the pointer's movement (title_bar_dragged).
// Once the pointer has moved 4 px along either axis the window system is asked to move the
// window itself; where it cannot (no native window, or a window system without that request),
// the window follows the reported movement. Every press starts again from the threshold.

#include "velarin/ui/cell.hpp"
#include "velarin/ui/window/window_placement.hpp"

namespace velarin::ui {

class MainWindow;

// Creates the drag state shared by the two handlers, installs them on the window and answers the
// state.
Cell<DragState> wire_title_bar_drag(MainWindow& window);

}  // namespace velarin::ui
