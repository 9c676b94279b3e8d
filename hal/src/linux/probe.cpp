// LinuxProbe: the stand-in of the Windows counters over /proc and /sys under a root folder.
// Battery and power status go through the same records and rules as the Windows code.
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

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

std::string_view next_field(std::string_view& rest) {
    const auto begin = rest.find_first_not_of(" \t");
    if (begin == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(begin);
    const auto end = std::min(rest.find_first_of(" \t"), rest.size());
    const std::string_view field = rest.substr(0, end);
    rest.remove_prefix(end);
    return field;
}

// The "cpu" lines of /proc/stat: user nice system idle iowait irq softirq steal …, in ticks.
HalResult<void> parse_proc_stat(std::string_view text, std::vector<StatLine>& lines) {
    static const std::uint64_t unit = hundred_ns_per_tick();
    lines.clear();
    while (!text.empty()) {
        // The processor lines come together, first: what follows them (the long interrupt
        // line among others) is not looked at.
        if (!text.starts_with("cpu") && !lines.empty()) break;
        const auto newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        if (!line.starts_with("cpu")) continue;
        StatLine entry;
        entry.name = next_field(line);
        std::uint64_t v[8] = {};
        int read = 0;
        while (read < 8) {
            const std::string_view field = next_field(line);
            const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), v[read]);
            if (field.empty() || error != std::errc() || end != field.data() + field.size()) break;
            ++read;
        }
        if (read < 4)
            return std::unexpected(HalError::invalid_data("/proc/stat : ligne " + entry.name + " incomplète"));
        const std::uint64_t idle = v[3] + v[4];
        entry.times.idle = idle * unit;
        entry.times.kernel = (v[2] + v[5] + v[6] + idle) * unit;  // kernel includes idle, as on Windows
        entry.times.user = (v[0] + v[1]) * unit;
        lines.push_back(std::move(entry));
    }
    if (lines.empty() || lines.front().name != "cpu") {
        lines.clear();
        return std::unexpected(HalError::invalid_data("/proc/stat : ligne cpu absente"));
    }
    return {};
}

// The attribute files of one power_supply folder, each kept open from its first read; a file
// the folder does not have is remembered as absent (until the folder is listed again).
class KeptFolder {
public:
    explicit KeptFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

    std::optional<std::string_view> line(const std::string& name) {
        auto content = read(name);
        if (!content || content->empty()) return std::nullopt;
        return first_line_of(*content);
    }
    std::optional<std::int64_t> integer(const std::string& name) {
        const auto content = read(name);
        if (!content) return std::nullopt;
        return integer_of(*content);
    }
    // A file that was read before could not be read again: the device has probably gone.
    bool failed() const { return failed_; }

private:
    struct Entry {
        KeptFile file;
        bool read_once = false;
        bool absent = false;
    };

    std::optional<std::string_view> read(const std::string& name) {
        auto found = files_.find(name);
        if (found == files_.end()) found = files_.emplace(name, Entry{KeptFile(folder_ / name)}).first;
        Entry& entry = found->second;
        if (entry.absent) return std::nullopt;
        auto content = entry.file.read();
        if (content) {
            entry.read_once = true;
            return *content;
        }
        if (entry.read_once)
            failed_ = true;
        else if (entry.file.absent())
            entry.absent = true;
        return std::nullopt;
    }

    std::filesystem::path folder_;
    std::map<std::string, Entry, std::less<>> files_;
    bool failed_ = false;
};

struct Supplies {
    bool listed = false;  // the power_supply folder could be read
    std::optional<KeptFolder> battery;
    std::optional<KeptFolder> mains;

