#include "velarin/hal/cpu_sensors.hpp"
#include "velarin/ui/monitor/sensors.hpp"

namespace velarin::ui {
namespace {

// The temperature and the package power (the energy counter read twice, 400 ms apart) from
// sensors kept between readings: one set for each, as they may be read on two threads at once.
class PlatformSensors final : public ProcessorSensors {
public:
    hal::HalResult<double> read_cpu_temperature() override { return temperature_.read_cpu_temperature(); }
    hal::HalResult<hal::EnergyReading> begin_power_measurement() override { return power_.begin_power_measurement(); }
    hal::HalResult<double> finish_power_measurement(const hal::EnergyReading& first) override {
        return power_.finish_power_measurement(first);
    }

private:
    hal::PlatformCpuSensors temperature_;
    hal::PlatformCpuSensors power_;
};

}  // namespace

std::shared_ptr<ProcessorSensors> platform_processor_sensors() { return std::make_shared<PlatformSensors>(); }

}  // namespace velarin::ui
