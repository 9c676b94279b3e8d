// Library-internal: the PawnIO readings of processor temperature and package power, their
// decoders, and the Access_PCI lock, over an injectable driver call. The energy counter's own
// rules, shared with the Linux stand-in, are in energy_counter.hpp.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "energy_counter.hpp"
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

using PawnIoCallFunction = std::function<std::expected<PawnIoReply, PawnIoError>(
    std::string_view module, std::string_view env_var, std::string_view function, std::uint64_t argument, bool pin,
    std::uint32_t processor)>;

// The readings through PawnIO for one processor vendor string, over an injectable driver call.
class PawnIoSensors {
public:
    PawnIoSensors(std::string vendor_bytes, PawnIoCallFunction call, MeasureClock& clock, PciBusLock& pci_lock)
        : vendor_(std::move(vendor_bytes)), call_(std::move(call)), clock_(clock), pci_lock_(pci_lock) {}

    HalResult<double> read_cpu_temperature();
    // The energy unit, then the counter, placed at the moment of its execute request.
    HalResult<EnergyReading> begin_power_measurement();
    // The counter again, and the watts since `first`.
    HalResult<double> finish_power_measurement(const EnergyReading& first);
    // Both, kPowerInterval apart on the clock.
    HalResult<double> read_package_power();

private:
    HalResult<PawnIoReply> call(CpuVendor vendor, std::string_view function, std::uint64_t argument);
    HalResult<std::uint32_t> read(CpuVendor vendor, std::string_view function, std::uint64_t argument);
    HalResult<EnergyReading> read_counter(CpuVendor vendor, std::uint32_t unit);

    std::string vendor_;
    PawnIoCallFunction call_;
    MeasureClock& clock_;
    PciBusLock& pci_lock_;
};

}  // namespace velarin::hal
