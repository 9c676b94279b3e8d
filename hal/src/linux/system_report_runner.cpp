// The Linux stand-in of the system report: the same record, built from the files of /proc and
// /sys and from the SMBIOS table under a root folder. A source that cannot be read leaves its
// section out, as a failing query does in the script; each source is read apart from the others,
// with its own limit (report_sources.hpp), so that one that hangs holds only its own sections.
#include "velarin/hal/system_report_runner.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

#include "linux/report_events.hpp"
#include "linux/report_load.hpp"
#include "linux/report_sources.hpp"
#include "linux/sysfs.hpp"
#include "velarin/hal/firmware_source.hpp"
#include "velarin/hal/power_plan.hpp"
#include "velarin/hal/smbios.hpp"
#include "velarin/hal/sysfs_root.hpp"
#include "velarin/hal/text.hpp"

namespace velarin::hal {
namespace {

namespace fs = std::filesystem;

// Rounded to one decimal, an exact half going to the even digit (as the script rounds).
double round_one_decimal(double value) { return std::nearbyint(value * 10.0) / 10.0; }

std::optional<std::uint32_t> positive_u32(std::optional<std::int64_t> value) {
    if (!value || *value <= 0 || *value > 0xFFFFFFFFll) return std::nullopt;
    return static_cast<std::uint32_t>(*value);
}

// ---- Processor: proc/cpuinfo and the cpufreq folders ----

struct CpuinfoEntry {
    std::map<std::string, std::string> fields;
};

std::vector<CpuinfoEntry> read_cpuinfo(const fs::path& root) {
    std::vector<CpuinfoEntry> entries;
    const auto text = read_file_text(under_root(root, "/proc/cpuinfo"));
    if (!text) return entries;
    std::istringstream lines(*text);
    std::string line;
    for (bool fresh = true; std::getline(lines, line);) {
        const auto colon = line.find(':');
        if (trim_unicode(line).empty() || colon == std::string::npos) {
            fresh = true;
            continue;
        }
        const std::string key(trim_unicode(std::string_view(line).substr(0, colon)));
        if (fresh && key == "processor") {
            entries.emplace_back();
            fresh = false;
        }
        if (entries.empty()) continue;
        entries.back().fields[key] = std::string(trim_unicode(std::string_view(line).substr(colon + 1)));
    }
    return entries;
}

std::string field(const CpuinfoEntry& entry, const std::string& key) {
    const auto it = entry.fields.find(key);
    return it == entry.fields.end() ? std::string() : it->second;
}

fs::path cpufreq(const fs::path& root, const std::string& cpu) {
    return under_root(root, "/sys/devices/system/cpu") / ("cpu" + cpu) / "cpufreq";
}

// The rated speed: the base frequency when the driver gives it, else the highest one.
std::optional<std::int64_t> rated_khz(const fs::path& root, const std::string& cpu) {
    if (auto base = read_integer(cpufreq(root, cpu) / "base_frequency")) return base;
    return read_integer(cpufreq(root, cpu) / "cpuinfo_max_freq");
}

// The processor: its name, cores, threads and rated speed.
void add_processor(const fs::path& root, SystemReport& report) {
    const auto entries = read_cpuinfo(root);
    if (entries.empty()) return;
    std::set<std::string> packages;
    std::set<std::pair<std::string, std::string>> cores;
    for (const auto& entry : entries) {
        packages.insert(field(entry, "physical id"));
        cores.insert({field(entry, "physical id"), field(entry, "core id")});
    }
    CpuInfo cpu;
    cpu.name = field(entries.front(), "model name");
    cpu.threads = static_cast<std::uint32_t>(entries.size());
    cpu.cores = static_cast<std::uint32_t>(cores.size());
    if (field(entries.front(), "core id").empty()) {
        // No topology given: "cpu cores" per package, else one core per thread.
        const auto per_package = std::atoi(field(entries.front(), "cpu cores").c_str());
        cpu.cores = per_package > 0 ? static_cast<std::uint32_t>(per_package * packages.size()) : cpu.threads;
    }
    const std::string first = field(entries.front(), "processor");
    if (const auto khz = rated_khz(root, first)) cpu.max_mhz = positive_u32(*khz / 1000).value_or(0);
    report.cpu = std::move(cpu);
}

// Each logical processor: its clock, and its load over the time since the previous run (else over
// this read).
void add_logical_processors(const fs::path& root, SystemReport& report) {
    const ProcessorTimes times_at_start = read_processor_times(root);
    const auto entries = read_cpuinfo(root);
    if (entries.empty()) return;
    std::vector<LogicalProcessorInfo> logical;
    for (const auto& entry : entries) {
        const std::string index = field(entry, "processor");
        LogicalProcessorInfo info;
        info.name = "0," + index;
        const auto current = read_integer(cpufreq(root, index) / "scaling_cur_freq");
        if (current) info.frequency_mhz = positive_u32(*current / 1000);
        const auto base = read_integer(cpufreq(root, index) / "base_frequency");
        if (current && base && *base > 0) info.performance_percent = 100.0 * static_cast<double>(*current) / *base;
        logical.push_back(std::move(info));
    }
    report.logical_processors = std::move(logical);
    add_processor_load(root, times_at_start, report);
}

// ---- Thermal zones: sys/class/thermal/thermal_zone*/{type,temp} in millidegrees ----

void add_thermal_zones(const fs::path& root, SystemReport& report) {
    const fs::path folder = under_root(root, "/sys/class/thermal");
    std::error_code error;
    if (!fs::is_directory(folder, error)) return;
    std::vector<ThermalZone> zones;
    for (const auto& path : sorted_entries(folder)) {
        if (path.filename().string().rfind("thermal_zone", 0) != 0) continue;
        const auto type = read_line(path / "type");
        const auto milli = read_integer(path / "temp");
        if (!type || !milli) continue;
        zones.push_back({*type, round_one_decimal(static_cast<double>(*milli) / 1000.0)});
    }
    if (!zones.empty()) {
        // The zones named after the processor, else all of them.
        static constexpr std::string_view kWords[] = {"cpu", "processor", "package", "core", "tctl", "tdie", "proc"};
        std::vector<ProcessorTemperature> processor;
        for (const auto& zone : zones) {
            const std::string name = to_lower_ascii(zone.name);
            if (std::any_of(std::begin(kWords), std::end(kWords),
                            [&](std::string_view w) { return name.find(w) != std::string::npos; }))
                processor.push_back({zone.name, zone.celsius});
        }
        if (processor.empty()) {
            for (const auto& zone : zones) processor.push_back({zone.name, zone.celsius});
        }
        report.processor_temperatures = std::move(processor);
    }
    report.thermal_zones = std::move(zones);
}

// ---- Battery: sys/class/power_supply ----

// Energy in mWh from the energy_* file (µWh), else from charge_* (µAh) and the design voltage (µV).
std::optional<std::uint64_t> energy_mwh(const fs::path& battery, const std::string& which) {
    if (const auto uwh = read_integer(battery / ("energy_" + which)); uwh && *uwh >= 0)
        return static_cast<std::uint64_t>(*uwh / 1000);
    const auto uah = read_integer(battery / ("charge_" + which));
    const auto uv = read_integer(battery / "voltage_min_design");
    if (uah && uv && *uah >= 0 && *uv > 0)
        return static_cast<std::uint64_t>(static_cast<double>(*uah) * static_cast<double>(*uv) / 1e9);
    return std::nullopt;
}

// The first battery present, and whether mains power is on.
struct Supplies {
    std::optional<fs::path> battery;
    std::optional<bool> mains_online;
};

Supplies find_supplies(const fs::path& root, bool with_mains) {
    Supplies found;
    for (const auto& path : sorted_entries(under_root(root, "/sys/class/power_supply"))) {
        const auto type = read_line(path / "type");
        if (type == "Battery" && !found.battery && read_integer(path / "present").value_or(1) != 0)
            found.battery = path;
        if (with_mains && type == "Mains" && !found.mains_online) {
            if (const auto online = read_integer(path / "online")) found.mains_online = *online != 0;
        }
    }
    return found;
}

void add_battery_health(const fs::path& root, SystemReport& report) {
    const auto battery = find_supplies(root, false).battery;
    if (!battery) return;
    const auto design = energy_mwh(*battery, "full_design");
    const auto full = energy_mwh(*battery, "full");
    if (!design || !full) return;
    BatteryHealth health{design, full, std::nullopt};
    if (const auto cycles = read_integer(*battery / "cycle_count"); cycles && *cycles >= 0 && *cycles <= 0xFFFFFFFFll)
        health.cycles = static_cast<std::uint32_t>(*cycles);
    report.battery = health;
}

void add_battery_status(const fs::path& root, SystemReport& report) {
    const Supplies supplies = find_supplies(root, true);
    if (!supplies.battery) return;
    const fs::path& battery = *supplies.battery;
    BatteryStatusInfo status;
    const std::string state = read_line(battery / "status").value_or("");
    status.power_online = supplies.mains_online.value_or(state != "Discharging");
    status.charging = state == "Charging";
    status.discharging = state == "Discharging";
    std::optional<std::int64_t> microwatts = read_integer(battery / "power_now");
    if (!microwatts) {
        const auto ua = read_integer(battery / "current_now");
        const auto uv = read_integer(battery / "voltage_now");
        if (ua && uv) microwatts = static_cast<std::int64_t>(std::abs(static_cast<double>(*ua) * *uv / 1e6));
    }
    const auto milliwatts = microwatts ? positive_u32(std::abs(*microwatts) / 1000) : std::nullopt;
    if (*status.discharging) status.discharge_rate_mw = milliwatts;
    if (*status.charging) status.charge_rate_mw = milliwatts;
    report.battery_status = status;
}

// ---- Devices: every device of sys/bus; Linux keeps no configuration-manager error codes ----

void add_devices(const fs::path& root, SystemReport& report) {
    const fs::path bus = under_root(root, "/sys/bus");
    std::error_code error;
    if (!fs::is_directory(bus, error)) return;
    std::uint64_t total = 0;
    for (const auto& kind : sorted_entries(bus)) total += sorted_entries(kind / "devices").size();
    report.devices = PnpDevices{static_cast<std::uint32_t>(std::min<std::uint64_t>(total, 0xFFFFFFFFu)), {}};
}

// ---- Memory modules (SMBIOS type 17) and baseboard (type 2) ----

std::optional<std::uint64_t> module_bytes(const SmbiosStructure& s) {
    const auto size = s.word_at(0x0C);
    if (!size || *size == 0) return std::nullopt;  // empty slot
    if (*size == 0xFFFF) return 0;                 // size unknown
    if (*size == 0x7FFF) return static_cast<std::uint64_t>(s.dword_at(0x1C).value_or(0) & 0x7FFFFFFF) << 20;
    if (*size & 0x8000) return static_cast<std::uint64_t>(*size & 0x7FFF) << 10;
    return static_cast<std::uint64_t>(*size) << 20;
}

// A speed word, with 0xFFFF sending to the extended double word.
std::optional<std::uint32_t> module_speed(const SmbiosStructure& s, std::size_t word, std::size_t extended) {
    const auto speed = s.word_at(word);
    if (!speed) return std::nullopt;
    if (*speed == 0xFFFF) return positive_u32(s.dword_at(extended).value_or(0));
    return positive_u32(*speed);
}

void add_smbios(const fs::path& root, SystemReport& report) {
    const auto table = LinuxFirmwareSource(root).read_firmware_table();
    if (!table) return;
    if (const auto modules = smbios_structures(*table, 17)) {
        std::vector<MemoryModule> memory;
        for (const auto& s : *modules) {
            const auto bytes = module_bytes(s);
            if (!bytes) continue;
            MemoryModule module;
            module.manufacturer = s.string_at(0x17).value_or("");
            module.part_number = s.string_at(0x1A).value_or("");
            module.capacity_bytes = *bytes;
            module.speed_mhz = module_speed(s, 0x15, 0x54);
            module.configured_mhz = module_speed(s, 0x20, 0x58);
            switch (s.byte_at(0x12).value_or(0)) {
                case 24:
                    module.memory_type = "DDR3";
                    break;
                case 26:
                    module.memory_type = "DDR4";
                    break;
                case 34:
                    module.memory_type = "DDR5";
                    break;
                default:
                    break;
            }
            memory.push_back(std::move(module));
        }
        report.memory = std::move(memory);
    }
    if (const auto boards = smbios_structures(*table, 2)) {
        Baseboard board;
        if (!boards->empty()) {
            board.manufacturer = boards->front().string_at(0x04).value_or("");
            board.product = boards->front().string_at(0x05).value_or("");
        }
        report.baseboard = std::move(board);
    }
}

// ---- Graphics adapters: sys/class/drm/card<N> ----

std::string vendor_name(const std::string& id) {
    static const std::map<std::string, std::string> kVendors = {
        {"0x8086", "Intel"}, {"0x1002", "AMD"}, {"0x10de", "NVIDIA"}, {"0x1af4", "Virtio"}, {"0x15ad", "VMware"}};
    const auto it = kVendors.find(to_lower_ascii(id));
    return it == kVendors.end() ? id : it->second;
}

// "Intel i915 (8086:1916)": the vendor, the driver and the PCI identifier of the card's device.
std::string adapter_name(const fs::path& device) {
    std::string driver, pci_id;
    if (const auto uevent = read_file_text(device / "uevent")) {
        std::istringstream lines(*uevent);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("DRIVER=", 0) == 0) driver = line.substr(7);
            if (line.rfind("PCI_ID=", 0) == 0) pci_id = line.substr(7);
        }
    }
    std::string name = vendor_name(read_line(device / "vendor").value_or(""));
    if (!driver.empty()) name += (name.empty() ? "" : " ") + driver;
    if (!pci_id.empty()) name += (name.empty() ? "(" : " (") + pci_id + ")";
    return std::string(trim_unicode(name));
}

