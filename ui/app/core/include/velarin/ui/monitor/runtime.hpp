// The monitoring runtime that the desktop program owns: the report thread, the reading thread and
// its stand-bys, and the frame counter, what they share (the snapshot, the answers and the turns)
// and the two channels they feed, and a stop that joins the threads with a bounded wait.
//
// Use, on the user-interface thread:
//   MonitorRuntime runtime(platform_monitor_sources(), history.start);
//   runtime.start_report_and_readings(arrived);  // once, after the thermal history exists
//   runtime.start_frame_counter();               // once, after the overlay window exists
//   when `arrived` says a second is there:       runtime.take_seconds();
//   at runtime.next_intake() if none came:       runtime.check_stuck_reads(); runtime.take_seconds();
//   overlay:                                      runtime.latest_frame_rate();
//   after the event loop:                         runtime.stop();  (the destructor stops too)
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "velarin/hal/probe.hpp"
#include "velarin/ui/monitor.hpp"
#include "velarin/ui/monitor/channel.hpp"
#include "velarin/ui/monitor/frame_counter.hpp"
#include "velarin/ui/monitor/reading_threads.hpp"
#include "velarin/ui/monitor/worker.hpp"

namespace velarin::ui {

// What the threads read the machine through.
struct MonitorSources {
    std::shared_ptr<hal::SystemProbe> report_probe;  // run_system_report, on the report thread
    // The processor counters, memory, graphics, battery and power status, on the reading threads
    // (each source on one thread at a time, several sources at once).
    std::shared_ptr<hal::SystemProbe> readings_probe;
    // The temperature and the package power, on the reading threads.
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
    // The most stop() waits for them all together, so that the program's end stays short: a
    // thread whose turn comes later has what is left of it, when that is less than its own limit.
    std::chrono::milliseconds stop_limit = std::chrono::milliseconds(250);
    // How far into each second the interface thread looks for a second that did not come: past
    // the step's measurement and reads (some 400 ms), with time to spare on a busy machine.
    std::chrono::milliseconds intake_delay = std::chrono::milliseconds(750);
    // A read under way for longer than this when a second did not come is stuck: a stand-by
    // reading thread takes the turn.
    std::chrono::milliseconds stuck_read = std::chrono::milliseconds(100);
};

// What the interface thread takes from the monitoring threads, without waiting.
class MonitorFeed {
public:
    virtual ~MonitorFeed() = default;
    // Has a stand-by reading thread take the turn when the one that has it is stuck in a read
    // (MonitorTiming::stuck_read), starting one more when every other is stuck too; true when the
    // turn moved.
    virtual bool check_stuck_reads() = 0;
    // Every second's readings that arrived since the last call, oldest first.
    virtual std::vector<SecondReadings> take_seconds() = 0;
    // The newest frame rate that arrived since the last call (older ones are dropped); nothing
    // when none arrived or the counter never ran.
    virtual std::optional<std::uint32_t> latest_frame_rate() = 0;
    // The thermal history's present: the whole seconds since its start on the readings' clock.
    virtual std::uint64_t present_second() = 0;
};

class MonitorRuntime final : public MonitorFeed {
public:
    // `history_start` is the thermal history's start instant, on the sources' clock: the reading
    // threads stamp every second with the whole seconds elapsed since it.
    MonitorRuntime(MonitorSources sources, MonitorTimePoint history_start, MonitorTiming timing = {});
    ~MonitorRuntime();
    MonitorRuntime(const MonitorRuntime&) = delete;
    MonitorRuntime& operator=(const MonitorRuntime&) = delete;

    // Starts the report thread, then the reading thread (with the turn) and its stand-by.
    // `arrived` is called on a reading thread each time a second's readings have been sent: the
    // caller's thread takes them (take_seconds) then, and needs no wake-up of its own. An error
    // (the system refused a thread) is fatal to the program: the caller writes it and stops.
    // Calling it again does nothing.
    // `report_stored` is called on the report thread each time a run's report has been stored.
    std::expected<void, std::string> start_report_and_readings(std::function<void()> arrived = {},
                                                               std::function<void()> report_stored = {});

    // When to look for a second that did not come: MonitorTiming::intake_delay into the first
    // second after `now` whose readings have not been taken.
    MonitorTimePoint next_intake(MonitorTimePoint now) const;
    MonitorTimePoint now() { return stop_->now(); }

    // Starts the frame counter thread, named "velarin-images". When the system refuses the
    // thread, writes "avertissement : fil de comptage d'images indisponible" on standard error
    // and goes on without frame rates. Calling it again does nothing.
    void start_frame_counter();

    bool check_stuck_reads() override;
    std::vector<SecondReadings> take_seconds() override;
    std::optional<std::uint32_t> latest_frame_rate() override;
    std::uint64_t present_second() override;

    struct StopOutcome {
        bool reader_joined = true;   // the reading thread; false: stuck in a read
        bool standby_joined = true;  // every stand-by reading thread; false: one is stuck in a read
        bool report_joined = true;   // false: a report run was still going; it ends in its time limit
        bool frames_joined = true;
    };
    // Asks every thread to stop, then joins each one with a bounded wait of its own (MonitorTiming::
    // join_limit, within MonitorTiming::stop_limit for them all); a thread still running then is
    // left to end on its own, holding only what it owns. The channels' receiving ends are
    // released. Calling it again does nothing.
    StopOutcome stop();
    // Asks every thread to stop without waiting for them (stop() follows), so that none starts
    // a new step, such as a report run, in the meantime.
    void request_stop();

    // The report snapshot and how many reading threads there are, for tests.
    const std::shared_ptr<ReportSnapshot>& snapshot() const { return snapshot_; }
    int reading_threads() const { return readings_->turns.readers(); }

private:
    bool start_reader(ThreadRole role, std::string* error);

    MonitorSources sources_;
    MonitorTimePoint history_start_;
    MonitorTiming timing_;
    std::shared_ptr<StopSignal> stop_;
    std::shared_ptr<ReportSnapshot> snapshot_ = std::make_shared<ReportSnapshot>();
    std::shared_ptr<ReadingContext> readings_ = std::make_shared<ReadingContext>();
    Receiver<SecondReadings> seconds_;
    Receiver<std::uint32_t> frame_rates_;
    std::optional<std::uint64_t> last_taken_;  // the newest second taken
    WorkerThread report_thread_;
    std::vector<WorkerThread> reader_threads_;  // the reading thread first, then its stand-bys
    WorkerThread frame_thread_;
    bool threads_started_ = false;
    bool frames_started_ = false;
    bool stopped_ = false;
};

}  // namespace velarin::ui
