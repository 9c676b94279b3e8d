#include "velarin/hal/system_report.hpp"

#include <algorithm>

#include "velarin/hal/json_record.hpp"
#include "velarin/hal/system_report_runner.hpp"
#include "velarin/hal/text.hpp"

namespace velarin::embedded {
extern const std::string_view SYSTEM_REPORT_SCRIPT;
}

namespace velarin::hal::json {

using json::field;

template <>
struct RecordFields<CpuInfo> {
    static constexpr std::string_view name = "CpuInfo";
    static constexpr auto fields = std::tuple{field("name", &CpuInfo::name), field("cores", &CpuInfo::cores),
                                              field("threads", &CpuInfo::threads), field("max_mhz", &CpuInfo::max_mhz)};
};

template <>
struct RecordFields<LogicalProcessorInfo> {
    static constexpr std::string_view name = "LogicalProcessorInfo";
    static constexpr auto fields = std::tuple{field("name", &LogicalProcessorInfo::name),
                                              field("utilization_percent", &LogicalProcessorInfo::utilization_percent),
                                              field("frequency_mhz", &LogicalProcessorInfo::frequency_mhz),
                                              field("performance_percent", &LogicalProcessorInfo::performance_percent)};
};

template <>
struct RecordFields<ProcessorTemperature> {
    static constexpr std::string_view name = "ProcessorTemperature";
    static constexpr auto fields =
        std::tuple{field("name", &ProcessorTemperature::name), field("celsius", &ProcessorTemperature::celsius)};
};

template <>
struct RecordFields<ThermalZone> {
    static constexpr std::string_view name = "ThermalZone";
    static constexpr auto fields =
        std::tuple{field("name", &ThermalZone::name), field("celsius", &ThermalZone::celsius)};
};

template <>
struct RecordFields<BatteryHealth> {
    static constexpr std::string_view name = "BatteryHealth";
    static constexpr auto fields =
        std::tuple{field("design_mwh", &BatteryHealth::design_mwh), field("full_mwh", &BatteryHealth::full_mwh),
                   field("cycles", &BatteryHealth::cycles)};
};

template <>
struct RecordFields<BatteryStatusInfo> {
    static constexpr std::string_view name = "BatteryStatusInfo";
    static constexpr auto fields = std::tuple{field("power_online", &BatteryStatusInfo::power_online),
                                              field("charging", &BatteryStatusInfo::charging),
                                              field("discharging", &BatteryStatusInfo::discharging),
                                              field("discharge_rate_mw", &BatteryStatusInfo::discharge_rate_mw),
                                              field("charge_rate_mw", &BatteryStatusInfo::charge_rate_mw)};
};

template <>
struct RecordFields<DeviceProblem> {
    static constexpr std::string_view name = "DeviceProblem";
    static constexpr auto fields = std::tuple{field("name", &DeviceProblem::name), field("code", &DeviceProblem::code)};
};

template <>
struct RecordFields<PnpDevices> {
    static constexpr std::string_view name = "PnpDevices";
    static constexpr auto fields =
        std::tuple{field("total", &PnpDevices::total), field("problems", &PnpDevices::problems)};
};

template <>
struct RecordFields<SystemEvent> {
    static constexpr std::string_view name = "SystemEvent";
    static constexpr auto fields =
        std::tuple{field("time", &SystemEvent::time), field("provider", &SystemEvent::provider),
                   field("id", &SystemEvent::id), field("message", &SystemEvent::message)};
};

template <>
struct RecordFields<SystemEvents> {
    static constexpr std::string_view name = "SystemEvents";
    static constexpr auto fields =
        std::tuple{field("week_count", &SystemEvents::week_count), field("recent", &SystemEvents::recent)};
};

template <>
struct RecordFields<MemoryModule> {
    static constexpr std::string_view name = "MemoryModule";
    static constexpr auto fields = std::tuple{
        field("manufacturer", &MemoryModule::manufacturer),     field("part_number", &MemoryModule::part_number),
        field("capacity_bytes", &MemoryModule::capacity_bytes), field("speed_mhz", &MemoryModule::speed_mhz),
        field("configured_mhz", &MemoryModule::configured_mhz), field("memory_type", &MemoryModule::memory_type)};
};

template <>
struct RecordFields<GpuInfo> {
    static constexpr std::string_view name = "GpuInfo";
    static constexpr auto fields = std::tuple{field("name", &GpuInfo::name), field("vram_bytes", &GpuInfo::vram_bytes)};
};

template <>
struct RecordFields<Disk> {
    static constexpr std::string_view name = "Disk";
    static constexpr auto fields = std::tuple{field("model", &Disk::model),
                                              field("size_bytes", &Disk::size_bytes),
                                              field("media", &Disk::media),
                                              field("wear_percent", &Disk::wear_percent),
                                              field("temperature_celsius", &Disk::temperature_celsius),
                                              field("wear_reason", &Disk::wear_reason),
                                              field("temperature_reason", &Disk::temperature_reason)};
};

template <>
struct RecordFields<Baseboard> {
    static constexpr std::string_view name = "Baseboard";
    static constexpr auto fields =
        std::tuple{field("manufacturer", &Baseboard::manufacturer), field("product", &Baseboard::product)};
};

template <>
struct RecordFields<SectionNotRead> {
    static constexpr std::string_view name = "SectionNotRead";
    static constexpr auto fields =
        std::tuple{field("section", &SectionNotRead::section), field("limit_s", &SectionNotRead::limit_s)};
};

template <>
struct RecordFields<SystemReport> {
    static constexpr std::string_view name = "SystemReport";
    static constexpr auto fields = std::tuple{field("cpu", &SystemReport::cpu),
                                              field("logical_processors", &SystemReport::logical_processors),
                                              field("processor_temperatures", &SystemReport::processor_temperatures),
                                              field("power_plan", &SystemReport::power_plan),
                                              field("thermal_zones", &SystemReport::thermal_zones),
                                              field("battery", &SystemReport::battery),
                                              field("battery_status", &SystemReport::battery_status),
                                              field("devices", &SystemReport::devices),
                                              field("events", &SystemReport::events),
                                              field("memory", &SystemReport::memory),
                                              field("gpus", &SystemReport::gpus),
                                              field("disks", &SystemReport::disks),
                                              field("baseboard", &SystemReport::baseboard),
                                              field("not_read", &SystemReport::not_read)};
};

}  // namespace velarin::hal::json

