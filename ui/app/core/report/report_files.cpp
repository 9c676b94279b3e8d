#include "velarin/ui/report/report_files.hpp"

#include <exception>

#include "velarin/hal/text.hpp"
#include "velarin/ui/storage/config.hpp"
#include "velarin/ui/storage/exports.hpp"
#include "velarin/ui/storage/paths.hpp"
#include "velarin/ui/texts/text_fill.hpp"
#include "velarin/ui/unix_time.hpp"

namespace velarin::ui {
namespace {

// The file's name as text, invalid characters replaced; the whole path when it has no name.
std::string shown_name(const std::filesystem::path& path) {
    const std::filesystem::path name = path.filename();
    return hal::utf8_lossy(path_to_utf8(name.empty() ? path : name));
}

std::string filled(const TextTable& texts, TextEntry entry, std::string_view value) {
    return fill_first(texts[entry], "{}", value);
}

}  // namespace

IoResult<void> open_file_in_browser(const std::filesystem::path& path) { return open_in_explorer(path); }

std::string save_machine_profile(const MachineSummary& summary, const hal::SystemReport& report,
                                 const Preferences& preferences, const TextTable& texts) {
    return save_machine_profile(summary, report, preferences, texts, config_dir(), unix_seconds_now());
}

std::string save_machine_profile(const MachineSummary& summary, const hal::SystemReport& report,
                                 const Preferences& preferences, const TextTable& texts,
                                 const std::optional<std::filesystem::path>& config_folder,
                                 std::uint64_t unix_seconds) try {
    const auto json = machine_profile_json(summary, report, preferences);
    if (!json) return filled(texts, TextEntry::ExportFailed, json.error());
    const auto folder = exports_dir_from(config_folder);
    if (!folder) return filled(texts, TextEntry::ExportFailed, folder.error());
    const auto written = write_export_file_at(*folder, "profil", "json", *json, unix_seconds);
    if (!written) return filled(texts, TextEntry::ExportFailed, written.error());
    return filled(texts, TextEntry::ProfileSaved, shown_name(*written));
} catch (const std::exception& error) {
    return filled(texts, TextEntry::ExportFailed, error.what());
}

std::string save_health_report(const HealthReportInput& input, bool english, const TextTable& texts,
                               const FileOpener& open) {
    return save_health_report(input, english, texts, write_health_report_file, open);
}

std::string save_health_report(const HealthReportInput& input, bool english, const TextTable& texts,
                               const ReportWriter& write, const FileOpener& open) {
    const auto written = write(build_health_report(input, english));
    if (!written) return filled(texts, TextEntry::ReportFailed, written.error());
    std::string status = filled(texts, TextEntry::ReportDownloaded, shown_name(*written));
    if (const auto opened = open(*written); !opened) {
        status += " \u2014 ";
        status += opened.error();
    }
    return status;
}

}  // namespace velarin::ui
