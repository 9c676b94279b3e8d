// LinuxProbe: the stand-in of the Windows counters over /proc and /sys under a root folder.
// Battery and power status go through the same records and rules as the Windows code.
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "linux/sysfs.hpp"
#include "velarin/hal/keyboard_client.hpp"
#include "velarin/hal/platform_probe.hpp"
#include "velarin/hal/system_report_runner.hpp"
#include "windows_records.hpp"

namespace velarin::hal {
namespace {

// 100-ns units per clock tick of /proc/stat.
std::uint64_t hundred_ns_per_tick() {
    const long ticks = ::sysconf(_SC_CLK_TCK);
    return ticks > 0 ? 10'000'000u / static_cast<std::uint64_t>(ticks) : 100'000u;
}

struct StatLine {
    std::string name;  // "cpu" or "cpuN"
    CpuTimes times;
};

// The "cpu" lines of /proc/stat: user nice system idle iowait irq softirq steal …, in ticks.
HalResult<std::vector<StatLine>> parse_proc_stat(const std::string& text) {
    const std::uint64_t unit = hundred_ns_per_tick();
    std::vector<StatLine> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        if (line.rfind("cpu", 0) != 0) continue;
        std::istringstream fields(line);
        StatLine entry;
        fields >> entry.name;
        std::uint64_t v[8] = {};
        int read = 0;
        while (read < 8 && fields >> v[read]) ++read;
        if (read < 4) return std::unexpected(HalError::invalid_data("/proc/stat : ligne " + entry.name + " incomplète"));
        const std::uint64_t idle = v[3] + v[4];
        entry.times.idle = idle * unit;
        entry.times.kernel = (v[2] + v[5] + v[6] + idle) * unit;  // kernel includes idle, as on Windows
        entry.times.user = (v[0] + v[1]) * unit;
        lines.push_back(std::move(entry));
    }
    if (lines.empty() || lines.front().name != "cpu") {
        return std::unexpected(HalError::invalid_data("/proc/stat : ligne cpu absente"));
    }
    return lines;
}

HalResult<std::vector<StatLine>> read_proc_stat(const std::filesystem::path& root) {
    auto text = read_file_text(under_root(root, "/proc/stat"));
    if (!text) return std::unexpected(text.error());
    return parse_proc_stat(*text);
}

struct Supplies {
    bool listed = false;  // the power_supply folder could be read
    std::optional<std::filesystem::path> battery;
    std::optional<std::filesystem::path> mains;
};

Supplies find_supplies(const std::filesystem::path& root) {
    Supplies supplies;
    const auto folder = under_root(root, "/sys/class/power_supply");
    std::error_code error;
    supplies.listed = std::filesystem::is_directory(folder, error);
    for (const auto& entry : sorted_entries(folder)) {
        const auto type = read_line(entry / "type");
        if (!type) continue;
        // Batteries of attached devices (mice, keyboards) report the scope "Device".
        if (*type == "Battery" && read_line(entry / "scope").value_or("System") != "Device") {
            if (!supplies.battery && read_integer(entry / "present").value_or(1) != 0) supplies.battery = entry;
        } else if (*type == "Mains" && !supplies.mains) {
            supplies.mains = entry;
        }
    }
    return supplies;
}

std::uint32_t to_u32(double value) {
    if (!(value > 0)) return 0;
    return value >= 4294967295.0 ? 0xFFFFFFFEu : static_cast<std::uint32_t>(value);
}

// The battery as SYSTEM_BATTERY_STATE would describe it: capacities in mWh, the rate in mW
// (negative while discharging), the time left in seconds (0 when unknown).
BatteryStateRecord battery_record(const std::filesystem::path& battery) {
    BatteryStateRecord record;
    record.battery_present = true;
    const std::string status = read_line(battery / "status").value_or("Unknown");
    record.charging = status == "Charging";
    const double volts_uv = static_cast<double>(read_integer(battery / "voltage_now").value_or(0));
    const auto energy_uwh = [&](const char* energy, const char* charge) -> double {
        if (const auto value = read_integer(battery / energy)) return static_cast<double>(*value);
        if (const auto value = read_integer(battery / charge)) return static_cast<double>(*value) * volts_uv / 1e6;
        return 0.0;
    };
    const double full = energy_uwh("energy_full", "charge_full");
    const double now = energy_uwh("energy_now", "charge_now");
    double power_uw = 0.0;
    if (const auto value = read_integer(battery / "power_now")) {
        power_uw = std::abs(static_cast<double>(*value));
    } else if (const auto current = read_integer(battery / "current_now")) {
        power_uw = std::abs(static_cast<double>(*current)) * volts_uv / 1e6;
    }
    record.max_capacity_mwh = to_u32(full / 1000.0);
    record.remaining_capacity_mwh = to_u32(now / 1000.0);
    const double rate_mw = std::min(power_uw / 1000.0, 2147483647.0);
    record.rate_mw = static_cast<std::int32_t>(std::lround(status == "Discharging" ? -rate_mw : rate_mw));
    if (status == "Discharging" && power_uw > 0.0) record.estimated_time_s = to_u32(now / power_uw * 3600.0);
    return record;
}

}  // namespace

