// The program's end within its time, whatever holds the window's thread: once an end is asked
// for (a signal, the session's end, Quit), the watchdog waits on a thread of its own until the
// end's deadline; when the orderly end has not ended the process by then (the window's thread
// stuck in something that cannot be waited out), it runs the emergency end there, which ends the
// process itself. Idle, it has no thread; armed, its thread sleeps until the deadline.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace velarin::ui {

class EndWatchdog {
public:
    // `emergency` runs on the watchdog's thread when a deadline passes before disarm().
    explicit EndWatchdog(std::function<void()> emergency);
    // Disarms and joins the thread (an emergency under way is waited for).
    ~EndWatchdog();
    EndWatchdog(const EndWatchdog&) = delete;
    EndWatchdog& operator=(const EndWatchdog&) = delete;

    // Watches until `deadline` (the earliest of those given, from any thread). Does nothing once
    // disarmed or fired.
    void arm(std::chrono::steady_clock::time_point deadline);
    // The orderly end is over: the emergency never runs.
    void disarm();
    // The emergency ran (or is running).
    bool fired() const;

private:
    void watch();

    std::function<void()> emergency_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    bool disarmed_ = false;
    bool fired_ = false;
    std::thread thread_;
};

}  // namespace velarin::ui
