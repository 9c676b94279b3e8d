#pragma once
// The scheduler of the desktop program's later actions (velarin/ui/scheduler.hpp) on the
// toolkit's event loop.

#include "velarin/ui/scheduler.hpp"

#include <QObject>

#include <chrono>
#include <functional>

namespace velarin::ui {

// Deferred actions on the event loop's thread, by the toolkit's single-shot timers.
class QtScheduler final : public Scheduler {
public:
    explicit QtScheduler(QObject* context) : context_(context) {}

    void after(std::chrono::milliseconds delay, std::function<void()> action) override;

private:
    QObject* context_;
};

}  // namespace velarin::ui
