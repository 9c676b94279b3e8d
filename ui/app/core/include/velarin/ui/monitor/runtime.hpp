// The monitoring runtime that the desktop program owns: the report thread, the power and sampler
// threads and the frame counter, the snapshot, power and failure slots and the two channels they
// feed, and a stop that joins the four threads with a bounded wait.
//
// Use, on the user-interface thread:
//   MonitorRuntime runtime(platform_monitor_sources(), history.start);
//   runtime.start_report_and_sampler();   // once, after the thermal history exists
//   runtime.start_frame_counter();        // once, after the overlay window exists
//   status tick:  runtime.drain_samples(history); runtime.take_failures(history, table);
//   overlay tick: runtime.latest_frame_rate();
//   after the event loop: runtime.stop();  (the destructor stops too)
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "velarin/hal/probe.hpp"
#include "velarin/ui/monitor.hpp"
#include "velarin/ui/monitor/channel.hpp"
#include "velarin/ui/monitor/frame_counter.hpp"
#include "velarin/ui/monitor/sampler.hpp"
#include "velarin/ui/monitor/worker.hpp"
#include "velarin/ui/texts/language.hpp"

namespace velarin::ui {

// What the threads read the machine through. Each probe is used by one thread only.
struct MonitorSources {
    std::shared_ptr<hal::SystemProbe> report_probe;   // run_system_report, on the report thread
    std::shared_ptr<hal::SystemProbe> sampler_probe;  // per_core_counters, on the sampler thread
    // The temperature on the sampler thread, the package power on the power thread.
    std::shared_ptr<ProcessorSensors> sensors;
    // Makes the frame source, on the frame counter thread.
    std::function<std::unique_ptr<FrameSource>()> frame_source;
    std::shared_ptr<WorkerClock> clock;
};

// The platform probe and sensors, the platform frame source and the steady clock.
MonitorSources platform_monitor_sources();

struct MonitorTiming {
    std::chrono::nanoseconds report_period = std::chrono::seconds(5);
    std::chrono::nanoseconds sample_period = std::chrono::seconds(1);
    // How long stop() waits for each thread, from the moment its own wait begins, before leaving
    // it to end on its own. A thread that has not ended by then is blocked in a reading (a
    // stalled counter or sensor, a report run) and holds nothing that must be kept: the program's
    // end does not wait for it.
    std::chrono::milliseconds join_limit = std::chrono::milliseconds(200);
    // The most stop() waits for the four together, so that the program's end stays short: a
    // thread whose turn comes later has what is left of it, when that is less than its own limit.
    std::chrono::milliseconds stop_limit = std::chrono::milliseconds(250);
};

// What the status and overlay timers take from the monitoring threads, without waiting.
class MonitorFeed {
public:
    virtual ~MonitorFeed() = default;
    // Moves every waiting sample into the history; true when at least one arrived.
    virtual bool drain_samples(ThermalHistory& history) = 0;
    // Moves the failure texts that are present into the history (replacing the earlier ones; an
    // overdue power measurement written out in the table's language) and empties the slot; true
    // when a text moved.
    virtual bool take_failures(ThermalHistory& history, const TextTable& table) = 0;
    // The newest frame rate that arrived since the last call (older ones are dropped); nothing
    // when none arrived or the counter never ran.
    virtual std::optional<std::uint32_t> latest_frame_rate() = 0;
    // The thermal history's present: the whole seconds since its start on the samples' clock.
    virtual std::uint64_t present_second() = 0;
};

class MonitorRuntime final : public MonitorFeed {
public:
    // `history_start` is the thermal history's start instant, on the sources' clock: the
    // sampler stamps every sample with the whole seconds elapsed since it.
    MonitorRuntime(MonitorSources sources, MonitorTimePoint history_start, MonitorTiming timing = {});
    ~MonitorRuntime();
    MonitorRuntime(const MonitorRuntime&) = delete;
    MonitorRuntime& operator=(const MonitorRuntime&) = delete;

    // Starts the report thread, then the power thread and the sampler thread. An error (the system refused a thread)
    // is fatal to the program: the caller writes it and stops. Calling it again does nothing.
    // `sample_sent`, when set, is called on the sampler thread after each sample it sends (the
    // user-interface thread's pass follows it); it must be safe there for as long as the thread
    // runs, which may be past stop().
    std::expected<void, std::string> start_report_and_sampler(std::function<void()> sample_sent = {});

    // Starts the frame counter thread, named "velarin-images". When the system refuses the
    // thread, writes "avertissement : fil de comptage d'images indisponible" on standard error
    // and goes on without frame rates. Calling it again does nothing.
    void start_frame_counter();

    // Status tick.
    bool drain_samples(ThermalHistory& history) override;
    bool take_failures(ThermalHistory& history, const TextTable& table) override;
    // Overlay tick.
    std::optional<std::uint32_t> latest_frame_rate() override;
    std::uint64_t present_second() override;
    // Monitoring pass: the processor counters the sampler read in its newest step, taken once
    // (nothing before the first step, or when the pass already took that step's).
    std::optional<ProcessorCounters> take_processor_counters();

    struct StopOutcome {
        bool sampler_joined = true;
        bool power_joined = true;   // false: a measurement was still going (a stalled counter)
        bool report_joined = true;  // false: a report run was still going; it ends in its time limit
        bool frames_joined = true;
    };
    // Asks every thread to stop, then joins each one with a bounded wait of its own (MonitorTiming::
    // join_limit, within MonitorTiming::stop_limit for the four); a thread still running then
    // is left to end on its own, holding only what it owns. The channels' receiving ends are
    // released. Calling it again does nothing.
    StopOutcome stop();
    // Asks every thread to stop without waiting for them (stop() follows), so that none starts
    // a new step, such as a report run, in the meantime.
    void request_stop();

    // The shared slots, for the status tick and tests.
    const std::shared_ptr<ReportSnapshot>& snapshot() const { return snapshot_; }
    const std::shared_ptr<ReadingFailures>& failures() const { return failures_; }

private:
    MonitorSources sources_;
    MonitorTimePoint history_start_;
    MonitorTiming timing_;
    std::shared_ptr<StopSignal> stop_;
    std::shared_ptr<ReportSnapshot> snapshot_ = std::make_shared<ReportSnapshot>();
    std::shared_ptr<ReadingFailures> failures_ = std::make_shared<ReadingFailures>();
    std::shared_ptr<LatestPower> power_ = std::make_shared<LatestPower>();
    std::shared_ptr<StepCounters> counters_ = std::make_shared<StepCounters>();
    Receiver<ThermalSample> samples_;
    Receiver<std::uint32_t> frame_rates_;
    WorkerThread report_thread_;
    WorkerThread power_thread_;
    WorkerThread sampler_thread_;
    WorkerThread frame_thread_;
    bool threads_started_ = false;
    bool frames_started_ = false;
    bool stopped_ = false;
};

}  // namespace velarin::ui
