#include "velarin/ui/monitor/power.hpp"

#include <utility>

#include "velarin/ui/monitor/thermal.hpp"

namespace velarin::ui {
namespace {

// One half of a measurement, taken again once when refused as slow or unreadable.
template <class F>
auto half_in_turn(ReadingTurns& turns, int reader, StopSignal& stop, F half) {
    return read_in_turn(turns, reader, ReadingSource::EnergyCounter, stop, [&] {
        auto result = half();
        if (!result && result.error().kind == hal::HalError::InvalidData && !stop.stop_requested()) result = half();
        return result;
    });
}

}  // namespace

void keep_measurement(LatestPower& latest, PowerMeasurement measurement) {
    latest.with([&](PowerMeasurements& slot) { slot.before = std::exchange(slot.newest, std::move(measurement)); });
}

void measure_power(LatestPower& latest, ProcessorSensors& sensors, ReadingTurns& turns, int reader, StopSignal& stop) {
    const MonitorTimePoint began = stop.now();
    const auto first = half_in_turn(turns, reader, stop, [&] { return sensors.begin_power_measurement(); });
    if (!first.result) return;  // the counter is stuck on the other reader, or the turn went to it
    if (!*first.result) {
        keep_measurement(latest, {std::unexpected(first.result->error()), began, stop.now()});
        return;
    }
    if (!stop.sleep_until(stop.now() + hal::kPowerInterval)) return;
    const auto second =
        half_in_turn(turns, reader, stop, [&] { return sensors.finish_power_measurement(**first.result); });
    if (!second.result) return;
    keep_measurement(latest, {*second.result, began, stop.now()});
}

StepPower power_for_step(const PowerMeasurements& measurements, MonitorTimePoint started,
                         MonitorTimePoint waiting_since) {
    constexpr auto kCurrent = std::chrono::seconds(kCurrentSampleSeconds);
    const PowerMeasurement* chosen = nullptr;
    for (const auto* measurement : {&measurements.newest, &measurements.before}) {
        if (chosen == nullptr && *measurement && (*measurement)->began < started) chosen = &**measurement;
    }
    if (chosen != nullptr && started - chosen->ended <= kCurrent) return {chosen->power, {}};
    if (chosen == nullptr && started - waiting_since <= kCurrent) return {};
    return {{}, overdue_seconds(chosen != nullptr ? chosen->ended : waiting_since, started)};
}

}  // namespace velarin::ui
