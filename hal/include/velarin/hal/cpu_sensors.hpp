// Processor package temperature and package power. On Windows both are read through PawnIO
// (Intel model-specific registers, AMD registers and system-management network); on Linux the
// stand-in reads /sys/class/hwmon and /sys/class/powercap.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "velarin/hal/error.hpp"
#include "velarin/hal/sysfs_root.hpp"

namespace velarin::hal {

// The clock that measures the interval between two readings of the energy counter;
// replaceable so that tests set the interval.
class MeasureClock {
public:
    virtual ~MeasureClock() = default;
    virtual std::chrono::steady_clock::time_point now() = 0;
};
// The real steady clock.
MeasureClock& steady_measure_clock();

// Package power is measured between successive readings, never by waiting: each reading takes
// the energy counter once, and gives the mean power since the previous reading over the
// measured interval between the two. The first reading (and the first after a failed one) only
// takes the counter and gives no value.
using PowerReading = HalResult<std::optional<double>>;

// The Linux stand-in: package temperature from hwmon (coretemp's "Package id 0", k10temp's
// Tdie or Tctl) and package energy from powercap's intel-rapl:0, under `root`. The sensor and
// counter files stay open from one reading to the next; the hwmon folders are listed again only
// when the kept sensor stops answering, or none was found. One thread at a time.
class SysfsSensors {
public:
    explicit SysfsSensors(std::filesystem::path root = default_sysfs_root(),
                          MeasureClock& clock = steady_measure_clock());
    ~SysfsSensors();
    SysfsSensors(SysfsSensors&&) noexcept;
    SysfsSensors& operator=(SysfsSensors&&) noexcept;

    HalResult<double> read_cpu_temperature();
    PowerReading read_package_power();

private:
    struct Kept;
    std::filesystem::path root_;
    MeasureClock* clock_;
    std::unique_ptr<Kept> kept_;
};

// This platform's processor readings, kept from one reading to the next (PawnIO on Windows, the
// sysfs stand-in elsewhere). Made on any thread; read from one thread at a time.
class PlatformCpuSensors {
public:
    PlatformCpuSensors();
    ~PlatformCpuSensors();
    PlatformCpuSensors(const PlatformCpuSensors&) = delete;
    PlatformCpuSensors& operator=(const PlatformCpuSensors&) = delete;

    HalResult<double> read_cpu_temperature();
    PowerReading read_package_power();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// One reading of this platform's processor temperature, with the sensor found afresh.
HalResult<double> read_cpu_temperature();

}  // namespace velarin::hal
