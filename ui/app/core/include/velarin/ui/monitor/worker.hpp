// What the monitoring threads share to be stopped: the clock they read and sleep on, the stop
// request that ends their sleeps early, and a thread that can be joined with a bounded wait.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace velarin::ui {

using MonitorTimePoint = std::chrono::steady_clock::time_point;

// The monotonic time of the workers and the waits between their steps. Replaceable so that
// tests drive the loops without waiting.
class WorkerClock {
public:
    virtual ~WorkerClock() = default;
    virtual MonitorTimePoint now() = 0;
    // Waits until `deadline`. Returns false, at once or as soon as woken, when `stop` is set;
    // true when the deadline was reached (also when it had passed already).
    virtual bool wait_until(MonitorTimePoint deadline, const std::atomic<bool>& stop) = 0;
    // Wakes every wait so that it looks at its stop flag again.
    virtual void wake_all() = 0;
};

// The steady clock, waiting on a condition variable.
class SteadyWorkerClock final : public WorkerClock {
public:
    MonitorTimePoint now() override { return std::chrono::steady_clock::now(); }
    bool wait_until(MonitorTimePoint deadline, const std::atomic<bool>& stop) override;
    void wake_all() override;

private:
    std::mutex mutex_;
    std::condition_variable woken_;
};

// One stop request over a clock, shared by the workers of a runtime and the thread that stops
// them.
class StopSignal {
public:
    explicit StopSignal(std::shared_ptr<WorkerClock> clock) : clock_(std::move(clock)) {}

    MonitorTimePoint now() { return clock_->now(); }
    // Sleeps until `deadline`; false when a stop was requested before or during the sleep.
    bool sleep_until(MonitorTimePoint deadline) { return clock_->wait_until(deadline, stop_); }
    void request_stop() {
        stop_.store(true);
        clock_->wake_all();
    }
    bool stop_requested() const { return stop_.load(); }

private:
    std::shared_ptr<WorkerClock> clock_;
    std::atomic<bool> stop_{false};
};

// Whole seconds from `start` to `now` (0 when `now` is earlier).
std::uint64_t elapsed_whole_seconds(MonitorTimePoint start, MonitorTimePoint now);

// The whole seconds from `since` to `now`, rounded up and at least 1: how long a reading has been
// overdue.
std::uint64_t overdue_seconds(MonitorTimePoint since, MonitorTimePoint now);

// The start of the step after one that started at `started`: the next whole `period` after
// `history_start` (`history_start` itself when `started` is before it).
MonitorTimePoint next_step(MonitorTimePoint started, MonitorTimePoint history_start, std::chrono::nanoseconds period);

// Every thread the program names, so that the names are held in one place to the 15 bytes that
// Linux keeps of a thread's name (thread_name).
enum class ThreadRole : std::uint8_t { Report, Reader, StandByReader, Frames, Tool, EndWatch, EndRequests };
inline constexpr ThreadRole kThreadRoles[] = {ThreadRole::Report,     ThreadRole::Reader, ThreadRole::StandByReader,
                                              ThreadRole::Frames,     ThreadRole::Tool,   ThreadRole::EndWatch,
                                              ThreadRole::EndRequests};
// "velarin-rapport", "velarin-mesures", "velarin-secours", "velarin-images", "velarin-outil",
// "velarin-fin", "velarin-signaux" (README.md's table of threads says what each does).
std::string_view thread_name(ThreadRole role);

// A started thread that is joined with a bounded wait. A thread still running when the wait
// ends is detached: whatever its body uses must then be owned by the body itself.
class WorkerThread {
public:
    WorkerThread() = default;
    WorkerThread(WorkerThread&&) noexcept = default;
    WorkerThread& operator=(WorkerThread&& other) noexcept;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;
    // Detaches a thread that was never joined, so that dropping it never ends the program.
    ~WorkerThread();

    // Starts `body` on a new thread named after its role (as far as the system keeps thread
    // names). The body is released on that thread before the thread counts as finished. Nothing
    // when the system refuses to start a thread; `error` then holds its reason.
    static std::optional<WorkerThread> start(ThreadRole role, std::function<void()> body, std::string* error = nullptr);

    // Waits up to `limit` for the body to end and joins the thread: true. When it is still
    // running after `limit`, detaches it: false. True at once when there is no thread.
    bool join_for(std::chrono::milliseconds limit);

    // The body has ended (or no thread was started).
    bool finished() const;

private:
    struct Done {
        mutable std::mutex mutex;
        std::condition_variable ended;
        bool finished = false;
    };
    std::thread thread_;
    std::shared_ptr<Done> done_;
};

// Names the calling thread where the system keeps names (at most 15 bytes are kept on Linux).
void name_this_thread(std::string_view name);

}  // namespace velarin::ui
