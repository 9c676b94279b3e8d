// Processor package temperature and package power. On Windows both are read through PawnIO
// (Intel model-specific registers, AMD registers and system-management network); on Linux the
// stand-in reads /sys/class/hwmon and /sys/class/powercap.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "velarin/hal/error.hpp"
#include "velarin/hal/pawnio.hpp"
#include "velarin/hal/sysfs_root.hpp"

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

// How the power reading waits between its two counter readings and measures that wait;
// replaceable so that the measurement can be driven without waiting.
class MeasureClock {
public:
    virtual ~MeasureClock() = default;
    virtual std::chrono::steady_clock::time_point now() = 0;
    virtual void sleep_for(std::chrono::nanoseconds duration) = 0;
};
// The real steady clock and sleep.
MeasureClock& steady_measure_clock();

inline constexpr std::chrono::milliseconds kPowerInterval{400};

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
    HalResult<double> read_package_power();  // blocks for kPowerInterval

private:
    HalResult<std::uint32_t> read(CpuVendor vendor, std::string_view function, std::uint64_t argument);

    std::string vendor_;
    PawnIoCallFunction call_;
    MeasureClock& clock_;
    PciBusLock& pci_lock_;
};

// The Linux stand-in: package temperature from hwmon (coretemp's "Package id 0", k10temp's
// Tdie or Tctl) and package energy from powercap's intel-rapl:0, under `root`.
class SysfsSensors {
public:
    explicit SysfsSensors(std::filesystem::path root = default_sysfs_root(), MeasureClock& clock = steady_measure_clock())
        : root_(std::move(root)), clock_(clock) {}

    HalResult<double> read_cpu_temperature();
    HalResult<double> read_package_power();  // blocks for kPowerInterval

private:
    std::filesystem::path root_;
    MeasureClock& clock_;
};

// This platform's readings: PawnIO on Windows, the sysfs stand-in elsewhere.
HalResult<double> read_cpu_temperature();
HalResult<double> read_package_power();

}  // namespace velarin::hal
