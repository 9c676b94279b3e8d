// The Linux stand-in of the processor readings: hwmon temperature and powercap package energy.
#include "velarin/hal/cpu_sensors.hpp"
#include "energy_counter.hpp"
#include "pawnio_sensors.hpp"

#include <charconv>
#include <utility>

#include "linux/sysfs.hpp"
#include "velarin/hal/text.hpp"

namespace velarin::hal {
namespace {

class FreeLock final : public PciBusLock {
public:
    HalResult<void> lock() override { return {}; }
    void unlock() override {}
};

// The package sensor of a hwmon folder: its input file, or empty when it has none.
std::filesystem::path package_input(const std::filesystem::path& hwmon, const std::string& driver) {
    const char* preferred[] = {"Package id 0", "Tdie", "Tctl"};
    for (const char* label : preferred) {
        for (int i = 1; i <= 16; ++i) {
            const auto base = hwmon / ("temp" + std::to_string(i));
            if (read_line(base.string() + "_label") == std::optional<std::string>(label)) {
                return base.string() + "_input";
            }
        }
    }
    // Without labels both drivers put the package (or Tctl) first.
    if (driver == "coretemp" || driver == "k10temp") return hwmon / "temp1_input";
    return {};
}

}  // namespace

PciBusLock& access_pci_lock() {
    static FreeLock lock;
    return lock;
}

struct SysfsSensors::Kept {
    KeptFile temperature;  // the package sensor's input, once found
    std::string driver;    // its hwmon driver
    KeptFile energy;
    std::uint64_t range = 0;  // max_energy_range_uj, read when the counter is opened
};

SysfsSensors::SysfsSensors(std::filesystem::path root, MeasureClock& clock)
    : root_(std::move(root)), clock_(&clock), kept_(std::make_unique<Kept>()) {
    kept_->energy = KeptFile(under_root(root_, "/sys/class/powercap/intel-rapl:0/energy_uj"));
}
SysfsSensors::~SysfsSensors() = default;
SysfsSensors::SysfsSensors(SysfsSensors&&) noexcept = default;
SysfsSensors& SysfsSensors::operator=(SysfsSensors&&) noexcept = default;

HalResult<double> SysfsSensors::read_cpu_temperature() {
    Kept& kept = *kept_;
    const auto check = [&](std::int64_t millidegrees) -> HalResult<double> {
        const double degrees = static_cast<double>(millidegrees) / 1000.0;
        if (degrees >= 1.0 && degrees <= 150.0) return degrees;
        return std::unexpected(HalError::invalid_data("sonde " + kept.driver +
                                                      " hors plage plausible : " + fixed_decimals(degrees, 1) + " °C"));
    };
    if (!kept.temperature.path().empty()) {
        if (const auto millidegrees = kept.temperature.integer()) return check(*millidegrees);
        kept.temperature = KeptFile();  // gone or unreadable: look for the sensor again
    }
    for (const auto& hwmon : sorted_entries(under_root(root_, "/sys/class/hwmon"))) {
        const auto driver = read_line(hwmon / "name").value_or("");
        if (driver != "coretemp" && driver != "k10temp") continue;
        KeptFile input(package_input(hwmon, driver));
        const auto millidegrees = input.integer();
        if (!millidegrees) continue;
        kept.temperature = std::move(input);
        kept.driver = driver;
        return check(*millidegrees);
    }
    return std::unexpected(HalError::unavailable("aucune sonde de température processeur (coretemp, k10temp)"));
}

// The counter's read timed alone: the first one opens the file and reads its range before.
HalResult<EnergyReading> SysfsSensors::read_energy_counter() {
    Kept& kept = *kept_;
    if (!kept.energy.is_open()) {
        if (auto opened = kept.energy.read(); !opened) return std::unexpected(opened.error());
        const auto range = read_integer(kept.energy.path().parent_path() / "max_energy_range_uj").value_or(0);
        kept.range = range > 0 ? static_cast<std::uint64_t>(range) : 0;
    }
    TimedCount timed;
    timed.began = clock_->now();
    auto text = kept.energy.read();
    timed.ended = clock_->now();
    if (!text) return std::unexpected(text.error());
    const std::string_view line = first_line_of(*text);
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), timed.count);
    if (line.empty() || error != std::errc() || end != line.data() + line.size()) {
        return std::unexpected(HalError::invalid_data("compteur d'énergie illisible : " + kept.energy.path().string()));
    }
    return place_count(timed);
}

HalResult<EnergyReading> SysfsSensors::begin_power_measurement() { return read_energy_counter(); }

HalResult<double> SysfsSensors::finish_power_measurement(const EnergyReading& first) {
    const auto second = read_energy_counter();
    if (!second) return std::unexpected(second.error());
    return power_from_microjoules(first.count, second->count, kept_->range, seconds_between(first, *second));
}

HalResult<double> SysfsSensors::read_package_power() { return measure_package_power(*this, *clock_); }

struct PlatformCpuSensors::State {
    SysfsSensors sensors;
};

PlatformCpuSensors::PlatformCpuSensors() : state_(std::make_unique<State>()) {}
PlatformCpuSensors::~PlatformCpuSensors() = default;
HalResult<double> PlatformCpuSensors::read_cpu_temperature() { return state_->sensors.read_cpu_temperature(); }
HalResult<EnergyReading> PlatformCpuSensors::begin_power_measurement() {
    return state_->sensors.begin_power_measurement();
}
HalResult<double> PlatformCpuSensors::finish_power_measurement(const EnergyReading& first) {
    return state_->sensors.finish_power_measurement(first);
}
HalResult<double> PlatformCpuSensors::read_package_power() { return state_->sensors.read_package_power(); }

HalResult<double> read_cpu_temperature() { return SysfsSensors().read_cpu_temperature(); }

HalResult<double> read_package_power() { return SysfsSensors().read_package_power(); }

}  // namespace velarin::hal
