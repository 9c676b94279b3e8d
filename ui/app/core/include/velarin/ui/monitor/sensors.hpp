// What the monitoring reads the processor package through: its temperature and its power.
#pragma once

#include <memory>

#include "velarin/hal/cpu_sensors.hpp"
#include "velarin/hal/error.hpp"

namespace velarin::ui {

// The processor temperature, read on the sampler thread, and the package power, read on the
// power thread: the two are called at the same time.
class ProcessorSensors {
public:
    virtual ~ProcessorSensors() = default;
    virtual hal::HalResult<double> read_cpu_temperature() = 0;
    // Measured over 400 ms, for which it blocks (hal::read_package_power).
    virtual hal::HalResult<double> read_package_power() = 0;
};

// This platform's sensors (PawnIO on Windows, hwmon and powercap elsewhere).
std::shared_ptr<ProcessorSensors> platform_processor_sensors();

}  // namespace velarin::ui