    // Listed again when nothing was found, or when a kept file failed.
    bool stale() const { return !listed || !battery || battery->failed() || (mains && mains->failed()); }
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
            if (!supplies.battery && read_integer(entry / "present").value_or(1) != 0) supplies.battery.emplace(entry);
        } else if (*type == "Mains" && !supplies.mains) {
            supplies.mains.emplace(entry);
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
BatteryStateRecord battery_record(KeptFolder& battery) {
    BatteryStateRecord record;
    record.battery_present = true;
    const std::string status(battery.line("status").value_or("Unknown"));
    record.charging = status == "Charging";
    const double volts_uv = static_cast<double>(battery.integer("voltage_now").value_or(0));
    const auto energy_uwh = [&](const std::string& energy, const std::string& charge) -> double {
        if (const auto value = battery.integer(energy)) return static_cast<double>(*value);
        if (const auto value = battery.integer(charge)) return static_cast<double>(*value) * volts_uv / 1e6;
        return 0.0;
    };
    const double full = energy_uwh("energy_full", "charge_full");
    const double now = energy_uwh("energy_now", "charge_now");
    double power_uw = 0.0;
    if (const auto value = battery.integer("power_now")) {
        power_uw = std::abs(static_cast<double>(*value));
    } else if (const auto current = battery.integer("current_now")) {
        power_uw = std::abs(static_cast<double>(*current)) * volts_uv / 1e6;
    }
    record.max_capacity_mwh = to_u32(full / 1000.0);
    record.remaining_capacity_mwh = to_u32(now / 1000.0);
    const double rate_mw = std::min(power_uw / 1000.0, 2147483647.0);
    record.rate_mw = static_cast<std::int32_t>(std::lround(status == "Discharging" ? -rate_mw : rate_mw));
    if (status == "Discharging" && power_uw > 0.0) record.estimated_time_s = to_u32(now / power_uw * 3600.0);
    return record;
}

// A logical processor's current clock, kept open, and its last reading; a processor without one
// is not tried again until the set of processors changes.
struct CoreFrequency {
    std::string name;
    KeptFile file;
    bool absent = false;
    bool read = false;  // read at least once
    std::optional<std::uint32_t> mhz;
};

// The clock files read by one call of per_core_counters: every processor's on a machine of up to
// this many, else this many in turn (the others keep their last reading), so that a machine of
// hundreds of processors is not asked hundreds of clocks a second (each may interrupt the
// processor it asks); every clock is still read within count / kClockReadsPerCall calls.
constexpr std::size_t kClockReadsPerCall = 32;

// What a LinuxProbe keeps between readings: one lock for each source, so that a read that hangs
// (a driver that never answers) holds up that source's readers alone.
struct ProcessorFiles {  // cpu_times and per_core_counters
    std::mutex mutex;
    KeptFile stat;
    std::vector<StatLine> lines;
    // The lines were read by cpu_times() and not yet used by per_core_counters().
    std::optional<std::chrono::steady_clock::time_point> lines_for_cores;
    std::vector<CoreFrequency> frequencies;
    std::size_t next_clock = 0;  // where the next call's turn of clock reads starts

    HalResult<void> read_stat() {
        lines_for_cores.reset();
        auto text = stat.read();
        if (!text) {
            lines.clear();
            return std::unexpected(text.error());
        }
        return parse_proc_stat(*text, lines);
    }
};

struct MemoryFile {
    std::mutex mutex;
    KeptFile meminfo;
};

struct GraphicsFiles {
    std::mutex mutex;
    std::optional<std::vector<KeptFile>> busy;  // each card's busy counter
};

// The power_supply folders as one reading (battery_state, power_status) keeps them: each has its
// own, so that the battery's power counter hanging leaves the line status readable.
struct SupplyFiles {
    std::mutex mutex;
    std::optional<Supplies> supplies;

    Supplies& current(const std::filesystem::path& root) {
        if (!supplies || supplies->stale()) supplies = find_supplies(root);
        return *supplies;
    }
    // The same, looked for again at once when the battery reports itself absent.
    Supplies& with_battery_present(const std::filesystem::path& root) {
        Supplies& found = current(root);
        if (!found.battery || found.battery->integer("present").value_or(1) != 0) return found;
        found.battery.reset();
        return current(root);
    }
};

// A per_core_counters() this long after a cpu_times() still uses its reading of /proc/stat.
constexpr std::chrono::milliseconds kSameStep{250};

}  // namespace

