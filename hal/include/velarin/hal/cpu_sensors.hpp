// Processor package temperature and package power. On Windows both are read through PawnIO
// (Intel model-specific registers, AMD registers and system-management network); on Linux the
// stand-in reads /sys/class/hwmon and /sys/class/powercap.
#pragma once

#include <chrono>
#include <filesystem>

#include "velarin/hal/error.hpp"
#include "velarin/hal/sysfs_root.hpp"

namespace velarin::hal {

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
