// The report and reading threads of the monitoring. The report thread keeps the latest system
// report in the shared ReportSnapshot every five seconds. The reading threads take one
// MonitorSample a second, on the whole seconds of the thermal history, from the processor
// temperature, the package power (power.hpp), the per-core counters and a copy of the report,
// send it on a channel and leave why a reading is missing in ReadingFailures: the reading thread
// ("velarin-mesures"), which has the turn at the start and reads everything at the power
// measurement's two wakes, and the stand-by reading thread ("velarin-secours"), which takes the
// turn when the one that has it is stuck in a read (turns.hpp), so that a stalled source leaves
// only its own figure missing. The loops are kept apart from their steps (compose_sample, store_report) so
// that the steps are tested alone.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "velarin/hal/error.hpp"
#include "velarin/hal/probe.hpp"
#include "velarin/hal/system_report.hpp"
#include "velarin/ui/monitor.hpp"
#include "velarin/ui/monitor/channel.hpp"
#include "velarin/ui/monitor/histories.hpp"
#include "velarin/ui/monitor/locked_slot.hpp"
#include "velarin/ui/monitor/power.hpp"
#include "velarin/ui/monitor/sensors.hpp"
#include "velarin/ui/monitor/turns.hpp"
#include "velarin/ui/monitor/worker.hpp"

namespace velarin::ui {

// The latest successful system report of the report thread, shared whole: the reading threads copy
// the pointer under the lock, never the report.
using SharedReport = std::shared_ptr<const hal::SystemReport>;
using ReportSnapshot = LockedSlot<SharedReport>;

// Why the last sample has no temperature or no power: the HalError display text of the failed
// read, absent when the value was there or the read gave an unusable value without failing; or
// the whole seconds since the source last answered, when its read is overdue (written out in the
// user's language on the user-interface thread, thermal.hpp's note_failures).
struct FailureTexts {
    std::optional<std::string> temperature;
    std::optional<std::uint64_t> temperature_overdue_s;
    std::optional<std::string> power;
    std::optional<std::uint64_t> power_overdue_s;
    // A power measurement could have come by the step: before, a missing power is no failure.
    bool power_due = false;

    friend bool operator==(const FailureTexts&, const FailureTexts&) = default;
};
using ReadingFailures = LockedSlot<FailureTexts>;

// The processor counters of the newest step, until the monitoring pass takes them.
using StepCounters = LockedSlot<std::optional<ProcessorCounters>>;

// ---- Report thread ----

// Keeps a successful report in the snapshot (replacing the previous one); a failed run, or a
// broken snapshot, changes nothing. True when the report was stored.
bool store_report(ReportSnapshot& snapshot, hal::HalResult<hal::SystemReport> run);

// The stored report, or nothing (none stored yet, or the snapshot is broken).
SharedReport copy_report(ReportSnapshot& snapshot);

// Runs the report every `period`, measured from the start of each run (a run that takes the
// whole period or longer is followed at once by the next), until a stop is requested. A run in
// progress is never interrupted: it ends within its own time limit.
void run_report_loop(hal::SystemProbe& probe, ReportSnapshot& snapshot, StopSignal& stop,
                     std::chrono::nanoseconds period);

// ---- Reading threads ----

// What one step read, in its fixed order. A source whose read was not taken (under way on the
// other reading thread) is absent, with the seconds since it last answered.
struct StepReadings {
    SharedReport report;  // the snapshot's copy, null when there is none
    std::optional<hal::HalResult<double>> temperature;
    std::optional<std::uint64_t> temperature_overdue_s;
    StepPower power;
    std::optional<hal::HalResult<std::vector<hal::CoreCounters>>> cores;
};

struct ComposedSample {
    MonitorSample sample;
    FailureTexts failures;
};

// The sample and the failure texts of one step:
//  - temperature: the driver's when finite, else the report's highest finite processor
//    temperature; when neither gave one, the failure text of a driver read that failed, or the
//    overdue seconds of one that was not taken;
//  - frequency: the mean current clock of the per-core entries that have one when it is
//    finite and above 0, else the mean of the report's logical processors' frequencies;
//  - load and performance: means over the report's logical processors that have them;
//  - power: the measurement's power when finite and not below 0; the failure text only when the
//    measurement failed; when none is current, no power and its overdue seconds instead, or
//    nothing at all while the first could not have come (the power not due yet);
//  - discharge rate and discharging: the report's battery status.
ComposedSample compose_sample(const StepReadings& readings);

// Overwrites the failure texts (unless the slot is broken).
void leave_failures(ReadingFailures& failures, FailureTexts texts);

// Takes the failure texts out of the slot, leaving it empty (nothing when it is broken).
FailureTexts take_failures(ReadingFailures& failures);

// What the reading threads share; the runtime keeps it alive for as long as either runs.
struct ReadingContext {
    std::shared_ptr<hal::SystemProbe> probe;  // per_core_counters, and cpu_times with_counters
    std::shared_ptr<ProcessorSensors> sensors;
    std::shared_ptr<ReportSnapshot> snapshot;
    std::shared_ptr<StopSignal> stop;
    Sender<ThermalSample> samples;
    std::chrono::nanoseconds period = std::chrono::seconds(1);
    MonitorTimePoint history_start{};
    // When the readings began: a source that never answered is overdue since then.
    MonitorTimePoint waiting_since{};
    // Leave each step's processor counters (times and per-core counters, one reading of their
    // source for both) in `counters` for the monitoring pass.
    bool with_counters = false;
    LatestPower power;
    ReadingFailures failures;
    StepCounters counters;
    ReadingTurns turns;
};

// Reading thread `reader`: waits for its turn; while it has it, a step at once for a second not
// sent yet, then one at every whole `period` after `history_start` (a step that runs past the
// next one is followed at once by a step). A step copies the report, reads the temperature and
// the per-core counters, takes the newest power measurement (power_for_step), leaves the failure
// texts (and the counters) and sends the sample stamped with the whole seconds since
// `history_start`; then it measures the power for the steps to come (measure_power). A read that
// returns after the turn went to the other thread abandons its step. Ends when a send finds the
// receiver gone, a stop is requested or the turns are closed.
void run_reader(ReadingContext& context, int reader);

// Takes the newest step's processor counters out of the slot (nothing when none is waiting or
// the slot is broken).
std::optional<ProcessorCounters> take_step_counters(StepCounters& counters);

}  // namespace velarin::ui
