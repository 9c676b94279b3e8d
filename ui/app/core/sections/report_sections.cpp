#include "velarin/ui/sections/report_sections.hpp"

#include "section_text.hpp"
#include "velarin/ui/sections/report_state.hpp"
#include "velarin/ui/texts/text_fill.hpp"

namespace velarin::ui {
namespace {

constexpr std::string_view kSensorSource = "PawnIO (lecture seule) · MSR 0x1A2/0x19C (Intel) · SMN 0x59800 (AMD)";
constexpr std::string_view kZoneSource = "MSAcpi_ThermalZoneTemperature";
constexpr std::string_view kPnpSource = "Win32_PnPEntity";
constexpr std::string_view kEventSource = "Journal System (7 jours)";

}  // namespace

TemperatureReading temperature_reading(const hal::HalResult<double>& reading) {
    if (reading) return *reading;
    return std::unexpected(hal::display_hal_error(reading.error()));
}

std::vector<DetailRow> thermal_zone_rows(const TextTable& table, const std::vector<hal::ThermalZone>& zones) {
    std::vector<DetailRow> rows;
    rows.reserve(zones.size());
    for (const hal::ThermalZone& zone : zones) {
        rows.push_back(detail_row(zone.name, section_text::celsius(table, zone.celsius), std::string(kZoneSource)));
    }
    return rows;
}

PageSection thermal_section(const TextTable& table, const hal::SystemReport& report,
                            const TemperatureReading& cpu_temperature) {
    PageSection section;
    if (cpu_temperature) {
        section.rows.push_back(detail_row(section_text::entry(table, TextEntry::CpuTemperatureLabel),
                                          section_text::celsius(table, *cpu_temperature), std::string(kSensorSource)));
        section.note = section_text::entry(table, TextEntry::ThermalNote);
    } else {
        section.note = fill_all(table[TextEntry::CpuTemperatureFailed], "{}", cpu_temperature.error()) + " " +
                       section_text::entry(table, TextEntry::ThermalNote);
    }
    if (report.thermal_zones) {
        for (DetailRow& row : thermal_zone_rows(table, *report.thermal_zones)) section.rows.push_back(std::move(row));
    } else if (hal::section_not_read(report, hal::report_section::thermal_zones)) {
        // The zones' absence is the report's, not the machine's.
        section.rows.push_back(detail_row(section_text::entry(table, TextEntry::DataLabel),
                                          absent_text(table, report, hal::report_section::thermal_zones),
                                          std::string(kZoneSource)));
    }
    if (section.rows.empty()) {
        section.rows.push_back(
            detail_row(section_text::entry(table, TextEntry::DataLabel), section_text::unavailable(table), {}));
    }
    return section;
}

std::vector<DetailRow> pnp_error_rows(const TextTable& table, const std::vector<hal::DeviceProblem>& problems) {
    std::vector<DetailRow> rows;
    rows.reserve(problems.size());
    for (const hal::DeviceProblem& device : problems) {
        rows.push_back(detail_row(
            device.name, section_text::labelled(table, TextEntry::ErrorCodeWord, section_text::decimal(device.code)),
            std::string(kPnpSource)));
    }
    return rows;
}

PageSection pnp_section(const TextTable& table, const hal::SystemReport& report) {
    if (!report.devices) return absent_section(table, report, hal::report_section::devices);
    const hal::PnpDevices& devices = *report.devices;
    PageSection section;
    section.rows.push_back(detail_row(section_text::entry(table, TextEntry::PnpDevicesLabel),
                                      section_text::decimal(devices.total), std::string(kPnpSource)));
    section.rows.push_back(detail_row(section_text::entry(table, TextEntry::DevicesInErrorLabel),
                                      section_text::decimal(devices.problems.size()), std::string(kPnpSource)));
    for (DetailRow& row : pnp_error_rows(table, devices.problems)) section.rows.push_back(std::move(row));
    return section;
}

std::vector<DetailRow> profile_rows(const TextTable& table, const std::vector<hal::MachineProfile>& profiles) {
    std::vector<DetailRow> rows;
    rows.reserve(profiles.size());
    for (const hal::MachineProfile& profile : profiles) {
        std::string value = section_text::entry(
            table, profile.scope == hal::ProfileScope::Family ? TextEntry::FamilyScope : TextEntry::ModelScope);
        if (!profile.matches.mtm.empty()) {
            value += " · MTM ";
            for (std::size_t i = 0; i < profile.matches.mtm.size(); ++i) {
                if (i > 0) value += ", ";
                value += profile.matches.mtm[i];
            }
        }
        rows.push_back(detail_row(profile.display_name, std::move(value), profile.id));
    }
    return rows;
}

PageSection profiles_section(const TextTable& table, const ProfilesLoad& profiles) {
    if (!profiles) return PageSection{{}, profiles.error().message};
    if (profiles->empty())
        return PageSection{{detail_row(section_text::entry(table, TextEntry::NoProfileLoaded), {}, {})}, {}};
    return PageSection{profile_rows(table, *profiles), section_text::entry(table, TextEntry::ProfilesNote)};
}

std::vector<DetailRow> event_rows(const std::vector<hal::SystemEvent>& events) {
    std::vector<DetailRow> rows;
    rows.reserve(events.size());
    for (const hal::SystemEvent& event : events) {
        rows.push_back(detail_row(event.time + " · " + event.provider + " (" + section_text::decimal(event.id) + ")",
                                  event.message, std::string(kEventSource)));
    }
    return rows;
}

PageSection event_log_section(const TextTable& table, const hal::SystemReport& report) {
    if (!report.events) return absent_section(table, report, hal::report_section::events);
    PageSection section;
    section.rows.push_back(detail_row(section_text::entry(table, TextEntry::WeekErrorsLabel),
                                      section_text::decimal(report.events->week_count), std::string(kEventSource)));
    for (DetailRow& row : event_rows(report.events->recent)) section.rows.push_back(std::move(row));
    return section;
}

}  // namespace velarin::ui
