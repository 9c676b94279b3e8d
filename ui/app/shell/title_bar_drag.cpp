#include "title_bar_drag.hpp"

#include "velarin/ui/components/main_window.hpp"

#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velarin::ui {

namespace {

constexpr double kThreshold = 4.0;

int truncate_saturated(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::trunc(std::clamp(value, lo, hi)));
}

} // namespace

DragStep drag_step(DragState state, double dx, double dy, const std::function<bool()>& start_native) {
    switch (state) {
    case DragState::native:
        return {DragState::native, false};
    case DragState::manual:
        return {DragState::manual, true};
    case DragState::idle:
        break;
    }
    if (std::abs(dx) < kThreshold && std::abs(dy) < kThreshold) {
        return {DragState::idle, false};
    }
    if (start_native()) {
        return {DragState::native, false};
    }
    return {DragState::manual, true};
}

QPoint moved_position(QPoint position, double dx, double dy, double scale) {
    if (!(scale > 0)) {
        scale = 1.0;
    }
    const double x = position.x() * scale + truncate_saturated(dx * scale);
    const double y = position.y() * scale + truncate_saturated(dy * scale);
    return {truncate_saturated(std::round(x / scale)), truncate_saturated(std::round(y / scale))};
}

TitleBarDrag::TitleBarDrag(QQuickWindow* window) : QObject(window), window_(window) {}

void TitleBarDrag::pressed() {
    state_ = DragState::idle;
}

void TitleBarDrag::dragged(double dx, double dy) {
    if (!window_) {
        return;
    }
    QQuickWindow* window = window_.data();
    const DragStep step = drag_step(state_, dx, dy, [window] { return window->startSystemMove(); });
    state_ = step.state;
    if (step.move) {
        window->setPosition(moved_position(window->position(), dx, dy, window->devicePixelRatio()));
    }
}

void wire_title_bar_drag(MainWindow& window) {
    auto* drag = new TitleBarDrag(window.window());
    QObject::connect(window.window(), SIGNAL(title_bar_pressed()), drag, SLOT(pressed()));
    QObject::connect(window.window(), SIGNAL(title_bar_dragged(double, double)), drag, SLOT(dragged(double, double)));
}

} // namespace velarin::ui
