// What the monitoring reads the processor package through: its temperature and its power.
#pragma once

#include <memory>

#include "velarin/hal/cpu_sensors.hpp"
#include "velarin/hal/error.hpp"

namespace velarin::ui {

// The processor temperature and the package power's two halves (hal::PlatformCpuSensors), the
// caller waiting hal::kPowerInterval between the halves. The temperature and the power may be
// read on two threads at once; each of them on one thread at a time.
class ProcessorSensors {
public:
    virtual ~ProcessorSensors() = default;
    virtual hal::HalResult<double> read_cpu_temperature() = 0;
    virtual hal::HalResult<hal::EnergyReading> begin_power_measurement() = 0;
    virtual hal::HalResult<double> finish_power_measurement(const hal::EnergyReading& first) = 0;
};

// This platform's sensors (PawnIO on Windows, hwmon and powercap elsewhere).
std::shared_ptr<ProcessorSensors> platform_processor_sensors();

}  // namespace velarin::ui
