// The Linux stand-in of the processor readings: hwmon temperature and powercap package energy.
#include "velarin/hal/cpu_sensors.hpp"
#include "pawnio_sensors.hpp"

#include <cstdio>

#include "linux/sysfs.hpp"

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

HalResult<double> SysfsSensors::read_cpu_temperature() {
    for (const auto& hwmon : sorted_entries(under_root(root_, "/sys/class/hwmon"))) {
        const auto driver = read_line(hwmon / "name").value_or("");
        if (driver != "coretemp" && driver != "k10temp") continue;
        const auto input = package_input(hwmon, driver);
        const auto millidegrees = read_integer(input);
        if (!millidegrees) continue;
        const double degrees = static_cast<double>(*millidegrees) / 1000.0;
        if (degrees >= 1.0 && degrees <= 150.0) return degrees;
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", degrees);
        return std::unexpected(HalError::invalid_data("sonde " + driver + " hors plage plausible : " + text + " °C"));
    }
    return std::unexpected(HalError::unavailable("aucune sonde de température processeur (coretemp, k10temp)"));
}

HalResult<double> SysfsSensors::read_package_power() {
    const auto zone = under_root(root_, "/sys/class/powercap/intel-rapl:0");
    const auto read_counter = [&]() -> HalResult<std::uint64_t> {
        auto text = read_file_text(zone / "energy_uj");
        if (!text) return std::unexpected(text.error());
        try {
            return std::stoull(*text);
        } catch (...) {
            return std::unexpected(HalError::invalid_data("compteur d'énergie illisible : " + (zone / "energy_uj").string()));
        }
    };
    auto first = read_counter();
    if (!first) return std::unexpected(first.error());
    const auto start = clock_.now();
    clock_.sleep_for(kPowerInterval);
    const double seconds = std::chrono::duration<double>(clock_.now() - start).count();
    auto second = read_counter();
    if (!second) return std::unexpected(second.error());
    const auto range = read_integer(zone / "max_energy_range_uj").value_or(0);
    return power_from_microjoules(*first, *second, range > 0 ? static_cast<std::uint64_t>(range) : 0, seconds);
}

HalResult<double> read_cpu_temperature() { return SysfsSensors().read_cpu_temperature(); }
HalResult<double> read_package_power() { return SysfsSensors().read_package_power(); }

}  // namespace velarin::hal
