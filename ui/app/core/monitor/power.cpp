#include "velarin/ui/monitor/power.hpp"

#include <algorithm>

namespace velarin::ui {
namespace {

// One half, taken again once when refused as slow or unreadable; `took` is given the time of the
// read that answered.
template <class F>
auto timed_half(StopSignal& stop, std::chrono::nanoseconds& took, F half) {
    MonitorTimePoint began = stop.now();
    auto result = half();
    if (!result && result.error().kind == hal::HalError::InvalidData && !stop.stop_requested()) {
        began = stop.now();
        result = half();
    }
    took = std::max(took, stop.now() - began);
    return result;
}

}  // namespace

TurnRead<hal::HalResult<double>> measure_power(
    ProcessorSensors& sensors, ReadingTurns& turns, int reader, StopSignal& stop,
    const std::function<void(const hal::HalResult<double>&, MonitorTimePoint, MonitorTimePoint)>& keep) {
    const MonitorTimePoint began = stop.now();
    if (!turns.begin_read(reader, ReadingSource::EnergyCounter, began)) return {};
    std::chrono::nanoseconds took{0};
    std::optional<hal::HalResult<double>> power;
    try {
        const auto first = timed_half(stop, took, [&] { return sensors.begin_power_measurement(); });
        if (!first) {
            power = std::unexpected(first.error());
        } else if (stop.sleep_until(stop.now() + hal::kPowerInterval)) {
            power = timed_half(stop, took, [&] { return sensors.finish_power_measurement(*first); });
        }
    } catch (...) {
        turns.end_read(reader, ReadingSource::EnergyCounter, stop.now(), took);
        throw;
    }
    const MonitorTimePoint ended = stop.now();
    if (power) keep(*power, began, ended);
    const bool kept_turn = turns.end_read(reader, ReadingSource::EnergyCounter, ended, took);
    return {std::move(power), !kept_turn};
}

}  // namespace velarin::ui
