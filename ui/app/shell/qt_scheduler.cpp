#include "qt_scheduler.hpp"

#include <QTimer>

namespace velarin::ui {

void QtScheduler::after(std::chrono::milliseconds delay, std::function<void()> action) {
    QTimer::singleShot(delay, context_, std::move(action));
}

}  // namespace velarin::ui
