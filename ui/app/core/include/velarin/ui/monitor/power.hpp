// The package power of the monitoring: one measurement a second (the energy counter read twice,
// 400 ms apart) on the reading thread that has the turn, after its step's sample is sent; the two
// newest kept in LatestPower; and the one a step takes from them.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "velarin/hal/error.hpp"
#include "velarin/ui/monitor/locked_slot.hpp"
#include "velarin/ui/monitor/sensors.hpp"
#include "velarin/ui/monitor/turns.hpp"
#include "velarin/ui/monitor/worker.hpp"

namespace velarin::ui {

// One measurement and the moments it began and ended.
struct PowerMeasurement {
    hal::HalResult<double> power;
    MonitorTimePoint began{};
    MonitorTimePoint ended{};
};
// The two newest measurements: a step takes one that began before it, so that a measurement
// under way in the step's own second (on the other reading thread) never races with the step.
struct PowerMeasurements {
    std::optional<PowerMeasurement> newest;
    std::optional<PowerMeasurement> before;
};
using LatestPower = LockedSlot<PowerMeasurements>;

// Leaves `measurement` in `latest` as its newest, the newest until then kept as the one before.
void keep_measurement(LatestPower& latest, PowerMeasurement measurement);

// One measurement by reader `reader`, which has the turn: the first half, the wait of
// hal::kPowerInterval on `stop`, the second half, left in `latest` (a failed first half at once).
// A half refused as slow or unreadable (HalError::InvalidData: one late read on a busy machine)
// is taken again once, unless a stop came, so that it never blanks the figure; the end never
// waits for more than the read under way. Nothing is measured while the counter's read is under
// way on the other reader (stuck there), nor kept when the turn went to it during a half or a
// stop ended the wait.
void measure_power(LatestPower& latest, ProcessorSensors& sensors, ReadingTurns& turns, int reader, StopSignal& stop);

// The power of a step that started at `started`.
struct StepPower {
    // The newest measurement that began before the step (the one of the second before,
    // normally), when it ended at most kCurrentSampleSeconds before it.
    std::optional<hal::HalResult<double>> measured;
    // Without one: the whole seconds (rounded up, at least 1) since the newest ended, or since
    // `waiting_since` when there is none and the first could have come by then.
    std::optional<std::uint64_t> overdue_s;
    // Neither: no measurement yet, and none could have come (the step is within
    // kCurrentSampleSeconds of `waiting_since`).
};
StepPower power_for_step(const PowerMeasurements& measurements, MonitorTimePoint started,
                         MonitorTimePoint waiting_since);

}  // namespace velarin::ui
