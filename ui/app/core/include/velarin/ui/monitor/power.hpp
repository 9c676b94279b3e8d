// The package power of the monitoring: one measurement a second, the energy counter read twice
// hal::kPowerInterval apart, by the reading thread that has the turn at the start of its step (or
// by a thread that reads a slow counter alone).
#pragma once

#include <functional>

#include "velarin/hal/error.hpp"
#include "velarin/ui/monitor/sensors.hpp"
#include "velarin/ui/monitor/turns.hpp"
#include "velarin/ui/monitor/worker.hpp"

namespace velarin::ui {

// One measurement by reader `reader`: the first half, the wait of hal::kPowerInterval on `stop`,
// the second half (a failed first half ends it at once). The counter is under way for `reader`
// from the first half to the second, waits included; it counts as slow when either half's read
// is. A half refused as slow or unreadable (HalError::InvalidData: one late read on a busy
// machine) is taken again once, unless a stop came, so that it never blanks the figure; the end
// never waits for more than the read under way. The outcome goes to `keep` as soon as it is there,
// whether `reader` still has the turn or not; nothing is measured while the counter is under way
// on another reader or read alone by another (the result then absent), and nothing is kept when a
// stop ends the wait.
TurnRead<hal::HalResult<double>> measure_power(
    ProcessorSensors& sensors, ReadingTurns& turns, int reader, StopSignal& stop,
    const std::function<void(const hal::HalResult<double>&, MonitorTimePoint, MonitorTimePoint)>& keep);

}  // namespace velarin::ui
