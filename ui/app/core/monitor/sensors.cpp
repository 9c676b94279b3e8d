#include "velarin/hal/cpu_sensors.hpp"
#include "velarin/ui/monitor/sampler.hpp"

namespace velarin::ui {
namespace {

// The temperature and the package power (the energy counter measured over 400 ms) from sensors
// kept between readings.
class PlatformSensors final : public ProcessorSensors {
public:
    hal::HalResult<double> read_cpu_temperature() override { return sensors_.read_cpu_temperature(); }
    hal::HalResult<double> read_package_power() override { return sensors_.read_package_power(); }

private:
    hal::PlatformCpuSensors sensors_;
};

}  // namespace

std::shared_ptr<ProcessorSensors> platform_processor_sensors() { return std::make_shared<PlatformSensors>(); }

}  // namespace velarin::ui