void add_gpus(const fs::path& root, SystemReport& report) {
    std::vector<GpuInfo> gpus;
    for (const auto& card : sorted_entries(under_root(root, "/sys/class/drm"))) {
        const std::string name = card.filename().string();
        if (name.size() <= 4 || name.rfind("card", 0) != 0 ||
            !std::all_of(name.begin() + 4, name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        GpuInfo gpu;
        gpu.name = adapter_name(card / "device");
        if (gpu.name.empty()) continue;
        if (const auto vram = read_integer(card / "device/mem_info_vram_total"); vram && *vram > 0)
            gpu.vram_bytes = static_cast<std::uint64_t>(*vram);
        gpus.push_back(std::move(gpu));
    }
    report.gpus = std::move(gpus);  // always written, possibly empty
}

// ---- Disks: sys/block/<name> with a device behind it ----

void add_disks(const fs::path& root, SystemReport& report) {
    const fs::path folder = under_root(root, "/sys/block");
    std::error_code error;
    if (!fs::is_directory(folder, error)) return;
    static constexpr std::string_view kVirtual[] = {"loop", "ram", "zram", "dm-", "md", "sr", "fd", "nbd"};
    std::vector<Disk> disks;
    for (const auto& block : sorted_entries(folder)) {
        const std::string name = block.filename().string();
        if (std::any_of(std::begin(kVirtual), std::end(kVirtual),
                        [&](std::string_view p) { return name.rfind(p, 0) == 0; }))
            continue;
        if (!fs::exists(block / "device", error)) continue;
        Disk disk;
        disk.model = read_line(block / "device/model").value_or(name);
        disk.size_bytes =
            static_cast<std::uint64_t>(std::max<std::int64_t>(read_integer(block / "size").value_or(0), 0)) * 512;
        if (const auto rotational = read_integer(block / "queue/rotational"))
            disk.media = *rotational != 0 ? "HDD" : "SSD";
        disk.wear_reason = "usure non publiée par ce disque";
        std::optional<std::int64_t> milli;
        for (const auto& hwmon : sorted_entries(block / "device/hwmon")) {
            if ((milli = read_integer(hwmon / "temp1_input"))) break;
        }
        if (milli && *milli >= 500)
            disk.temperature_celsius = static_cast<std::int32_t>(std::lround(static_cast<double>(*milli) / 1000.0));
        else
            disk.temperature_reason = "température non publiée par ce disque";
        disks.push_back(std::move(disk));
    }
    report.disks = std::move(disks);
}

// ---- Power plan: the platform profile, through the power-plan stand-in ----

// The plan's name as Windows names its standard plans; another plan by its GUID.
void add_power_plan(const fs::path& root, SystemReport& report) {
    const auto guid = PlatformProfilePlans(root).active_power_plan();
    if (!guid) return;
    if (equals_ignore_ascii_case(*guid, kPowerSaverPlan))
        report.power_plan = "Power saver";
    else if (equals_ignore_ascii_case(*guid, kBalancedPlan))
        report.power_plan = "Balanced";
    else if (equals_ignore_ascii_case(*guid, kHighPerformancePlan))
        report.power_plan = "High performance";
    else
        report.power_plan = *guid;
}

}  // namespace

HalResult<SystemReport> run_system_report(const SystemReportOptions& options) {
    const fs::path root = options.root.empty() ? default_sysfs_root() : options.root;
    namespace key = report_section;
    const ReportSource sources[] = {
        {"processor", {key::cpu}, [root](SystemReport& r) { add_processor(root, r); }},
        {"logical processors", {key::logical_processors}, [root](SystemReport& r) { add_logical_processors(root, r); }},
        {"power plan", {key::power_plan}, [root](SystemReport& r) { add_power_plan(root, r); }},
        {"thermal zones",
         {key::thermal_zones, key::processor_temperatures},
         [root](SystemReport& r) { add_thermal_zones(root, r); }},
        {"battery", {key::battery}, [root](SystemReport& r) { add_battery_health(root, r); }},
        {"battery status", {key::battery_status}, [root](SystemReport& r) { add_battery_status(root, r); }},
        {"devices", {key::devices}, [root](SystemReport& r) { add_devices(root, r); }},
        {"journal",
         {key::events},
         [root, limit = options.time_limit](SystemReport& r) { r.events = read_system_events(root, limit); }},
        {"firmware table", {key::memory, key::baseboard}, [root](SystemReport& r) { add_smbios(root, r); }},
        {"graphics", {key::gpus}, [root](SystemReport& r) { add_gpus(root, r); }},
        {"disks", {key::disks}, [root](SystemReport& r) { add_disks(root, r); }},
    };
    return read_report_sources(root, sources, options.source_limit);
}

}  // namespace velarin::hal
