#include "velarin/ui/report_files.hpp"

#include <exception>

#include "velarin/hal/text.hpp"
#include "velarin/ui/config.hpp"
#include "velarin/ui/exports.hpp"
#include "velarin/ui/paths.hpp"
#include "velarin/ui/text_fill.hpp"
#include "velarin/ui/unix_time.hpp"

namespace velarin::ui {
namespace {

constexpr std::size_t kProfileSaved = 247;
constexpr std::size_t kExportFailed = 248;
constexpr std::size_t kReportFailed = 251;
constexpr std::size_t kReportSavedIn = 256;

// The file's name as text, invalid characters replaced; the whole path when it has no name.
std::string shown_name(const std::filesystem::path& path) {
    const std::filesystem::path name = path.filename();
    return hal::utf8_lossy(path_to_utf8(name.empty() ? path : name));
}

std::string filled(const TextTable& texts, std::size_t entry, std::string_view value) {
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
    if (!json) return filled(texts, kExportFailed, json.error());
    const auto folder = exports_dir_from(config_folder);
    if (!folder) return filled(texts, kExportFailed, folder.error());
    const auto written = write_export_file_at(*folder, "profil", "json", *json, unix_seconds);
    if (!written) return filled(texts, kExportFailed, written.error());
    return filled(texts, kProfileSaved, shown_name(*written));
} catch (const std::exception& error) {
    return filled(texts, kExportFailed, error.what());
}

std::string save_health_report(const HealthReportInput& input, bool english, const TextTable& texts,
                               const FileOpener& open) {
    return save_health_report(input, english, texts, write_health_report_file, open);
}

std::string save_health_report(const HealthReportInput& input, bool english, const TextTable& texts,
                               const ReportWriter& write, const FileOpener& open) {
    const auto written = write(build_health_report(input, english));
    if (!written) return filled(texts, kReportFailed, written.error());
    // The folder as written, so that the line never claims one the report is not in.
    const std::string folder = hal::utf8_lossy(path_to_utf8(written->parent_path()));
    std::string status = fill_first(filled(texts, kReportSavedIn, shown_name(*written)), "{}", folder);
    if (const auto opened = open(*written); !opened) {
        status += " \u2014 ";
        status += opened.error();
    }
    return status;
}

}  // namespace velarin::ui
