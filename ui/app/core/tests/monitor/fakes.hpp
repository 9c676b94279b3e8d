// Scripted stand-ins for the monitoring's sources: a probe and sensors that answer from lists,
// a clock that jumps to every deadline (for loops run on the test's own thread), a clock that
// the test advances while real threads wait on it, a gate between threads and a bounded wait for
// a state.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <optional>
#include <utility>
#include <vector>

#include "velarin/hal/probe.hpp"
#include "velarin/ui/monitor/frame_counter.hpp"
#include "velarin/ui/monitor/reading_threads.hpp"
#include "velarin/ui/monitor/turns.hpp"
#include "velarin/ui/monitor/worker.hpp"

namespace velarin::ui::testing {

inline hal::HalError unavailable(std::string message = "absent") {
    return hal::HalError::unavailable(std::move(message));
}

// Takes the next scripted answer; when the script runs out, repeats the last answer (or fails
// when there never was one).
template <class T>
hal::HalResult<T> next_answer(std::deque<hal::HalResult<T>>& script) {
    if (script.empty()) return std::unexpected(unavailable("non scripté"));
    auto answer = script.front();
    if (script.size() > 1) script.pop_front();
    return answer;
}

// A probe whose answers are lists, one entry per call. Not meant to be shared between threads
// unless only one of them calls it.
struct ScriptedProbe final : hal::SystemProbe {
    std::deque<hal::HalResult<hal::MemoryStatus>> memory;
    std::deque<hal::HalResult<hal::CpuTimes>> times;
    std::deque<hal::HalResult<std::vector<hal::CoreCounters>>> cores;
    std::deque<hal::HalResult<double>> gpu;
    std::deque<hal::HalResult<hal::BatteryPower>> battery;
    std::deque<hal::HalResult<hal::PowerStatus>> status;
    std::deque<hal::HalResult<hal::SystemReport>> reports;
    // Called at every report run (on the calling thread), before the answer is taken.
    std::function<void()> on_report;
    // Called at every reading (on the reading thread), with its source, before the answer is
    // taken: cpu_times and per_core_counters are the processor's.
    std::function<void(ReadingSource)> on_read;
    std::atomic<int> report_runs{0};

    hal::HalResult<hal::MemoryStatus> memory_status() override {
        before(ReadingSource::Memory);
        return next_answer(memory);
    }
    hal::HalResult<hal::CpuTimes> cpu_times() override {
        before(ReadingSource::Processor);
        return next_answer(times);
    }
    hal::HalResult<std::vector<hal::CoreCounters>> per_core_counters() override { return next_answer(cores); }
    hal::HalResult<double> gpu_utilisation() override {
        before(ReadingSource::Graphics);
        return next_answer(gpu);
    }
    hal::HalResult<hal::BatteryPower> battery_state() override {
        before(ReadingSource::Battery);
        return next_answer(battery);
    }
    hal::HalResult<hal::PowerStatus> power_status() override {
        before(ReadingSource::PowerStatus);
        return next_answer(status);
    }
    hal::HalResult<hal::SystemReport> run_system_report() override {
        ++report_runs;
        if (on_report) on_report();
        return next_answer(reports);
    }
    hal::HalResult<hal::KeyboardState> keyboard_read() override { return std::unexpected(unavailable()); }
    hal::HalResult<hal::KeyboardState> keyboard_write(std::uint8_t) override { return std::unexpected(unavailable()); }

private:
    void before(ReadingSource source) {
        if (on_read) on_read(source);
    }
};

// The temperature and the power may be read on two threads at once: each has its own script.
// Each entry of `powers` is one measurement's outcome: a failure fails its first half, a figure
// is what its second half gives. As the platform's, a second half needs a first.
struct ScriptedSensors final : ProcessorSensors {
    std::deque<hal::HalResult<double>> temperatures;
    std::deque<hal::HalResult<double>> powers;
    std::function<void()> on_temperature;  // runs at every temperature reading, before the answer
    std::function<void()> on_power;        // runs at every measurement's first half, before the answer
    std::function<void()> on_power_end;    // runs at every second half, before the answer
    std::atomic<int> measurements{0};      // first halves that answered
    hal::HalResult<double> read_cpu_temperature() override {
        if (on_temperature) on_temperature();
        return next_answer(temperatures);
    }
    hal::HalResult<hal::EnergyReading> begin_power_measurement() override {
        if (on_power) on_power();
        auto answer = next_answer(powers);
        if (!answer) return std::unexpected(answer.error());
        measured_ = std::move(answer);
        return hal::EnergyReading{static_cast<std::uint64_t>(++measurements), {}, 0};
    }
    hal::HalResult<double> finish_power_measurement(const hal::EnergyReading& first) override {
        if (on_power_end) on_power_end();
        if (!measured_ || first.count != static_cast<std::uint64_t>(measurements.load()))
            return std::unexpected(hal::HalError::invalid_data("mesure de puissance sans première moitié"));
        return *std::exchange(measured_, std::nullopt);
    }

private:
    std::optional<hal::HalResult<double>> measured_;
};

// For loops run on the test's thread: every wait jumps the clock to its deadline at once.
// `on_wait` runs at each wait (it may request a stop or move the clock).
struct JumpingClock final : WorkerClock {
    MonitorTimePoint at{};
    std::vector<MonitorTimePoint> waits;  // the deadline of every wait
    std::function<void()> on_wait;

