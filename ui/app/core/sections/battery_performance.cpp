#include "velarin/ui/sections/battery_performance.hpp"

#include "section_text.hpp"
#include "velarin/ui/sections/hardware_section.hpp"

namespace velarin::ui {
namespace {

using section_text::kGraphicsSource;
using section_text::kProcessorSource;

enum Entry : std::size_t {
    kPowerSupplyLabel = 84,
    kPluggedIn = 85,
    kOnBattery = 86,
    kBatteryDetectedLabel = 87,
    kBatteryChargeLabel = 88,
    kYes = 89,
    kNo = 90,
    kProcessorLabel = 95,
    kCoresThreadsLabel = 96,
    kMaxFrequencyLabel = 97,
    kPowerPlanLabel = 98,
    kGraphicsLabel = 99,
    kProcessorTemperatureLabel = 100,
    kPerformanceNote = 101,
    kDesignCapacityLabel = 197,
    kFullCapacityLabel = 198,
    kWearLabel = 199,
    kCyclesLabel = 200,
};

constexpr std::string_view kPowerPlanSource = "Win32_PowerPlan";
constexpr std::string_view kZonesSource = "ACPI thermal zones (not available on every PC)";
constexpr std::string_view kNoZoneSource = "MSAcpi_ThermalZoneTemperature";
constexpr std::string_view kPowerStatusSource = "GetSystemPowerStatus";
constexpr std::string_view kBatteryHealthSource = "BatteryStaticData, BatteryFullChargedCapacity, BatteryCycleCount";

DetailRow row(const TextTable& table, std::size_t label, std::string value, std::string_view source) {
    return detail_row(section_text::entry(table, label), std::move(value), std::string(source));
}

std::string watt_hours(const TextTable& table, const std::optional<std::uint64_t>& milliwatt_hours) {
    if (!milliwatt_hours) return section_text::unavailable(table);
    return section_text::with_unit(table, static_cast<double>(*milliwatt_hours) / 1000.0, 1, "Wh");
}

}  // namespace

std::vector<DetailRow> processor_temperature_rows(
    const TextTable& table, const std::optional<std::vector<hal::ProcessorTemperature>>& temperatures) {
    std::vector<DetailRow> rows;
    if (!temperatures || temperatures->empty()) {
        rows.push_back(row(table, kProcessorTemperatureLabel, section_text::unavailable(table), kNoZoneSource));
        return rows;
    }
    for (const hal::ProcessorTemperature& zone : *temperatures) {
        rows.push_back(detail_row(section_text::labelled(table, kProcessorTemperatureLabel, zone.name),
                                  section_text::celsius(table, zone.celsius), std::string(kZonesSource)));
    }
    return rows;
}

std::vector<DetailRow> performance_gpu_rows(const TextTable& table,
                                            const std::optional<std::vector<hal::GpuInfo>>& gpus) {
    std::vector<DetailRow> rows;
    if (!gpus || gpus->empty()) {
        rows.push_back(row(table, kGraphicsLabel, section_text::unavailable(table), kGraphicsSource));
        return rows;
    }
    for (const hal::GpuInfo& gpu : *gpus) {
        rows.push_back(detail_row(section_text::labelled(table, kGraphicsLabel, gpu.name), gpu_description(gpu),
                                  std::string(kGraphicsSource)));
    }
    return rows;
}

PageSection performance_details_section(const TextTable& table, const hal::SystemReport& report) {
    PageSection section;
    auto& rows = section.rows;
    const std::string unavailable = section_text::unavailable(table);
    if (report.cpu) {
        const hal::CpuInfo& cpu = *report.cpu;
        rows.push_back(row(table, kProcessorLabel, cpu.name, kProcessorSource));
        rows.push_back(row(table, kCoresThreadsLabel,
                           section_text::decimal(cpu.cores) + " / " + section_text::decimal(cpu.threads),
                           kProcessorSource));
        rows.push_back(row(table, kMaxFrequencyLabel,
                           section_text::with_unit(table, static_cast<double>(cpu.max_mhz) / 1000.0, 2, "GHz"),
                           kProcessorSource));
    } else {
        rows.push_back(row(table, kProcessorLabel, unavailable, kProcessorSource));
        rows.push_back(row(table, kCoresThreadsLabel, unavailable, kProcessorSource));
        rows.push_back(row(table, kMaxFrequencyLabel, unavailable, kProcessorSource));
    }
    rows.push_back(row(table, kPowerPlanLabel, report.power_plan ? *report.power_plan : unavailable, kPowerPlanSource));
    for (DetailRow& r : processor_temperature_rows(table, report.processor_temperatures)) rows.push_back(std::move(r));
    for (DetailRow& r : performance_gpu_rows(table, report.gpus)) rows.push_back(std::move(r));
    section.note = section_text::entry(table, kPerformanceNote);
    return section;
}

PageSection battery_section(const TextTable& table, const std::optional<hal::PowerStatus>& power,
                            const std::optional<hal::BatteryHealth>& battery) {
    const std::string unavailable = section_text::unavailable(table);
    std::string mains = unavailable;
    std::string present = unavailable;
    std::string charge = unavailable;
    if (power) {
        if (power->ac_line == hal::AcLineStatus::Online) mains = section_text::entry(table, kPluggedIn);
        if (power->ac_line == hal::AcLineStatus::Offline) mains = section_text::entry(table, kOnBattery);
        if (power->battery == hal::BatteryPresence::Present) present = section_text::entry(table, kYes);
        if (power->battery == hal::BatteryPresence::Absent) present = section_text::entry(table, kNo);
        if (power->percent) charge = section_text::decimal(*power->percent) + " %";
    }

    std::string design = unavailable;
    std::string full = unavailable;
    std::string wear = unavailable;
    std::string cycles = unavailable;
    if (battery) {
        design = watt_hours(table, battery->design_mwh);
        full = watt_hours(table, battery->full_mwh);
        if (const auto percent = hal::battery_wear_percent(*battery)) wear = section_text::with_unit(table, *percent, 0, "%");
        if (battery->cycles) cycles = section_text::decimal(*battery->cycles);
    }

    PageSection section;
    section.rows = {
        row(table, kPowerSupplyLabel, std::move(mains), kPowerStatusSource),
        row(table, kBatteryDetectedLabel, std::move(present), kPowerStatusSource),
        row(table, kBatteryChargeLabel, std::move(charge), kPowerStatusSource),
        row(table, kDesignCapacityLabel, std::move(design), kBatteryHealthSource),
        row(table, kFullCapacityLabel, std::move(full), kBatteryHealthSource),
        row(table, kWearLabel, std::move(wear), kBatteryHealthSource),
        row(table, kCyclesLabel, std::move(cycles), kBatteryHealthSource),
    };
    return section;
}

}  // namespace velarin::ui