HalResult<MemoryStatus> LinuxProbe::memory_status() {
    auto text = read_file_text(under_root(root_, "/proc/meminfo"));
    if (!text) return std::unexpected(text.error());
    std::optional<std::uint64_t> total, available;
    std::istringstream stream(*text);
    std::string key;
    std::uint64_t kib = 0;
    std::string rest;
    while (stream >> key >> kib) {
        std::getline(stream, rest);
        if (key == "MemTotal:") total = kib * 1024;
        if (key == "MemAvailable:") available = kib * 1024;
    }
    if (!total || !available) {
        return std::unexpected(HalError::invalid_data("/proc/meminfo : MemTotal ou MemAvailable absent"));
    }
    return MemoryStatus{*total, *available};
}

HalResult<CpuTimes> LinuxProbe::cpu_times() {
    auto lines = read_proc_stat(root_);
    if (!lines) return std::unexpected(lines.error());
    return lines->front().times;
}

HalResult<std::vector<CoreCounters>> LinuxProbe::per_core_counters() {
    auto lines = read_proc_stat(root_);
    if (!lines) return std::unexpected(lines.error());
    std::vector<CoreCounters> cores;
    const auto cpu_folder = under_root(root_, "/sys/devices/system/cpu");
    for (std::size_t i = 1; i < lines->size() && cores.size() < kMaxCores; ++i) {
        const auto& line = (*lines)[i];
        CoreCounters core;
        core.idle = line.times.idle;
        core.kernel = line.times.kernel;
        core.user = line.times.user;
        const auto khz = read_integer(cpu_folder / line.name / "cpufreq" / "scaling_cur_freq");
        if (khz && *khz >= 1000 && *khz / 1000 <= 0xFFFFFFFF) core.mhz = static_cast<std::uint32_t>(*khz / 1000);
        cores.push_back(core);
    }
    if (cores.empty()) return std::unexpected(HalError::unavailable("aucun cœur logique rapporté"));
    return cores;
}

HalResult<double> LinuxProbe::gpu_utilisation() {
    std::optional<double> busiest;
    for (const auto& card : sorted_entries(under_root(root_, "/sys/class/drm"))) {
        const auto name = card.filename().string();
        if (name.rfind("card", 0) != 0 || name.find('-') != std::string::npos) continue;  // connectors
        if (const auto busy = read_integer(card / "device" / "gpu_busy_percent")) {
            busiest = std::max(busiest.value_or(0.0), static_cast<double>(*busy));
        }
    }
    if (!busiest) return std::unexpected(HalError::unavailable("aucun moteur GPU actif"));
    return std::clamp(*busiest, 0.0, 100.0);
}

HalResult<BatteryPower> LinuxProbe::battery_state() {
    const auto supplies = find_supplies(root_);
    if (!supplies.battery) return battery_power(BatteryStateRecord{});  // "aucune batterie : …"
    return battery_power(battery_record(*supplies.battery));
}

HalResult<PowerStatus> LinuxProbe::power_status() {
    const auto supplies = find_supplies(root_);
    PowerStatusRecord record;  // everything unknown
    if (!supplies.listed) return decode_power_status(record);
    if (supplies.mains) {
        if (const auto online = read_integer(*supplies.mains / "online")) record.ac_line_status = *online != 0 ? 1 : 0;
    }
    if (supplies.battery) {
        const bool charging = read_line(*supplies.battery / "status").value_or("") == "Charging";
        record.battery_flag = charging ? 8 : 0;
        if (const auto capacity = read_integer(*supplies.battery / "capacity"); capacity && *capacity >= 0) {
            record.battery_life_percent = static_cast<std::uint8_t>(std::min<std::int64_t>(*capacity, 100));
        }
    } else {
        record.battery_flag = 128;  // no system battery
    }
    return decode_power_status(record);
}

HalResult<SystemReport> LinuxProbe::run_system_report() {
    SystemReportOptions options;
    options.root = root_;
    return velarin::hal::run_system_report(options);
}

HalResult<KeyboardState> LinuxProbe::keyboard_read() {
    KeyboardClientOptions options;
    options.sysfs_root = root_;
    return KeyboardClient(std::move(options)).read();
}

HalResult<KeyboardState> LinuxProbe::keyboard_write(std::uint8_t level) {
    KeyboardClientOptions options;
    options.sysfs_root = root_;
    return KeyboardClient(std::move(options)).write(level);
}

}  // namespace velarin::hal
