#include "title_bar_drag.hpp"

#include "window_binding.hpp"

#include "velarin/ui/components/main_window.hpp"

#include <QQuickWindow>

namespace velarin::ui {

Cell<DragState> wire_title_bar_drag(MainWindow& window) {
    Cell<DragState> state(DragState::idle);
    const WeakWindow weak = window.as_weak();
    install_callback(*window.window(), main_window::title_bar_pressed,
                     std::function<void()>([state] { state.set(DragState::idle); }));
    install_callback(*window.window(), main_window::title_bar_dragged,
                     std::function<void(double, double)>([state, weak](double dx, double dy) {
                         QQuickWindow* w = weak.upgrade();
                         if (w == nullptr) return;
                         const DragStep step = drag_step(state.get(), dx, dy, [w] { return w->startSystemMove(); });
                         state.set(step.state);
                         if (step.move) {
                             const Point moved = moved_position({w->x(), w->y()}, dx, dy, w->devicePixelRatio());
                             w->setPosition(moved.x, moved.y);
                         }
                     }));
    return state;
}

}  // namespace velarin::ui
