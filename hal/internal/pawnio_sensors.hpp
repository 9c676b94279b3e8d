// Library-internal: the PawnIO readings of processor temperature and package power, their
// decoders, and the Access_PCI lock, over an injectable driver call.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "pawnio.hpp"
#include "velarin/hal/cpu_sensors.hpp"
#include "velarin/hal/error.hpp"

namespace velarin::hal {

enum class CpuVendor : std::uint8_t { Intel = 0, Amd = 1 };

// The 12 bytes of CPUID leaf 0 (EBX, EDX, ECX), such as "GenuineIntel".
std::string cpuid_vendor();

// The vendor from the CPUID bytes (decoded lossily, trimmed, compared exactly); any other maker
// is refused, with a text naming what each maker's reading needs.
HalResult<CpuVendor> vendor_for_temperature(std::string_view vendor_bytes);
HalResult<CpuVendor> vendor_for_power(std::string_view vendor_bytes);

// Intel: degrees from the temperature target (0x1A2) and the thermal status (0x19C).
HalResult<double> check_thermal_status(std::uint32_t target, std::uint32_t status);
// AMD: degrees from the thermal register at system-management-network address 0x59800.
HalResult<double> amd_temperature(std::uint32_t value);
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

// The system-wide lock other monitors take around system-management-network reads
// (Global\Access_PCI on Windows), with a bounded wait.
class PciBusLock {
public:
    virtual ~PciBusLock() = default;
    virtual HalResult<void> lock() = 0;  // HalError::Unavailable when the wait times out
    virtual void unlock() = 0;
};
// Global\Access_PCI with a 500 ms wait on Windows; elsewhere a lock that is always free.
PciBusLock& access_pci_lock();

using PawnIoCallFunction = std::function<std::expected<std::uint64_t, PawnIoError>(
    std::string_view module, std::string_view env_var, std::string_view function, std::uint64_t argument, bool pin,
    std::uint32_t processor)>;

// The readings through PawnIO for one processor vendor string, over an injectable driver call.
class PawnIoSensors {
public:
    PawnIoSensors(std::string vendor_bytes, PawnIoCallFunction call, MeasureClock& clock, PciBusLock& pci_lock)
        : vendor_(std::move(vendor_bytes)), call_(std::move(call)), clock_(clock), pci_lock_(pci_lock) {}

    HalResult<double> read_cpu_temperature();
    // The energy unit, then the counter twice, kPowerInterval apart on the clock.
    HalResult<double> read_package_power();

private:
    HalResult<std::uint32_t> read(CpuVendor vendor, std::string_view function, std::uint64_t argument);

    std::string vendor_;
    PawnIoCallFunction call_;
    MeasureClock& clock_;
    PciBusLock& pci_lock_;
};

}  // namespace velarin::hal
