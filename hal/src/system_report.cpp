#include "velarin/hal/system_report.hpp"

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
                                              field("baseboard", &SystemReport::baseboard)};
};

}  // namespace velarin::hal::json

namespace velarin::hal {

std::string_view system_report_script() { return velarin::embedded::SYSTEM_REPORT_SCRIPT; }

HalResult<SystemReport> parse_system_report(std::string_view text) {
    auto report = json::read_json<SystemReport>(trim_unicode(text));
    if (!report) return std::unexpected(HalError::invalid_data("rapport système : " + report.error()));
    return std::move(*report);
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
