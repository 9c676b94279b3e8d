// Library-internal: the package energy counter as both platforms read it (the PawnIO registers
// on Windows, powercap's microjoule file on Linux): the power from two readings of it, and the
// timing of each reading, which places it at a known moment or refuses it.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>

#include "velarin/hal/cpu_sensors.hpp"
#include "velarin/hal/error.hpp"

namespace velarin::hal {

// Watts from the energy unit register and two readings of the 32-bit energy counter (a
// counter that wrapped in between still counts) taken `seconds` apart.
HalResult<double> power_from_energy(std::uint32_t unit, std::uint32_t e1, std::uint32_t e2, double seconds);
// Watts from two readings of a microjoule counter that wraps at `range` (powercap's
// max_energy_range_uj; 0 when unknown).
HalResult<double> power_from_microjoules(std::uint64_t e1, std::uint64_t e2, std::uint64_t range, double seconds);

// A count of the energy counter and the span of time within which the counter was read: the
// read itself (a file's read, the driver's execute request), on the steady clock.
struct TimedCount {
    std::uint64_t count = 0;
    std::chrono::steady_clock::time_point began{};
    std::chrono::steady_clock::time_point ended{};
};

// The reading of a timed count, placed at the middle of its span; refused (slow_counter_read) when
// the span is longer than kCounterReadLimit, the counter's moment then being unknown.
HalResult<EnergyReading> place_count(const TimedCount& timed, std::uint32_t unit = 0);

// The seconds between two readings' moments.
double seconds_between(const EnergyReading& first, const EnergyReading& second);

// The refusal of a reading that took `took`: "compteur d'énergie lent (lecture de 20.4 ms, au
// plus 20 ms)", the time rounded up to a tenth of a millisecond, so that the text never shows a
// refused reading within the limit.
HalError slow_counter_read(std::chrono::nanoseconds took);

// One whole measurement, for the callers that do not own the wait: the first reading, then
// kPowerInterval of the clock's sleep, then the second (a failed first reading is not followed by
// the wait).
template <class Sensors>
HalResult<double> measure_package_power(Sensors& sensors, MeasureClock& clock) {
    const auto first = sensors.begin_power_measurement();
    if (!first) return std::unexpected(first.error());
    clock.sleep_for(kPowerInterval);
    return sensors.finish_power_measurement(*first);
}

}  // namespace velarin::hal
