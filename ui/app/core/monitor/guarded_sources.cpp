#include "velarin/ui/monitor/guarded_sources.hpp"

#include <exception>
#include <string>

namespace velarin::ui {
namespace {

template <class F>
auto guarded_call(F call) -> decltype(call()) {
    try {
        return call();
    } catch (const std::exception& error) {
        return std::unexpected(hal::HalError::unavailable(std::string("erreur inattendue : ") + error.what()));
    } catch (...) {
        return std::unexpected(hal::HalError::unavailable("erreur inattendue"));
    }
}

class GuardedProbe final : public hal::SystemProbe {
public:
    explicit GuardedProbe(std::shared_ptr<hal::SystemProbe> probe) : probe_(std::move(probe)) {}
    hal::HalResult<hal::MemoryStatus> memory_status() override {
        return guarded_call([&] { return probe_->memory_status(); });
    }
    hal::HalResult<hal::CpuTimes> cpu_times() override {
        return guarded_call([&] { return probe_->cpu_times(); });
    }
    hal::HalResult<std::vector<hal::CoreCounters>> per_core_counters() override {
        return guarded_call([&] { return probe_->per_core_counters(); });
    }
    hal::HalResult<double> gpu_utilisation() override {
        return guarded_call([&] { return probe_->gpu_utilisation(); });
    }
    hal::HalResult<hal::BatteryPower> battery_state() override {
        return guarded_call([&] { return probe_->battery_state(); });
    }
    hal::HalResult<hal::PowerStatus> power_status() override {
        return guarded_call([&] { return probe_->power_status(); });
    }
    hal::HalResult<hal::SystemReport> run_system_report() override {
        return guarded_call([&] { return probe_->run_system_report(); });
    }
    hal::HalResult<hal::KeyboardState> keyboard_read() override {
        return guarded_call([&] { return probe_->keyboard_read(); });
    }
    hal::HalResult<hal::KeyboardState> keyboard_write(std::uint8_t level) override {
        return guarded_call([&] { return probe_->keyboard_write(level); });
    }

private:
    std::shared_ptr<hal::SystemProbe> probe_;
};

class GuardedSensors final : public ProcessorSensors {
public:
    explicit GuardedSensors(std::shared_ptr<ProcessorSensors> sensors) : sensors_(std::move(sensors)) {}
    hal::HalResult<double> read_cpu_temperature() override {
        return guarded_call([&] { return sensors_->read_cpu_temperature(); });
    }
    hal::HalResult<hal::EnergyReading> begin_power_measurement() override {
        return guarded_call([&] { return sensors_->begin_power_measurement(); });
    }
    hal::HalResult<double> finish_power_measurement(const hal::EnergyReading& first) override {
        return guarded_call([&] { return sensors_->finish_power_measurement(first); });
    }

private:
    std::shared_ptr<ProcessorSensors> sensors_;
};

}  // namespace

std::shared_ptr<hal::SystemProbe> guarded_probe(std::shared_ptr<hal::SystemProbe> probe) {
    if (!probe) return probe;
    return std::make_shared<GuardedProbe>(std::move(probe));
}

std::shared_ptr<ProcessorSensors> guarded_sensors(std::shared_ptr<ProcessorSensors> sensors) {
    if (!sensors) return sensors;
    return std::make_shared<GuardedSensors>(std::move(sensors));
}

}  // namespace velarin::ui
