// The report and sampler threads of the monitoring: the report thread keeps the latest system
// report in the shared ReportSnapshot every five seconds; the sampler thread takes one
// MonitorSample a second, on the whole seconds of the thermal history, from the processor
// temperature, the power thread's measurement (power.hpp), the per-core counters and a copy of
// the report, sends it on a channel and leaves the texts of its sensor failures in
// ReadingFailures. A slow energy counter thus delays the power alone, never the other readings of
// the second. The loops are kept apart from their steps (compose_sample, store_report) so that
// the steps are tested alone.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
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
#include "velarin/ui/monitor/worker.hpp"

namespace velarin::ui {

// The latest successful system report of the report thread, shared whole: the sampler copies
// the pointer under the lock, never the report.
using SharedReport = std::shared_ptr<const hal::SystemReport>;
using ReportSnapshot = LockedSlot<SharedReport>;

// Why the last sample has no temperature or no power: the HalError display text of the failed
// read, absent when the value was there or the read gave an unusable value without failing; or,
// for the power, the whole seconds since the last measurement when none is current (written out
// in the user's language on the user-interface thread).
struct FailureTexts {
    std::optional<std::string> temperature;
    std::optional<std::string> power;
    std::optional<std::uint64_t> power_overdue_s;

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

// ---- Sampler thread ----

// What one sampler step read, in its fixed order.
struct SamplerReadings {
    SharedReport report;  // the snapshot's copy, null when there is none
    hal::HalResult<double> temperature;
    hal::HalResult<double> power;
    hal::HalResult<std::vector<hal::CoreCounters>> cores;
    // Set when no power measurement is current for the step (`power` is then not read): the
    // whole seconds since the last one ended.
    std::optional<std::uint64_t> power_overdue_s;
};

struct ComposedSample {
    MonitorSample sample;
    FailureTexts failures;
};

// The sample and the failure texts of one step:
//  - temperature: the driver's when finite, else the report's highest finite processor
//    temperature; the failure text only when neither gave one and the driver read failed;
//  - frequency: the mean current clock of the per-core entries that have one when it is
//    finite and above 0, else the mean of the report's logical processors' frequencies;
//  - load and performance: means over the report's logical processors that have them;
//  - power: the package power when finite and not below 0; the failure text only when the read
//    failed; when the measurement is overdue, no power and its seconds instead of a text;
//  - discharge rate and discharging: the report's battery status.
ComposedSample compose_sample(const SamplerReadings& readings);

// Overwrites both failure texts (unless the slot is broken).
void leave_failures(ReadingFailures& failures, FailureTexts texts);

// Takes both failure texts out of the slot, leaving it empty (nothing when it is broken).
FailureTexts take_failures(ReadingFailures& failures);

// A step at once, then one at every whole `period` after `history_start` (a step that runs past
// the next one is followed at once by a step): copies the report, reads the temperature, takes
// the power thread's newest measurement (power_for_step) and reads the per-core counters, leaves
// the failure texts and sends the sample
// stamped with the whole seconds since `history_start`, then calls `sent` (when set). Ends when
// a send finds the receiver gone or a stop is requested. With `counters`, each step also reads
// the processor times just before the per-core counters (one reading of the counters' source
// for both) and leaves both in the slot before sending, replacing any the pass has not taken.
void run_sampler_loop(hal::SystemProbe& probe, ProcessorSensors& sensors, LatestPower& power, ReportSnapshot& snapshot,
                      ReadingFailures& failures, Sender<ThermalSample>& samples, StopSignal& stop,
                      std::chrono::nanoseconds period, MonitorTimePoint history_start,
                      const std::function<void()>& sent = {}, StepCounters* counters = nullptr);

// Takes the newest step's processor counters out of the slot (nothing when none is waiting or
// the slot is broken).
std::optional<ProcessorCounters> take_step_counters(StepCounters& counters);

}  // namespace velarin::ui