namespace velarin::hal {

std::string_view system_report_script() { return velarin::embedded::SYSTEM_REPORT_SCRIPT; }

namespace {

// Calls `visit(key, member)` for each section field of the report (not `not_read`).
template <class Visit>
void for_each_section(Visit&& visit) {
    std::apply(
        [&](const auto&... fields) {
            (
                [&](const auto& f) {
                    if (f.key != "not_read") visit(f.key, f.member);
                }(fields),
                ...);
        },
        json::RecordFields<SystemReport>::fields);
}

// A reader's message about line 1 of a text, moved to line `line` of the whole text.
std::string on_line(std::string message, std::size_t line) {
    static constexpr std::string_view kFirst = " at line 1 column ";
    const auto at = message.rfind(kFirst);
    if (line == 1 || at == std::string::npos) return message;
    return message.replace(at, kFirst.size(), " at line " + std::to_string(line) + " column ");
}

}  // namespace

bool has_section(const SystemReport& report, std::string_view key) {
    bool held = false;
    for_each_section([&](std::string_view name, auto member) {
        if (name == key) held = (report.*member).has_value();
    });
    return held;
}

std::optional<std::uint32_t> section_not_read(const SystemReport& report, std::string_view key) {
    if (!report.not_read || has_section(report, key)) return std::nullopt;
    for (const SectionNotRead& entry : *report.not_read) {
        if (entry.section == key) return entry.limit_s;
    }
    return std::nullopt;
}

void copy_section(SystemReport& into, const SystemReport& from, std::string_view key) {
    for_each_section([&](std::string_view name, auto member) {
        if (name == key) into.*member = from.*member;
    });
}

void merge_report(SystemReport& into, SystemReport part) {
    for_each_section([&](std::string_view, auto member) {
        if (!(into.*member) && (part.*member)) into.*member = std::move(part.*member);
    });
    std::vector<SectionNotRead> kept;
    const auto add = [&](SectionNotRead entry) {
        if (has_section(into, entry.section)) return;
        for (const SectionNotRead& other : kept) {
            if (other.section == entry.section) return;
        }
        kept.push_back(std::move(entry));
    };
    if (into.not_read) {
        for (SectionNotRead& entry : *into.not_read) add(std::move(entry));
    }
    if (part.not_read) {
        for (SectionNotRead& entry : *part.not_read) add(std::move(entry));
    }
    into.not_read = kept.empty() ? std::nullopt : std::optional(std::move(kept));
}

namespace {

// Reads each line of `text` that holds an object into one report, adding the keys of each to
// `keys` when given; a text without any object gives the reader's own message.
HalResult<SystemReport> parse_lines(std::string_view text, std::vector<std::string>* keys) {
    SystemReport report;
    bool any = false;
    std::size_t line_number = 0;
    while (!text.empty() || line_number == 0) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++line_number;
        const std::string_view object = trim_unicode(line);
        if (object.empty()) continue;
        auto document = json::Document::parse(object);
        json::ReadResult<SystemReport> part = std::unexpected(std::string());
        if (document) {
            part = json::ValueReader<SystemReport>::read(document->root(), *document);
        } else {
            part = std::unexpected(std::move(document.error()));
        }
        if (!part)
            return std::unexpected(HalError::invalid_data("rapport système : " + on_line(part.error(), line_number)));
        if (keys != nullptr) {
            for (const json::Member& member : document->root().members) keys->push_back(member.key);
        }
        merge_report(report, std::move(*part));
        any = true;
    }
    if (!any) {
        auto empty = json::read_json<SystemReport>(text);  // the reader's own message
        return std::unexpected(HalError::invalid_data("rapport système : " + empty.error()));
    }
    return report;
}

}  // namespace

