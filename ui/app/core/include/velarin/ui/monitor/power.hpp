// The package power's measurement on the power thread: a measurement once a second, 400 ms
// each, the newest two kept in LatestPower, and the one a sampler step takes from them.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "velarin/hal/error.hpp"
#include "velarin/ui/monitor/locked_slot.hpp"
#include "velarin/ui/monitor/sensors.hpp"
#include "velarin/ui/monitor/worker.hpp"

namespace velarin::ui {

// One measurement of the power thread and the moments it began and ended.
struct PowerMeasurement {
    hal::HalResult<double> power;
    MonitorTimePoint began{};
    MonitorTimePoint ended{};
};
// The power thread's two newest measurements: a step takes one that began before it, so that
// the measurement under way in the step's own second never races with the step.
struct PowerMeasurements {
    std::optional<PowerMeasurement> newest;
    std::optional<PowerMeasurement> before;
};
using LatestPower = LockedSlot<PowerMeasurements>;

// A measurement at once, then one at every whole `period` after `history_start` (one that runs
// past the next is followed at once by the next), each left in `latest` as its newest as it
// ends, until a stop is requested.
void run_power_loop(ProcessorSensors& sensors, LatestPower& latest, StopSignal& stop, std::chrono::nanoseconds period,
                    MonitorTimePoint history_start);

// The power of a step that started at `started`: the newest measurement that began before it (the
// one of the second before, normally), when it ended at most kCurrentSampleSeconds before the
// step; else the whole seconds (rounded up, at least 1) since it ended, or since `waiting_since`
// when there is none.
struct StepPower {
    hal::HalResult<double> power;
    std::optional<std::uint64_t> overdue_s;
};
StepPower power_for_step(const PowerMeasurements& measurements, MonitorTimePoint started,
                         MonitorTimePoint waiting_since);

}  // namespace velarin::ui
