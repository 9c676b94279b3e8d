#include "velarin/hal/cpu_sensors.hpp"
#include "velarin/ui/monitor/sensors.hpp"

namespace velarin::ui {
namespace {

// The temperature and the package power (the energy counter measured over 400 ms) from sensors
// kept between readings: one set for each, as they are read on two threads at once.
class PlatformSensors final : public ProcessorSensors {
public:
    hal::HalResult<double> read_cpu_temperature() override { return temperature_.read_cpu_temperature(); }
    hal::HalResult<double> read_package_power() override { return power_.read_package_power(); }

private:
    hal::PlatformCpuSensors temperature_;
    hal::PlatformCpuSensors power_;
};

}  // namespace

std::shared_ptr<ProcessorSensors> platform_processor_sensors() { return std::make_shared<PlatformSensors>(); }

}  // namespace velarin::ui
