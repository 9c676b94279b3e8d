#include "velarin/hal/cpu_sensors.hpp"
#include "velarin/ui/monitor/sampler.hpp"

namespace velarin::ui {
namespace {

class PlatformSensors final : public ProcessorSensors {
public:
    hal::HalResult<double> read_cpu_temperature() override { return sensors_.read_cpu_temperature(); }
    hal::PowerReading read_package_power() override { return sensors_.read_package_power(); }

private:
    hal::PlatformCpuSensors sensors_;
};

}  // namespace

std::shared_ptr<ProcessorSensors> platform_processor_sensors() { return std::make_shared<PlatformSensors>(); }

}  // namespace velarin::ui
