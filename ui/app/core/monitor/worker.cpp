#include "velarin/ui/monitor/worker.hpp"

#include <algorithm>
#include <system_error>

namespace velarin::ui {

std::uint64_t elapsed_whole_seconds(MonitorTimePoint start, MonitorTimePoint now) {
    if (now <= start) return 0;
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(now - start).count());
}

std::uint64_t overdue_seconds(MonitorTimePoint since, MonitorTimePoint now) {
    const auto late = std::max(now - since, MonitorTimePoint::duration::zero());
    return std::max<std::uint64_t>(static_cast<std::uint64_t>(std::chrono::ceil<std::chrono::seconds>(late).count()),
                                   1);
}

MonitorTimePoint next_step(MonitorTimePoint started, MonitorTimePoint history_start, std::chrono::nanoseconds period) {
    if (period <= std::chrono::nanoseconds::zero()) return started;
    if (started < history_start) return history_start;
    return history_start + ((started - history_start) / period + 1) * period;
}

bool SteadyWorkerClock::wait_until(MonitorTimePoint deadline, const std::atomic<bool>& stop) {
    std::unique_lock lock(mutex_);
    return !woken_.wait_until(lock, deadline, [&] { return stop.load(); });
}

void SteadyWorkerClock::wake_all() {
    // Taking the lock orders the wake after a waiter's look at its flag.
    { std::lock_guard lock(mutex_); }
    woken_.notify_all();
}

WorkerThread& WorkerThread::operator=(WorkerThread&& other) noexcept {
    if (this != &other) {
        if (thread_.joinable()) thread_.detach();
        thread_ = std::move(other.thread_);
        done_ = std::move(other.done_);
    }
    return *this;
}

WorkerThread::~WorkerThread() {
    if (thread_.joinable()) thread_.detach();
}

std::string_view thread_name(ThreadRole role) {
    switch (role) {
        case ThreadRole::Report:
            return "velarin-rapport";
        case ThreadRole::Reader:
            return "velarin-mesures";
        case ThreadRole::StandByReader:
            return "velarin-secours";
        case ThreadRole::Frames:
            return "velarin-images";
        case ThreadRole::Tool:
            return "velarin-outil";
        case ThreadRole::EndWatch:
            return "velarin-fin";
        case ThreadRole::EndRequests:
            return "velarin-signaux";
    }
    return "velarin";
}

std::optional<WorkerThread> WorkerThread::start(ThreadRole role, std::function<void()> body, std::string* error) {
    WorkerThread worker;
    worker.done_ = std::make_shared<Done>();
    try {
        worker.thread_ = std::thread([role, body = std::move(body), done = worker.done_]() mutable {
            name_this_thread(thread_name(role));
            {
                // Released here, on this thread, before the thread counts as finished.
                auto task = std::move(body);
                task();
            }
            {
                std::lock_guard lock(done->mutex);
                done->finished = true;
            }
            done->ended.notify_all();
        });
    } catch (const std::system_error& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
    return worker;
}

bool WorkerThread::join_for(std::chrono::milliseconds limit) {
    if (!thread_.joinable()) return true;
    bool ended = false;
    {
        std::unique_lock lock(done_->mutex);
        ended = done_->ended.wait_for(lock, limit, [&] { return done_->finished; });
    }
    if (ended) {
        thread_.join();
        return true;
    }
    thread_.detach();
    return false;
}

bool WorkerThread::finished() const {
    if (!done_) return true;
    std::lock_guard lock(done_->mutex);
    return done_->finished;
}

}  // namespace velarin::ui
