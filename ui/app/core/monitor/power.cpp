#include "velarin/ui/monitor/power.hpp"

#include <algorithm>
#include <utility>

#include "velarin/ui/monitor/thermal.hpp"

namespace velarin::ui {

void run_power_loop(ProcessorSensors& sensors, LatestPower& latest, StopSignal& stop, std::chrono::nanoseconds period,
                    MonitorTimePoint history_start) {
    while (!stop.stop_requested()) {
        const MonitorTimePoint started = stop.now();
        PowerMeasurement measurement{sensors.read_package_power(), started, {}};
        measurement.ended = stop.now();
        latest.with([&](PowerMeasurements& slot) { slot.before = std::exchange(slot.newest, std::move(measurement)); });
        if (!stop.sleep_until(next_step(started, history_start, period))) return;
    }
}

StepPower power_for_step(const PowerMeasurements& measurements, MonitorTimePoint started,
                         MonitorTimePoint waiting_since) {
    const PowerMeasurement* chosen = nullptr;
    for (const auto* measurement : {&measurements.newest, &measurements.before}) {
        if (chosen == nullptr && *measurement && (*measurement)->began < started) chosen = &**measurement;
    }
    const MonitorTimePoint since = chosen != nullptr ? chosen->ended : waiting_since;
    if (chosen != nullptr && started - since <= std::chrono::seconds(kCurrentSampleSeconds)) return {chosen->power, {}};
    const auto late = std::max(started - since, MonitorTimePoint::duration::zero());
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(late).count();
    return {std::unexpected(hal::HalError::unavailable("aucune mesure récente de la puissance")),
            std::max<std::uint64_t>(static_cast<std::uint64_t>(seconds), 1)};
}

}  // namespace velarin::ui
