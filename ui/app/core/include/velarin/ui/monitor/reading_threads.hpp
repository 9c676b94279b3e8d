// The reading threads of the monitoring. Once a second, on the whole seconds of the thermal
// history, the reading thread that has the turn measures the package power (power.hpp) at the
// second's start; at the measurement's second wake it reads the processor temperature, the
// processor's counters, the memory, the graphics load, the battery and the power status, copies
// the system report (report_thread.hpp) and sends the second's readings (second_readings.hpp) on a
// channel, then tells the interface thread that they are there: the figures reach the screen at
// the first redraw after they were read, and the interface thread wakes for nothing else.
//
// The reading thread ("velarin-mesures") has the turn at the start; its stand-by ("velarin-secours",
// more of them while reads are stuck) takes it when the one that has it is stuck in a read, and a
// thread whose read answered slowly after it lost the turn reads that source alone (turns.hpp), so
// that a stalled or slow source leaves only its own figures missing, each with its reason. Every
// answer is kept with its moments as soon as it comes, whichever thread read it, and each second
// takes the answers not yet taken that are current. The loop is kept apart from its steps
// (compose_second) so that they are tested alone.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

#include "velarin/hal/error.hpp"
#include "velarin/hal/probe.hpp"
#include "velarin/ui/monitor/channel.hpp"
#include "velarin/ui/monitor/locked_slot.hpp"
#include "velarin/ui/monitor/report_thread.hpp"
#include "velarin/ui/monitor/second_readings.hpp"
#include "velarin/ui/monitor/sensors.hpp"
#include "velarin/ui/monitor/turns.hpp"
#include "velarin/ui/monitor/worker.hpp"

namespace velarin::ui {

// What a read of each source gives.
template <ReadingSource S>
struct SourceRead {
    using type = hal::HalResult<double>;  // the energy counter's power, the temperature, the graphics load
};
template <>
struct SourceRead<ReadingSource::Processor> {
    using type = ProcessorCounters;
};
template <>
struct SourceRead<ReadingSource::Memory> {
    using type = hal::HalResult<hal::MemoryStatus>;
};
template <>
struct SourceRead<ReadingSource::Battery> {
    using type = hal::HalResult<hal::BatteryPower>;
};
template <>
struct SourceRead<ReadingSource::PowerStatus> {
    using type = hal::HalResult<hal::PowerStatus>;
};
template <ReadingSource S>
using read_t = typename SourceRead<S>::type;

// One source's newest answer, with the moments its read began and ended, until a second takes it.
template <class R>
struct KeptAnswer {
    std::optional<R> outcome;
    MonitorTimePoint began{};
    MonitorTimePoint ended{};
    bool taken = false;
};

// The newest answer of every source, in ReadingSource order.
struct LatestAnswers {
    std::tuple<KeptAnswer<read_t<ReadingSource::EnergyCounter>>, KeptAnswer<read_t<ReadingSource::Temperature>>,
               KeptAnswer<read_t<ReadingSource::Processor>>, KeptAnswer<read_t<ReadingSource::Memory>>,
               KeptAnswer<read_t<ReadingSource::Graphics>>, KeptAnswer<read_t<ReadingSource::Battery>>,
               KeptAnswer<read_t<ReadingSource::PowerStatus>>>
        kept;

    template <ReadingSource S>
    KeptAnswer<read_t<S>>& of() {
        return std::get<source_index(S)>(kept);
    }
};

// An answer taken by a second is current when it ended at most this long before.
inline constexpr std::chrono::seconds kCurrentAnswer{kCurrentSampleSeconds};

// What one second is made of: the answer each source gave for it (none: its lateness instead), the
// report's copy, and the moment they were put together.
struct StepReadings {
    StoredReport report;
    MonitorTimePoint at{};
    // The report's figures stand in only while it is at most this old; older, they are overdue.
    std::chrono::nanoseconds report_limit = std::chrono::seconds(7);
    std::optional<hal::HalResult<double>> power;
    std::optional<hal::HalResult<double>> temperature;
    CounterReadings counters;
    std::array<Lateness, kReadingSources> late{};
    // A power measurement could have come: false for the very first second, sent before the first
    // measurement.
    bool power_due = true;
    // When the temperature read that gave `temperature` ended, and the middle of the measurement
    // that gave `power`.
    std::optional<MonitorTimePoint> temperature_read_at;
    std::optional<MonitorTimePoint> power_measured_at;
};

// The second `second` (whole seconds since the history's start) of these readings:
//  - temperature: the processor's own when finite, else the report's highest finite processor
//    temperature (its thermal zones) while the report is current, marked as the report's with its
//    age; when neither: the failure text of a read that failed, or why it is late (a report too old
//    makes it overdue since the report was stored, or since the processor's own last answered,
//    whichever is sooner);
//  - frequency: the mean current clock of the logical processors that have one when it is finite
//    and above 0, else the mean of the report's logical processors' clocks while the report is
//    current, marked as the report's;
//  - load and performance, discharge rate and discharging: the report's while it is current;
//  - power: the measurement's when finite and not below 0; the failure text of a measurement that
//    failed; else why it is late;
//  - the counters as the sources gave them, and the lateness of each that gave nothing.
SecondReadings compose_second(const StepReadings& readings, std::uint64_t second);

// What the reading threads share; the runtime keeps it alive for as long as any runs.
struct ReadingContext {
    std::shared_ptr<hal::SystemProbe> probe;  // cpu_times, per_core_counters, memory, graphics, battery, power status
    std::shared_ptr<ProcessorSensors> sensors;
    std::shared_ptr<ReportSnapshot> snapshot;
    std::shared_ptr<StopSignal> stop;
    Sender<SecondReadings> seconds;
    // Told, on the reading thread, each time a second has been sent.
    std::function<void()> arrived;
    std::chrono::nanoseconds period = std::chrono::seconds(1);
    std::chrono::nanoseconds report_limit = std::chrono::seconds(7);
    MonitorTimePoint history_start{};
    // When the readings began: a source that never answered is overdue since then.
    MonitorTimePoint waiting_since{};
    LockedSlot<LatestAnswers> answers;
    ReadingTurns turns;
};

// Takes, for a second put together at `at`, every source's answer not yet taken that is current,
// and the lateness of the others: overdue since their last answer (or since the readings began),
// or slow, when their last read was slow and the one under way has not yet taken much longer.
StepReadings gather_answers(ReadingContext& context, MonitorTimePoint at);

// Reading thread `reader`: waits for work. With the turn, a step at once for a second not sent
// yet, then one at every whole `period` after `history_start` (a step that runs past the next one
// is followed at once by a step); a read that returns after the turn went to another thread
// abandons its step. The very first step sends its second before measuring the power, so that the
// window has its figures as soon as it can: that second has no power, and none is due. With a slow source of its own,
// reads it once a period until a read is not slow. Ends when a send finds the receiver gone, a stop is requested or the
// turns are closed.
void run_reader(ReadingContext& context, int reader);

}  // namespace velarin::ui
