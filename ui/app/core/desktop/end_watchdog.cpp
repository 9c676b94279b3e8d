#include "velarin/ui/desktop/end_watchdog.hpp"

#include <system_error>
#include <utility>

#include "velarin/ui/monitor/worker.hpp"

namespace velarin::ui {

EndWatchdog::EndWatchdog(std::function<void()> emergency) : emergency_(std::move(emergency)) {}

EndWatchdog::~EndWatchdog() {
    disarm();
    if (thread_.joinable()) thread_.join();
}

void EndWatchdog::arm(std::chrono::steady_clock::time_point deadline) {
    {
        std::lock_guard lock(mutex_);
        if (disarmed_ || fired_) return;
        if (deadline_ && *deadline_ <= deadline) return;
        deadline_ = deadline;
        if (!thread_.joinable()) {
            try {
                thread_ = std::thread([this] { watch(); });
            } catch (const std::system_error&) {
                // Without a thread of its own the orderly end stands alone.
                return;
            }
        }
    }
    changed_.notify_all();
}

void EndWatchdog::disarm() {
    {
        std::lock_guard lock(mutex_);
        disarmed_ = true;
    }
    changed_.notify_all();
}

bool EndWatchdog::fired() const {
    std::lock_guard lock(mutex_);
    return fired_;
}

void EndWatchdog::watch() {
    name_this_thread(thread_name(ThreadRole::EndWatch));
    std::unique_lock lock(mutex_);
    // Woken by an earlier deadline or by disarm(); sleeps otherwise.
    while (!disarmed_ && std::chrono::steady_clock::now() < *deadline_) {
        changed_.wait_until(lock, *deadline_);
    }
    if (disarmed_) return;
    fired_ = true;
    lock.unlock();
    if (emergency_) emergency_();
}

}  // namespace velarin::ui
