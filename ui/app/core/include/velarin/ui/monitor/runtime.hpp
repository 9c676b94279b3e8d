// The monitoring runtime that the desktop program owns: the report thread, the reading thread and
// its stand-by, and the frame counter, what they share (the snapshot, the readings' power, failure and counter
// slots and turns) and the two channels they feed, and a stop that joins the four threads with a
// bounded wait.
//
// Use, on the user-interface thread:
//   MonitorRuntime runtime(platform_monitor_sources(), history.start);
//   runtime.start_report_and_readings();   // once, after the thermal history exists
//   runtime.start_frame_counter();        // once, after the overlay window exists
//   status tick, at runtime.next_intake(): runtime.check_stuck_reads();
//                                          runtime.drain_samples(history);
//                                          runtime.take_failures(history, table);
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
#include "velarin/ui/monitor/reading_threads.hpp"
#include "velarin/ui/monitor/worker.hpp"
#include "velarin/ui/texts/language.hpp"

namespace velarin::ui {

// What the threads read the machine through. Each probe is used by one thread at a time.
struct MonitorSources {
    std::shared_ptr<hal::SystemProbe> report_probe;  // run_system_report, on the report thread
    // per_core_counters (and cpu_times), on the reading thread that has the turn
    std::shared_ptr<hal::SystemProbe> readings_probe;
    // The temperature and the package power, on the reading thread that has the turn.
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
    // How far after a step's start the status tick takes the samples: past the step's reads and
    // its power measurement, so that the tick finds the second's sample and what a stuck read
    // left undone, with time to spare on a busy machine.
    std::chrono::milliseconds intake_delay = std::chrono::milliseconds(500);
    // A read under way for longer than this at an intake is stuck: the stand-by reading thread takes
    // the turn. Far beyond what a read takes (the energy counter's are refused past 20 ms), short
    // enough that a read stuck at the power measurement's second wake is noticed at the next intake.
    std::chrono::milliseconds stuck_read = std::chrono::milliseconds(50);
};

// What the status and overlay timers take from the monitoring threads, without waiting.
class MonitorFeed {
public:
    virtual ~MonitorFeed() = default;
    // Has the stand-by reading thread take the turn when the reading thread that has it is stuck
    // in a read (MonitorTiming::stuck_read); true when it did.
    virtual bool check_stuck_reads() = 0;
    // Moves every waiting sample into the history; true when at least one arrived.
    virtual bool drain_samples(ThermalHistory& history) = 0;
    // Moves why the readings are missing into the history (note_failures, in the table's
    // language) and empties the slot; true when something moved.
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
    // reading threads stamp every sample with the whole seconds elapsed since it.
    MonitorRuntime(MonitorSources sources, MonitorTimePoint history_start, MonitorTiming timing = {});
    ~MonitorRuntime();
    MonitorRuntime(const MonitorRuntime&) = delete;
    MonitorRuntime& operator=(const MonitorRuntime&) = delete;

    // Starts the report thread, then the reading thread (with the turn) and its stand-by. An error
    // (the system refused a thread) is fatal to the program: the caller writes it and stops.
    // Calling it again does nothing. Nothing wakes the caller's thread: its status tick collects
    // the samples, at next_intake().
    std::expected<void, std::string> start_report_and_readings();

    // The first moment after `now` at which the status tick should take the samples: each
    // second of the history, MonitorTiming::intake_delay after its step starts.
    MonitorTimePoint next_intake(MonitorTimePoint now) const;
    MonitorTimePoint now() { return stop_->now(); }

    // Starts the frame counter thread, named "velarin-images". When the system refuses the
    // thread, writes "avertissement : fil de comptage d'images indisponible" on standard error
    // and goes on without frame rates. Calling it again does nothing.
    void start_frame_counter();

    // Status tick.
    bool check_stuck_reads() override;
    bool drain_samples(ThermalHistory& history) override;
    bool take_failures(ThermalHistory& history, const TextTable& table) override;
    // Overlay tick.
    std::optional<std::uint32_t> latest_frame_rate() override;
    std::uint64_t present_second() override;
    // Monitoring pass: the processor counters the reading thread read in its newest step, taken once
    // (nothing before the first step, or when the pass already took that step's).
    std::optional<ProcessorCounters> take_processor_counters();

    struct StopOutcome {
        bool reader_joined = true;   // the reading thread; false: stuck in a read
        bool standby_joined = true;  // the stand-by reading thread; false: stuck in a read
        bool report_joined = true;   // false: a report run was still going; it ends in its time limit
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

    // The report snapshot, for tests.
    const std::shared_ptr<ReportSnapshot>& snapshot() const { return snapshot_; }

private:
    MonitorSources sources_;
    MonitorTimePoint history_start_;
    MonitorTiming timing_;
    std::shared_ptr<StopSignal> stop_;
    std::shared_ptr<ReportSnapshot> snapshot_ = std::make_shared<ReportSnapshot>();
    std::shared_ptr<ReadingContext> readings_ = std::make_shared<ReadingContext>();
    Receiver<ThermalSample> samples_;
    Receiver<std::uint32_t> frame_rates_;
    WorkerThread report_thread_;
    WorkerThread reader_thread_;
    WorkerThread standby_thread_;
    WorkerThread frame_thread_;
    bool threads_started_ = false;
    bool frames_started_ = false;
    bool stopped_ = false;
};

}  // namespace velarin::ui
