// Processor package temperature and package power. On Windows both are read through PawnIO
// (Intel model-specific registers, AMD registers and system-management network); on Linux the
// stand-in reads /sys/class/hwmon and /sys/class/powercap.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "velarin/hal/error.hpp"
#include "velarin/hal/sysfs_root.hpp"

namespace velarin::hal {

// How the power reading waits between its two readings of the energy counter and measures that
// wait; replaceable so that tests drive the measurement without waiting.
class MeasureClock {
public:
    virtual ~MeasureClock() = default;
    virtual std::chrono::steady_clock::time_point now() = 0;
    virtual void sleep_for(std::chrono::nanoseconds duration) = 0;
};
// The real steady clock and sleep.
MeasureClock& steady_measure_clock();

// The package power is the energy counter's increase between two readings this far apart,
// divided by the time measured between the two readings: each power reading blocks its thread
// at least this long.
inline constexpr std::chrono::milliseconds kPowerInterval{400};

// The longest one reading of the energy counter may take. The counter's moment inside a slower
// reading is unknown, and so is the time the energy is divided by: such a reading is refused
// (HalError::InvalidData) rather than guessed. Only the read itself is timed: on Windows the
// driver call's execute request, not the opening of the device and the loading of the module
// before it.
inline constexpr std::chrono::milliseconds kCounterReadLimit{20};

// One reading of the package energy counter, the first of a power measurement: its count and the
// moment the counter was read (the middle of the read, known within kCounterReadLimit / 2), with
// what turning its increase into joules needs.
struct EnergyReading {
    std::uint64_t count = 0;
    std::chrono::steady_clock::time_point at{};
    std::uint32_t unit = 0;  // the energy unit register, where the counter has one (PawnIO)

    friend bool operator==(const EnergyReading&, const EnergyReading&) = default;
};

// The package power is measured in two halves, so that the caller owns the wait between them
// (and can cut it short): begin_power_measurement reads the counter once; after kPowerInterval,
// finish_power_measurement reads it again and gives the watts over the time between the two
// readings' moments. read_package_power does both with the sleep of its clock.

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
    HalResult<EnergyReading> begin_power_measurement();
    HalResult<double> finish_power_measurement(const EnergyReading& first);
    // Both, kPowerInterval apart: blocks for that long.
    HalResult<double> read_package_power();

private:
    HalResult<EnergyReading> read_energy_counter();

    struct Kept;
    std::filesystem::path root_;
    MeasureClock* clock_;
    std::unique_ptr<Kept> kept_;
};

// This platform's processor temperature and package power, its sensors kept from one reading to
// the next (PawnIO on Windows, the sysfs stand-in elsewhere). Made on any thread; read from one
// thread at a time.
class PlatformCpuSensors {
public:
    PlatformCpuSensors();
    ~PlatformCpuSensors();
    PlatformCpuSensors(const PlatformCpuSensors&) = delete;
    PlatformCpuSensors& operator=(const PlatformCpuSensors&) = delete;

    HalResult<double> read_cpu_temperature();
    HalResult<EnergyReading> begin_power_measurement();
    HalResult<double> finish_power_measurement(const EnergyReading& first);
    // As read_package_power() below: blocks for kPowerInterval.
    HalResult<double> read_package_power();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// One reading of this platform's processor temperature, with the sensor found afresh.
HalResult<double> read_cpu_temperature();

// This platform's processor package power in watts, measured from the package energy counter
// over kPowerInterval (400 ms), for which it blocks the calling thread: PawnIO on Windows, the
// powercap energy file elsewhere. Safe from several threads at once.
HalResult<double> read_package_power();

}  // namespace velarin::hal
