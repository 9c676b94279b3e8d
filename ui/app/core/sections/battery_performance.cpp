#include "velarin/ui/sections/battery_performance.hpp"

#include "section_text.hpp"
#include "velarin/ui/sections/report_state.hpp"
#include "velarin/ui/sections/hardware_section.hpp"

namespace velarin::ui {
namespace {

using section_text::kGraphicsSource;
using section_text::kProcessorSource;

constexpr std::string_view kPowerPlanSource = "Win32_PowerPlan";
constexpr std::string_view kZonesSource = "ACPI thermal zones (not available on every PC)";
constexpr std::string_view kNoZoneSource = "MSAcpi_ThermalZoneTemperature";
constexpr std::string_view kPowerStatusSource = "GetSystemPowerStatus";
constexpr std::string_view kBatteryHealthSource = "BatteryStaticData, BatteryFullChargedCapacity, BatteryCycleCount";

DetailRow row(const TextTable& table, TextEntry label, std::string value, std::string_view source) {
    return detail_row(section_text::entry(table, label), std::move(value), std::string(source));
}

std::string watt_hours(const TextTable& table, const std::optional<std::uint64_t>& milliwatt_hours) {
    if (!milliwatt_hours) return section_text::unavailable(table);  // the battery does not say
    return section_text::measured(table, static_cast<double>(*milliwatt_hours) / 1000.0, 1, "Wh");
}

}  // namespace

std::vector<DetailRow> processor_temperature_rows(const TextTable& table, const hal::SystemReport& report) {
    std::vector<DetailRow> rows;
    const auto& temperatures = report.processor_temperatures;
    if (!temperatures || temperatures->empty()) {
        rows.push_back(row(table, TextEntry::ProcessorTemperatureLabel,
                           absent_text(table, report, hal::report_section::processor_temperatures), kNoZoneSource));
        return rows;
    }
    for (const hal::ProcessorTemperature& zone : *temperatures) {
        rows.push_back(detail_row(section_text::labelled(table, TextEntry::ProcessorTemperatureLabel, zone.name),
                                  section_text::celsius(table, zone.celsius), std::string(kZonesSource)));
    }
    return rows;
}

std::vector<DetailRow> performance_gpu_rows(const TextTable& table, const hal::SystemReport& report) {
    std::vector<DetailRow> rows;
    const auto& gpus = report.gpus;
    if (!gpus || gpus->empty()) {
        rows.push_back(row(table, TextEntry::PerformanceGraphicsLabel,
                           absent_text(table, report, hal::report_section::gpus), kGraphicsSource));
        return rows;
    }
    for (const hal::GpuInfo& gpu : *gpus) {
        rows.push_back(detail_row(section_text::labelled(table, TextEntry::PerformanceGraphicsLabel, gpu.name),
                                  gpu_description(gpu), std::string(kGraphicsSource)));
    }
    return rows;
}

PageSection performance_details_section(const TextTable& table, const hal::SystemReport& report) {
    PageSection section;
    auto& rows = section.rows;
    const std::string unavailable = absent_text(table, report, hal::report_section::cpu);
    if (report.cpu) {
        const hal::CpuInfo& cpu = *report.cpu;
        rows.push_back(row(table, TextEntry::PerformanceProcessorLabel, cpu.name, kProcessorSource));
        rows.push_back(row(table, TextEntry::CoresThreadsLabel,
                           section_text::decimal(cpu.cores) + " / " + section_text::decimal(cpu.threads),
                           kProcessorSource));
        rows.push_back(row(table, TextEntry::MaxFrequencyLabel,
                           section_text::measured(table, static_cast<double>(cpu.max_mhz) / 1000.0, 2, "GHz"),
                           kProcessorSource));
    } else {
        rows.push_back(row(table, TextEntry::PerformanceProcessorLabel, unavailable, kProcessorSource));
        rows.push_back(row(table, TextEntry::CoresThreadsLabel, unavailable, kProcessorSource));
        rows.push_back(row(table, TextEntry::MaxFrequencyLabel, unavailable, kProcessorSource));
    }
    rows.push_back(
        row(table, TextEntry::PowerPlanLabel,
            report.power_plan ? *report.power_plan : absent_text(table, report, hal::report_section::power_plan),
            kPowerPlanSource));
    for (DetailRow& r : processor_temperature_rows(table, report)) rows.push_back(std::move(r));
    for (DetailRow& r : performance_gpu_rows(table, report)) rows.push_back(std::move(r));
    section.note = section_text::entry(table, TextEntry::PerformanceNote);
    return section;
}

PageSection battery_section(const TextTable& table, const std::optional<hal::PowerStatus>& power,
                            const hal::SystemReport& report) {
    const std::optional<hal::BatteryHealth>& battery = report.battery;
    const std::string unavailable = section_text::unavailable(table);
    std::string mains = unavailable;
    std::string present = unavailable;
    std::string charge = unavailable;
    if (power) {
        if (power->ac_line == hal::AcLineStatus::Online) mains = section_text::entry(table, TextEntry::PluggedInValue);
        if (power->ac_line == hal::AcLineStatus::Offline) mains = section_text::entry(table, TextEntry::OnBatteryValue);
        if (power->battery == hal::BatteryPresence::Present) present = section_text::entry(table, TextEntry::Yes);
        if (power->battery == hal::BatteryPresence::Absent) present = section_text::entry(table, TextEntry::No);
        if (power->percent) charge = section_text::decimal(*power->percent) + " %";
    }

    // Not read, or being read: every value of the part says so.
    const std::string health_absent = absent_text(table, report, hal::report_section::battery);
    std::string design = health_absent;
    std::string full = health_absent;
    std::string wear = health_absent;
    std::string cycles = health_absent;
    if (battery) {
        wear = cycles = unavailable;
        design = watt_hours(table, battery->design_mwh);
        full = watt_hours(table, battery->full_mwh);
        if (const auto percent = hal::battery_wear_percent(*battery))
            wear = section_text::measured(table, *percent, 0, "%");
        if (battery->cycles) cycles = section_text::decimal(*battery->cycles);
    }

    PageSection section;
    section.rows = {
        row(table, TextEntry::PowerSupplyLabel, std::move(mains), kPowerStatusSource),
        row(table, TextEntry::BatteryDetectedLabel, std::move(present), kPowerStatusSource),
        row(table, TextEntry::BatteryChargeLabel, std::move(charge), kPowerStatusSource),
        row(table, TextEntry::DesignCapacityLabel, std::move(design), kBatteryHealthSource),
        row(table, TextEntry::FullCapacityLabel, std::move(full), kBatteryHealthSource),
        row(table, TextEntry::WearLabel, std::move(wear), kBatteryHealthSource),
        row(table, TextEntry::CyclesLabel, std::move(cycles), kBatteryHealthSource),
    };
    return section;
}

}  // namespace velarin::ui