struct LinuxProbe::Kept {
    ProcessorFiles processor;
    MemoryFile memory;
    GraphicsFiles graphics;
    SupplyFiles battery;
    SupplyFiles status;
};

LinuxProbe::LinuxProbe(std::filesystem::path root) : root_(std::move(root)), kept_(std::make_unique<Kept>()) {
    kept_->processor.stat = KeptFile(under_root(root_, "/proc/stat"), KeptFile::Removal::Unchecked);
    kept_->memory.meminfo = KeptFile(under_root(root_, "/proc/meminfo"), KeptFile::Removal::Unchecked);
}
LinuxProbe::~LinuxProbe() = default;
LinuxProbe::LinuxProbe(LinuxProbe&&) noexcept = default;
LinuxProbe& LinuxProbe::operator=(LinuxProbe&&) noexcept = default;

HalResult<MemoryStatus> LinuxProbe::memory_status() {
    std::lock_guard lock(kept_->memory.mutex);
    auto text = kept_->memory.meminfo.read();
    if (!text) return std::unexpected(text.error());
    std::optional<std::uint64_t> total, available;
    std::string_view rest = *text;
    while (!rest.empty() && (!total || !available)) {
        const auto newline = rest.find('\n');
        std::string_view line = rest.substr(0, newline);
        rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
        const std::string_view key = next_field(line);
        const std::string_view number = next_field(line);
        std::uint64_t kib = 0;
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), kib);
        if (number.empty() || error != std::errc() || end != number.data() + number.size()) continue;
        if (key == "MemTotal:") total = kib * 1024;
        if (key == "MemAvailable:") available = kib * 1024;
    }
    if (!total || !available) {
        return std::unexpected(HalError::invalid_data("/proc/meminfo : MemTotal ou MemAvailable absent"));
    }
    return MemoryStatus{*total, *available};
}

HalResult<CpuTimes> LinuxProbe::cpu_times() {
    ProcessorFiles& files = kept_->processor;
    std::lock_guard lock(files.mutex);
    if (auto read = files.read_stat(); !read) return std::unexpected(read.error());
    files.lines_for_cores = std::chrono::steady_clock::now();
    return files.lines.front().times;
}

HalResult<std::vector<CoreCounters>> LinuxProbe::per_core_counters() {
    ProcessorFiles& files = kept_->processor;
    std::lock_guard lock(files.mutex);
    const bool same_step =
        files.lines_for_cores && std::chrono::steady_clock::now() - *files.lines_for_cores < kSameStep;
    if (!same_step) {
        if (auto read = files.read_stat(); !read) return std::unexpected(read.error());
    }
    files.lines_for_cores.reset();
    const auto& lines = files.lines;
    const std::size_t count = std::min(lines.size() - 1, kMaxCores);
    // The set of processors changed (one went offline or came back): find their clocks again.
    bool changed = files.frequencies.size() != count;
    for (std::size_t i = 0; !changed && i < count; ++i) changed = files.frequencies[i].name != lines[i + 1].name;
    if (changed) {
        const auto cpu_folder = under_root(root_, "/sys/devices/system/cpu");
        files.frequencies.clear();
        files.frequencies.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::string& name = lines[i + 1].name;
            files.frequencies.push_back(
                {name, KeptFile(cpu_folder / name / "cpufreq" / "scaling_cur_freq", KeptFile::Removal::Unchecked)});
        }
        files.next_clock = 0;
    }
    // This call's turn: kClockReadsPerCall processors from next_clock on, wrapping around.
    const std::size_t turn = std::min(count, kClockReadsPerCall);
    const std::size_t turn_start = count == 0 ? 0 : files.next_clock % count;
    const auto in_turn = [&](std::size_t i) { return (i + count - turn_start) % count < turn; };
    files.next_clock = count == 0 ? 0 : (turn_start + turn) % count;
    std::vector<CoreCounters> cores;
    cores.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto& line = lines[i + 1];
        CoreCounters core;
        core.idle = line.times.idle;
        core.kernel = line.times.kernel;
        core.user = line.times.user;
        CoreFrequency& frequency = files.frequencies[i];
        if (!frequency.absent && (!frequency.read || in_turn(i))) {
            const auto khz = frequency.file.integer();
            frequency.absent = frequency.file.absent();
            frequency.read = true;
            frequency.mhz.reset();
            if (khz && *khz >= 1000 && *khz / 1000 <= 0xFFFFFFFF)
                frequency.mhz = static_cast<std::uint32_t>(*khz / 1000);
        }
        if (!frequency.absent) core.mhz = frequency.mhz;
        cores.push_back(core);
    }
    if (cores.empty()) return std::unexpected(HalError::unavailable("aucun cœur logique rapporté"));
    return cores;
}

