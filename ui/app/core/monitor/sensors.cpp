#include "velarin/hal/cpu_sensors.hpp"
#include "velarin/ui/monitor/sampler.hpp"

namespace velarin::ui {
namespace {

// The temperature from a sensor kept between readings; the package power from the library's
// one operation, which measures the energy counter over 400 ms.
class PlatformSensors final : public ProcessorSensors {
public:
    hal::HalResult<double> read_cpu_temperature() override { return sensors_.read_cpu_temperature(); }
    hal::HalResult<double> read_package_power() override { return hal::read_package_power(); }

private:
    hal::PlatformCpuSensors sensors_;
};

}  // namespace

std::shared_ptr<ProcessorSensors> platform_processor_sensors() { return std::make_shared<PlatformSensors>(); }

}  // namespace velarin::ui
