#pragma once
// The scheduler of the desktop program's later and background work (velarin/ui/scheduler.hpp) on
// the toolkit's event loop.

#include "window_poster.hpp"

#include "velarin/ui/monitor/worker.hpp"
#include "velarin/ui/scheduler.hpp"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velarin::ui {

// Deferred actions on the event loop's thread, by the toolkit's single-shot timers; background
// work on worker threads, whose outcomes are posted back to the event loop's thread.
class QtScheduler final : public Scheduler {
public:
    explicit QtScheduler(QObject* context);
    ~QtScheduler() override;
    QtScheduler(const QtScheduler&) = delete;
    QtScheduler& operator=(const QtScheduler&) = delete;

    void after(std::chrono::milliseconds delay, std::function<void()> action) override;
    void in_background(std::function<std::string()> work, std::function<void(std::string)> done) override;
    // Drops the outcomes still to come and waits for the background work, `limit` at most in
    // all; work still running then is left to end on its own. Later work is refused.
    void stop(std::chrono::milliseconds limit);

private:
    QObject* context_;
    // What a worker reaches to post its outcome: cut off before the context goes.
    std::shared_ptr<WindowPoster> poster_;
    std::vector<WorkerThread> workers_;
};

}  // namespace velarin::ui