HalResult<double> LinuxProbe::gpu_utilisation() {
    std::lock_guard lock(kept_->graphics.mutex);
    auto& graphics = kept_->graphics.busy;
    std::optional<double> busiest;
    const auto take = [&](std::optional<std::int64_t> busy) {
        if (busy) busiest = std::max(busiest.value_or(0.0), static_cast<double>(*busy));
    };
    bool failed = false;
    if (graphics && !graphics->empty()) {
        for (KeptFile& file : *graphics) {
            take(file.integer());
            failed = failed || !file.is_open();
        }
    } else {
        graphics.emplace();
        for (const auto& card : sorted_entries(under_root(root_, "/sys/class/drm"))) {
            const auto name = card.filename().string();
            if (name.rfind("card", 0) != 0 || name.find('-') != std::string::npos) continue;  // connectors
            KeptFile file(card / "device" / "gpu_busy_percent");
            take(file.integer());
            if (file.is_open()) graphics->push_back(std::move(file));
        }
    }
    if (failed) graphics.reset();  // a card went away: list them again at the next reading
    if (!busiest) return std::unexpected(HalError::unavailable("aucun moteur GPU actif"));
    return std::clamp(*busiest, 0.0, 100.0);
}

HalResult<BatteryPower> LinuxProbe::battery_state() {
    SupplyFiles& files = kept_->battery;
    std::lock_guard lock(files.mutex);
    // A battery whose files stop answering, or that reports itself absent, is looked for again
    // at once.
    Supplies* supplies = &files.with_battery_present(root_);
    if (!supplies->battery) return battery_power(BatteryStateRecord{});  // "aucune batterie : …"
    BatteryStateRecord record = battery_record(*supplies->battery);
    if (supplies->battery->failed()) {
        supplies = &files.current(root_);
        if (!supplies->battery) return battery_power(BatteryStateRecord{});
        record = battery_record(*supplies->battery);
    }
    return battery_power(record);
}

HalResult<PowerStatus> LinuxProbe::power_status() {
    SupplyFiles& files = kept_->status;
    std::lock_guard lock(files.mutex);
    const auto read = [&](Supplies& supplies) {
        PowerStatusRecord record;  // everything unknown
        if (!supplies.listed) return record;
        if (supplies.mains) {
            if (const auto online = supplies.mains->integer("online")) record.ac_line_status = *online != 0 ? 1 : 0;
        }
        if (supplies.battery) {
            const bool charging = supplies.battery->line("status").value_or("") == "Charging";
            record.battery_flag = charging ? 8 : 0;
            if (const auto capacity = supplies.battery->integer("capacity"); capacity && *capacity >= 0) {
                record.battery_life_percent = static_cast<std::uint8_t>(std::min<std::int64_t>(*capacity, 100));
            }
        } else {
            record.battery_flag = 128;  // no system battery
        }
        return record;
    };
    Supplies* supplies = &files.with_battery_present(root_);
    PowerStatusRecord record = read(*supplies);
    if (supplies->listed && supplies->battery && supplies->stale()) record = read(files.current(root_));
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
