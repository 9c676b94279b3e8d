// The report thread of the monitoring: it runs the system report every five seconds and keeps the
// latest successful one, with the moment it was stored, in the shared ReportSnapshot, which the
// reading threads copy once a second. The loop is kept apart from its step (store_report) so that
// the step is tested alone.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "velarin/hal/error.hpp"
#include "velarin/hal/probe.hpp"
#include "velarin/hal/system_report.hpp"
#include "velarin/ui/monitor/locked_slot.hpp"
#include "velarin/ui/monitor/worker.hpp"

namespace velarin::ui {

// The latest successful system report of the report thread, shared whole (the reading threads copy
// the pointer under the lock, never the report), and when it was stored: the age of the figures
// filled in from it.
struct StoredReport {
    std::shared_ptr<const hal::SystemReport> report;  // null before the first
    MonitorTimePoint stored{};
};
using ReportSnapshot = LockedSlot<StoredReport>;

// Keeps a successful report in the snapshot, stored at `now` (replacing the previous one); a failed
// run, or a broken snapshot, changes nothing. True when the report was stored.
bool store_report(ReportSnapshot& snapshot, hal::HalResult<hal::SystemReport> run, MonitorTimePoint now);

// The stored report, or none (none stored yet, or the snapshot is broken).
StoredReport copy_report(ReportSnapshot& snapshot);

// Runs the report every `period`, measured from the start of each run (a run that takes the
// whole period or longer is followed at once by the next), until a stop is requested. A run in
// progress is never interrupted: it ends within its own time limit. `stored` is called (on the
// report thread) after each report stored.
void run_report_loop(hal::SystemProbe& probe, ReportSnapshot& snapshot, StopSignal& stop,
                     std::chrono::nanoseconds period, const std::function<void()>& stored = {});

}  // namespace velarin::ui
