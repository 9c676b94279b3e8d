#include "velarin/ui/report/health_report.hpp"

#include <algorithm>
#include <array>
#include <limits>

#include "velarin/hal/text.hpp"
#include "velarin/ui/report/html.hpp"
#include "velarin/ui/storage/journal.hpp"
#include "velarin/ui/texts/number_format.hpp"
#include "velarin/ui/texts/text_fill.hpp"

namespace velarin::ui {
namespace {

using hal::BatteryPresence;

constexpr std::string_view kNbsp = "\u00a0";
constexpr std::string_view kProductName = "Velarin";
constexpr double kGibibyte = 1073741824.0;

constexpr std::array<std::string_view, 11> kSerialPlaceholders = {
    "n/a",
    "none",
    "unknown",
    "serial number",
    "not specified",
    "not available",
    "default string",
    "not applicable",
    "to be filled by oem",
    "system serial number",
    "to be filled by o.e.m.",
};

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

std::string tenth_with_unit(double value, std::string_view unit) {
    std::string text = format_fixed(value, 1);
    text += kNbsp;
    text += unit;
    return text;
}

std::string integer_with_unit(std::string number, std::string_view unit) {
    number += kNbsp;
    number += unit;
    return number;
}

std::string emphasised(std::string_view value) {
    std::string out = "<strong>";
    out += value;
    out += "</strong>";
    return out;
}

std::string not_available(const ReportLabels& labels, std::string_view reason) {
    std::string out = "<span class=\"na\">";
    out += labels[ReportLabel::NotAvailable];
    out += "</span> <span class=\"reason\">\u2014 ";
    append_html_escaped(out, reason);
    out += "</span>";
    return out;
}

void append_row(std::string& out, const ReportLabels& labels, ReportLabel label, std::string_view cell) {
    out += "<tr><th scope=\"row\">";
    append_html_escaped(out, labels[label]);
    out += "</th><td>";
    out += cell;
    out += "</td></tr>";
}

std::string empty_body(const ReportLabels& labels, std::string_view reason) {
    return "<p class=\"empty\">" + not_available(labels, reason) + "</p>";
}

void append_section(std::string& out, const ReportLabels& labels, ReportLabel label, std::string_view body) {
    out += "<section class=\"card\"><h2>";
    append_html_escaped(out, labels[label]);
    out += "</h2>";
    out += body;
    out += " </section>\n";
}

void append_fact(std::string& out, const ReportLabels& labels, ReportLabel label, std::string_view value) {
    out += "<div class=\"fact\"><span>";
    append_html_escaped(out, labels[label]);
    out += "</span><strong>";
    out += value;
    out += "</strong></div>";
}

std::optional<double> report_wear(const hal::SystemReport& report) {
    if (!report.battery) return std::nullopt;
    return hal::battery_wear_percent(*report.battery);
}

std::optional<std::uint64_t> total_bytes(const auto& list, auto field) {
    if (!list || list->empty()) return std::nullopt;
    std::uint64_t sum = 0;
    for (const auto& item : *list) sum = saturating_add(sum, item.*field);
    return sum;
}

std::string memory_size(std::uint64_t bytes, const ReportLabels& labels) {
    return tenth_with_unit(static_cast<double>(bytes) / kGibibyte, labels[ReportLabel::GiB]);
}

// --- sections ---------------------------------------------------------------------------------

void append_facts(std::string& out, const HealthReportInput& in, const ReportLabels& labels) {
    const hal::SystemReport& report = in.system_report;
    out += "<div class=\"facts\">";
    if (const auto wear = report_wear(report)) {
        append_fact(out, labels, ReportLabel::Battery, tenth_with_unit(*wear, "%"));
    } else {
        append_fact(
            out, labels, ReportLabel::Battery,
            labels[in.battery_presence == BatteryPresence::Absent ? ReportLabel::None : ReportLabel::NotAvailable]);
    }
    if (const auto bytes = total_bytes(report.disks, &hal::Disk::size_bytes)) {
        append_fact(out, labels, ReportLabel::Storage, format_storage_size(*bytes, labels));
    } else {
        append_fact(out, labels, ReportLabel::Storage, labels[ReportLabel::NotAvailable]);
    }
    if (const auto bytes = total_bytes(report.memory, &hal::MemoryModule::capacity_bytes)) {
        append_fact(out, labels, ReportLabel::Memory, memory_size(*bytes, labels));
    } else {
        append_fact(out, labels, ReportLabel::Memory, labels[ReportLabel::NotAvailable]);
    }
    const auto& bios_version = in.machine_summary.bios_version;
    append_fact(out, labels, ReportLabel::Bios,
                bios_version ? html_escape(*bios_version) : std::string(labels[ReportLabel::NotAvailable]));
    out += "</div>\n";
}

struct SerialCell {
    std::string cell;
    bool shown = false;  // the serial number is written as a value
};

SerialCell serial_cell(const std::optional<std::string>& serial, const ReportLabels& labels) {
    const std::string_view trimmed = serial ? hal::trim_unicode(*serial) : std::string_view{};
    if (trimmed.empty()) return {not_available(labels, "champ Serial Number absent de SMBIOS type 1"), false};
    if (is_placeholder_serial(trimmed)) {
        return {not_available(labels, fill_all(labels[ReportLabel::FactoryValue], "{}", trimmed)), false};
    }
    return {html_escape(trimmed), true};
}

bool append_identification(std::string& out, const HealthReportInput& in, const ReportLabels& labels) {
    const MachineSummary& summary = in.machine_summary;
    const SerialCell serial = serial_cell(in.serial_number, labels);
    std::string body = "<table>";
    append_row(body, labels, ReportLabel::Manufacturer,
               html_value_or_reason(labels, summary.manufacturer, "champ Manufacturer absent de SMBIOS type 1"));
    append_row(body, labels, ReportLabel::Model,
               html_value_or_reason(labels, summary.model, "champ Version absent de SMBIOS type 1"));
    append_row(body, labels, ReportLabel::Mtm,
               html_value_or_reason(labels, summary.mtm, "Product Name absent ou sans MTM"));
    append_row(body, labels, ReportLabel::SerialNumber, serial.cell);
    if (const auto& board = in.system_report.baseboard) {
        append_row(body, labels, ReportLabel::Motherboard,
                   html_escape(hal::trim_unicode(board->manufacturer + " " + board->product)));
    } else {
        append_row(body, labels, ReportLabel::Motherboard, not_available(labels, "lecture Win32_BaseBoard impossible"));
    }
    body += "</table>";
    append_section(out, labels, ReportLabel::Identification, body);
    return serial.shown;
}

void append_bios(std::string& out, const MachineSummary& summary, const ReportLabels& labels) {
    std::string body = "<table>";
    append_row(body, labels, ReportLabel::Version,
               html_value_or_reason(labels, summary.bios_version, "champ Version absent de SMBIOS type 0"));
    append_row(body, labels, ReportLabel::ReleaseDate,
               html_value_or_reason(labels, summary.bios_release_date, "champ Release Date absent de SMBIOS type 0"));
    body += "</table>";
    append_section(out, labels, ReportLabel::Bios, body);
}

std::optional<std::string> capacity_text(const std::optional<std::uint64_t>& mwh) {
    if (!mwh) return std::nullopt;
    return tenth_with_unit(static_cast<double>(*mwh) / 1000.0, "Wh");
}

void append_battery(std::string& out, const HealthReportInput& in, const ReportLabels& labels) {
    const auto& battery = in.system_report.battery;
    if (!battery) {
        const bool absent = in.battery_presence == BatteryPresence::Absent;
        append_section(
            out, labels, ReportLabel::Battery,
            empty_body(labels, absent ? labels[ReportLabel::NoBattery]
                                      : "la lecture BatteryStaticData / BatteryFullChargedCapacity a échoué"));
        return;
    }
    const auto wear = hal::battery_wear_percent(*battery);
    std::optional<std::string> cycles;
    if (battery->cycles) cycles = std::to_string(*battery->cycles);
    std::string body = "<table>";
    append_row(body, labels, ReportLabel::DesignCapacity,
               html_value_or_reason(labels, capacity_text(battery->design_mwh), "champ DesignedCapacity absent"));
    append_row(body, labels, ReportLabel::CurrentCapacity,
               html_value_or_reason(labels, capacity_text(battery->full_mwh), "champ FullChargedCapacity absent"));
    append_row(body, labels, ReportLabel::ChargeCycles,
               html_value_or_reason(labels, cycles, "compteur BatteryCycleCount absent"));
    append_row(body, labels, ReportLabel::ComputedWear,
               wear ? emphasised(tenth_with_unit(*wear, "%"))
                    : not_available(labels, "capacité d'origine ou capacité actuelle manquante"));
    body += "</table>";
    if (wear) {
        body += "<p class=\"note\">";
        append_html_escaped(body, labels[ReportLabel::WearFormula]);
        body += "</p>";
    }
    append_section(out, labels, ReportLabel::Battery, body);
}

void append_storage(std::string& out, const hal::SystemReport& report, const ReportLabels& labels) {
    if (!report.disks || report.disks->empty()) {
        append_section(out, labels, ReportLabel::Storage, empty_body(labels, labels[ReportLabel::NoDisks]));
    } else {
        append_section(out, labels, ReportLabel::Storage, disks_html(*report.disks, labels));
    }
}

void append_memory(std::string& out, const hal::SystemReport& report, const ReportLabels& labels) {
    if (!report.memory || report.memory->empty()) {
        append_section(out, labels, ReportLabel::Memory, empty_body(labels, labels[ReportLabel::NoModules]));
        return;
    }
    std::string body = "<table>";
    append_row(body, labels, ReportLabel::TotalInstalled,
               emphasised(memory_size(*total_bytes(report.memory, &hal::MemoryModule::capacity_bytes), labels)));
    body += "</table><h3>";
    append_html_escaped(body, labels[ReportLabel::Module]);
    body += "</h3>";
    body += memory_modules_html(*report.memory, labels);
    append_section(out, labels, ReportLabel::Memory, body);
}

std::string media_text(const std::optional<std::string>& media, const ReportLabels& labels) {
    if (!media || *media == "Unspecified") return std::string(labels[ReportLabel::NotAvailable]);
    if (*media == "SSD" || *media == "SCM") return "SSD";
    return html_escape(*media);
}

std::string speed_text(const hal::MemoryModule& module, const ReportLabels& labels) {
    if (module.configured_mhz) {
        std::string text = integer_with_unit(std::to_string(*module.configured_mhz), "MHz");
        if (module.speed_mhz && *module.speed_mhz != *module.configured_mhz) {
            text += " (" + integer_with_unit(std::to_string(*module.speed_mhz), "MHz") + " annoncés)";
        }
        return text;
    }
    if (module.speed_mhz) return integer_with_unit(std::to_string(*module.speed_mhz), "MHz");
    return not_available(labels, "fréquence absente de Win32_PhysicalMemory");
}

}  // namespace

std::string html_value_or_reason(const ReportLabels& labels, const std::optional<std::string>& value,
                                 std::string_view reason) {
    return value ? html_escape(*value) : not_available(labels, reason);
}

std::string format_storage_size(std::uint64_t bytes, const ReportLabels& labels) {
    const double value = static_cast<double>(bytes);
    if (bytes < 1000000000000ULL) return integer_with_unit(format_fixed(value / 1e9, 0), labels[ReportLabel::GB]);
    return tenth_with_unit(value / 1e12, labels[ReportLabel::TB]);
}

std::string disks_html(std::span<const hal::Disk> disks, const ReportLabels& labels) {
    std::string out;
    std::size_t number = 0;
    for (const hal::Disk& disk : disks) {
        out += "<div class=\"disk\"><h3>" + std::to_string(++number) + ". ";
        append_html_escaped(out, disk.model);
        out += "</h3><table>";
        append_row(out, labels, ReportLabel::Capacity, format_storage_size(disk.size_bytes, labels));
        append_row(out, labels, ReportLabel::Media, media_text(disk.media, labels));
        append_row(out, labels, ReportLabel::DeclaredWear,
                   disk.wear_percent
                       ? emphasised(integer_with_unit(std::to_string(*disk.wear_percent), "%"))
                       : not_available(labels, disk.wear_reason.value_or("usure non publiée par ce disque")));
        append_row(
            out, labels, ReportLabel::Temperature,
            disk.temperature_celsius
                ? emphasised(integer_with_unit(std::to_string(*disk.temperature_celsius), "°C"))
                : not_available(labels, disk.temperature_reason.value_or("température non publiée par ce disque")));
        out += "</table></div>";
    }
    return out;
}

std::string memory_modules_html(std::span<const hal::MemoryModule> modules, const ReportLabels& labels) {
    std::string out;
    std::size_t number = 0;
    for (const hal::MemoryModule& module : modules) {
        out += "<div class=\"disk\"><h4>" + std::to_string(++number) + "</h4><table>";
        append_row(out, labels, ReportLabel::Capacity, memory_size(module.capacity_bytes, labels));
        append_row(out, labels, ReportLabel::Media,
                   html_value_or_reason(labels, module.memory_type, "type absent de SMBIOS"));
        append_row(out, labels, ReportLabel::PartNumber, html_escape(module.part_number));
        append_row(out, labels, ReportLabel::Speed, speed_text(module, labels));
        out += "</table></div>";
    }
    return out;
}

bool is_placeholder_serial(std::string_view trimmed_serial) {
    const std::string folded = hal::to_lower_ascii(trimmed_serial);
    if (!folded.empty() && folded.find_first_not_of('0') == std::string::npos) return true;
    for (std::string_view placeholder : kSerialPlaceholders) {
        if (folded == placeholder) return true;
    }
    return false;
}

std::string utc_date(std::uint64_t unix_seconds) {
    // The journal's UTC time stamp, "YYYY-MM-DDThh:mm:ssZ", up to its time of day.
    std::string stamp = format_journal_time(unix_seconds);
    stamp.erase(std::min(stamp.find('T'), stamp.size()));
    return stamp;
}

std::string build_health_report(const HealthReportInput& in, bool english) {
    const ReportLabels& labels = report_labels(english);
    const std::string model =
        in.machine_summary.model ? html_escape(*in.machine_summary.model) : std::string(kProductName);
    std::string out;
    out.reserve(16384);
    out += "<!doctype html>\n<html lang=\"";
    out += english ? "en" : "fr";
    out +=
        "\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
    append_html_escaped(out, labels[ReportLabel::Title]);
    out += " \u2014 " + model + "</title>\n<style>";
    out += REPORT_STYLESHEET;
    out += "</style>\n</head>\n<body>\n<main>\n<header><p class=\"eyebrow\">";
    append_html_escaped(out, labels[ReportLabel::Eyebrow]);
    out += "</p><h1>";
    append_html_escaped(out, labels[ReportLabel::Title]);
    out += "</h1><p class=\"lede\">" + model + " \u00b7 ";
    append_html_escaped(out, labels[ReportLabel::GeneratedOn]);
    out += " " + utc_date(in.generated_at) + "</p></header>\n<p class=\"summary-title\">";
    append_html_escaped(out, labels[ReportLabel::AtAGlance]);
    out += "</p>\n";
    append_facts(out, in, labels);
    const bool serial_shown = append_identification(out, in, labels);
    append_bios(out, in.machine_summary, labels);
    append_battery(out, in, labels);
    append_storage(out, in.system_report, labels);
    append_memory(out, in.system_report, labels);
    out += "<footer><p>";
    append_html_escaped(out, labels[ReportLabel::Footer]);
    out += "</p>";
    if (serial_shown) {
        out += "<p class=\"privacy\">";
        append_html_escaped(out, labels[ReportLabel::Privacy]);
        out += "</p>";
    }
    out += "</footer>\n</main>\n</body>\n</html>\n";
    // The document is declared UTF-8: a firmware string with invalid bytes must not break that.
    if (!hal::is_valid_utf8(out)) out = hal::utf8_lossy(out);
    return out;
}

}  // namespace velarin::ui
