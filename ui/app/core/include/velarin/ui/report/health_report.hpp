// The bilingual HTML health report: one self-contained document (inline style sheet, no script
// or outside resource) stating what the machine says about itself. A value that cannot be read is
// marked not available with its reason; nothing is estimated.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "velarin/hal/probe.hpp"
#include "velarin/hal/system_report.hpp"
#include "velarin/ui/machine_summary.hpp"
#include "velarin/ui/report/report_labels.hpp"

namespace velarin::ui {

struct HealthReportInput {
    MachineSummary machine_summary;
    hal::SystemReport system_report;           // the start-up report
    std::optional<std::string> serial_number;  // SMBIOS type 1, as read
    std::uint64_t generated_at = 0;            // Unix seconds of the click
    hal::BatteryPresence battery_presence = hal::BatteryPresence::Unknown;
};

// The report's own labels (report_labels.hpp), by name.
enum class ReportLabel : std::uint8_t {
#define VELARIN_REPORT_LABEL_NAME(name, english, french) name,
    VELARIN_REPORT_LABELS(VELARIN_REPORT_LABEL_NAME)
#undef VELARIN_REPORT_LABEL_NAME
};
#define VELARIN_COUNT_REPORT_LABEL(name, english, french) +1
inline constexpr std::size_t kReportLabelCount = 0 VELARIN_REPORT_LABELS(VELARIN_COUNT_REPORT_LABEL);
#undef VELARIN_COUNT_REPORT_LABEL
// The labels in one language, read by name.
struct ReportLabels {
    std::array<std::string_view, kReportLabelCount> texts;
    constexpr std::string_view operator[](ReportLabel label) const { return texts[static_cast<std::size_t>(label)]; }
};
struct ReportLabelTable {
    ReportLabels english;
    ReportLabels french;
};
extern const ReportLabelTable REPORT_LABELS;
const ReportLabels& report_labels(bool english);

// The inline style sheet; it begins and ends with a line feed.
extern const std::string_view REPORT_STYLESHEET;

// The whole document, UTF-8 without byte-order mark. Only reads its input; cannot fail.
std::string build_health_report(const HealthReportInput& input, bool english);

// The escaped value, or the not-available cell made of label 30 and the escaped reason.
std::string html_value_or_reason(const ReportLabels& labels, const std::optional<std::string>& value,
                                 std::string_view reason);
// "512 GB" below 10^12 bytes (whole gigabytes), else "2.0 TB"; the space is U+00A0.
std::string format_storage_size(std::uint64_t bytes, const ReportLabels& labels);
// One block per disk or module, numbered from 1, in report order.
std::string disks_html(std::span<const hal::Disk> disks, const ReportLabels& labels);
std::string memory_modules_html(std::span<const hal::MemoryModule> modules, const ReportLabels& labels);

// Whether a trimmed serial number is a factory value rather than this unit's number.
bool is_placeholder_serial(std::string_view trimmed_serial);
// The UTC calendar date of Unix seconds as YYYY-MM-DD.
std::string utc_date(std::uint64_t unix_seconds);

}  // namespace velarin::ui
