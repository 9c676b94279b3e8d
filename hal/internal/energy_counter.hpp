// Library-internal: the package energy counter as both platforms read it (the PawnIO registers
// on Windows, powercap's microjoule file on Linux): the power from two readings of it, and the
// timing of those readings, which places each at a known moment or refuses it.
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

// Two readings of an energy counter, kPowerInterval apart, and the time that passed between
// them on the clock. Each reading is placed at the middle of the time it took; a reading that
// took longer than kCounterReadLimit leaves the moment of the counter unknown, so the measurement
// is refused rather than guessed (the first one without the wait). A failed first reading is
// not followed by the wait.
template <class Counter>
struct CounterReadings {
    Counter first{};
    Counter second{};
    double seconds = 0;
};

// The refusal of a measurement whose counter reading took `took`.
HalError slow_counter_read(std::chrono::nanoseconds took);

template <class Counter, class Read>
HalResult<CounterReadings<Counter>> read_counter_twice(MeasureClock& clock, Read&& read) {
    const auto timed = [&](Counter& value) -> HalResult<std::chrono::steady_clock::time_point> {
        const auto before = clock.now();
        auto reading = read();
        if (!reading) return std::unexpected(reading.error());
        value = *reading;
        const auto took = clock.now() - before;
        if (took > kCounterReadLimit) return std::unexpected(slow_counter_read(took));
        return before + took / 2;
    };
    CounterReadings<Counter> readings;
    const auto first = timed(readings.first);
    if (!first) return std::unexpected(first.error());
    clock.sleep_for(kPowerInterval);
    const auto second = timed(readings.second);
    if (!second) return std::unexpected(second.error());
    readings.seconds = std::chrono::duration<double>(*second - *first).count();
    return readings;
}

}  // namespace velarin::hal