HalResult<SystemReport> parse_system_report(std::string_view text) { return parse_lines(text, nullptr); }

SystemReport parse_partial_system_report(std::string_view text, std::uint32_t limit_s) {
    // A line the end cut short, after the last line feed, is no answer.
    const auto last_end = text.rfind('\n');
    text = last_end == std::string_view::npos ? std::string_view() : text.substr(0, last_end + 1);
    std::vector<std::string> keys;
    SystemReport report;
    if (auto read = parse_lines(text, &keys)) {
        report = std::move(*read);
    } else {
        keys.clear();
    }
    SystemReport unanswered;
    unanswered.not_read.emplace();
    for (const std::string_view section : kReportSections) {
        if (std::find(keys.begin(), keys.end(), section) == keys.end() && !section_not_read(report, section))
            unanswered.not_read->push_back({std::string(section), limit_s});
    }
    if (!unanswered.not_read->empty()) merge_report(report, std::move(unanswered));
    return report;
}

std::optional<double> battery_wear_percent(const BatteryHealth& battery) {
    if (!battery.design_mwh || *battery.design_mwh == 0 || !battery.full_mwh) return std::nullopt;
    const double wear =
        (1.0 - static_cast<double>(*battery.full_mwh) / static_cast<double>(*battery.design_mwh)) * 100.0;
    if (wear < 0) return 0.0;
    if (wear > 100) return 100.0;
    return wear;
}

}  // namespace velarin::hal