    MonitorTimePoint now() override { return at; }
    bool wait_until(MonitorTimePoint deadline, const std::atomic<bool>& stop) override {
        waits.push_back(deadline);
        if (on_wait) on_wait();
        if (stop.load()) return false;
        if (deadline > at) at = deadline;
        return true;
    }
    void wake_all() override {}
};

// For real threads: a wait returns once the test has advanced the clock to its deadline, or
// when woken with its stop flag set.
class DrivenClock final : public WorkerClock {
public:
    MonitorTimePoint now() override {
        std::lock_guard lock(mutex_);
        return at_;
    }
    bool wait_until(MonitorTimePoint deadline, const std::atomic<bool>& stop) override {
        std::unique_lock lock(mutex_);
        ++waits_;
        const auto waiting = waiting_.insert(deadline);
        changed_.notify_all();
        changed_.wait(lock, [&] { return stop.load() || at_ >= deadline; });
        waiting_.erase(waiting);
        return !stop.load();
    }
    void wake_all() override {
        { std::lock_guard lock(mutex_); }
        changed_.notify_all();
    }
    void advance(std::chrono::nanoseconds step) {
        {
            std::lock_guard lock(mutex_);
            at_ += step;
        }
        changed_.notify_all();
    }
    // Waits (bounded) until the workers have begun `count` waits in all since the start: a
    // worker begins its wait once its step is done.
    bool await_waits(int count, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return waits_ >= count; });
    }

    // Waits (bounded) until a worker waits for `deadline`.
    bool await_wait_for(MonitorTimePoint deadline, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return waiting_.contains(deadline); });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    MonitorTimePoint at_{};
    int waits_ = 0;
    std::multiset<MonitorTimePoint> waiting_;
};

// A one-way signal between threads, waited for with a bound.
class Gate {
public:
    void open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    bool wait(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        std::unique_lock lock(mutex_);
        return opened_.wait_for(lock, limit, [&] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

// Waits, within a bound, until `done` holds, looking again every millisecond.
template <class F>
bool eventually(F&& done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A frame source that answers from a list; each answer moves the clock by its `takes`.
struct ScriptedFrames final : FrameSource {
    struct Step {
        Acquire acquire;
        std::chrono::milliseconds takes{16};
        bool release_ok = true;
    };
    JumpingClock& clock;
    std::deque<bool> opens;  // the result of each open; false when the list is empty
    std::deque<Step> steps;  // when empty, the source asks the loop to stop
    std::function<void()> on_exhausted;
    int open_calls = 0, close_calls = 0;

    explicit ScriptedFrames(JumpingClock& c) : clock(c) {}
    bool open() override {
        ++open_calls;
        if (opens.empty()) return false;
        const bool ok = opens.front();
        opens.pop_front();
        return ok;
    }
    Acquire acquire_next_frame(std::chrono::milliseconds) override {
        if (steps.empty()) {
            if (on_exhausted) on_exhausted();
            clock.at += std::chrono::milliseconds(100);
            return {};
        }
        current_ = steps.front();
        steps.pop_front();
        clock.at += current_.takes;
        return current_.acquire;
    }
    bool release_frame() override { return current_.release_ok; }
    void close() override { ++close_calls; }

private:
    Step current_;
};

}  // namespace velarin::ui::testing
