#pragma once
// Moving the frameless main window by its title bar. The title bar reports a press
// (title_bar_pressed) and, while the button is held, the pointer's movement (title_bar_dragged).
// Once the pointer has moved 4 px along either axis the window system is asked to move the
// window itself; where it cannot (no native window, or a window system without that request),
// the window follows the reported movement. Every press starts again from the threshold.

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class QQuickWindow;

namespace velarin::ui {

class MainWindow;

enum class DragState { idle, native, manual };

struct DragStep {
    DragState state;
    bool move; // move the window by the reported movement now
};

// One reported movement: idle below the threshold stays idle; at or above it, `start_native`
// asks the window system to take over (native) or, when it cannot, the window is moved by hand
// from now on (manual). A native drag ignores further reports until the next press.
DragStep drag_step(DragState state, double dx, double dy, const std::function<bool()>& start_native);

// The window's new position in logical px after moving it by (dx, dy) logical px on a screen of
// `scale` physical px per logical px: the movement is converted to whole physical px by
// truncation toward zero (saturating; not-a-number moves nothing).
QPoint moved_position(QPoint position, double dx, double dy, double scale);

// The shared drag state of the two title-bar handlers.
class TitleBarDrag : public QObject {
    Q_OBJECT
public:
    explicit TitleBarDrag(QQuickWindow* window);
    DragState state() const { return state_; }

public slots:
    void pressed();
    void dragged(double dx, double dy);

private:
    QPointer<QQuickWindow> window_;
    DragState state_ = DragState::idle;
};

// Creates the drag state (owned by the window) and connects it to the window's two callbacks.
void wire_title_bar_drag(MainWindow& window);

} // namespace velarin::ui
