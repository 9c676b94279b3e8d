// Saving the machine-profile export and the health report as files, and the status texts the
// System page shows afterwards. The handlers of the two buttons call these on the user-interface
// thread; nothing here is journaled or printed.
#pragma once

#include <filesystem>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "velarin/hal/system_report.hpp"
#include "velarin/ui/storage/files.hpp"
#include "velarin/ui/report/health_report.hpp"
#include "velarin/ui/texts/language.hpp"
#include "velarin/ui/report/machine_profile_export.hpp"
#include "velarin/ui/storage/preferences.hpp"

namespace velarin::ui {

// Writes the export as "profil-{seconds}.json" in the exports folder. Gives text 247 with the
// file's name, or text 248 with the error of whichever step failed. Never throws.
std::string save_machine_profile(const MachineSummary& summary, const hal::SystemReport& report,
                                 const Preferences& preferences, const TextTable& texts);
// The same in the exports folder of `config_folder`, named for the given second.
std::string save_machine_profile(const MachineSummary& summary, const hal::SystemReport& report,
                                 const Preferences& preferences, const TextTable& texts,
                                 const std::optional<std::filesystem::path>& config_folder, std::uint64_t unix_seconds);

using FileOpener = std::function<IoResult<void>(const std::filesystem::path&)>;

// open_in_explorer: the user's default program for the file, without waiting for it.
IoResult<void> open_file_in_browser(const std::filesystem::path& path);

// Writes the report as "sante-{seconds}.html" in the Downloads folder and opens it. Gives text
// 250 with the file's name (followed by " — " and the error when opening failed), or text 251
// with the error when writing failed.
std::string save_health_report(const HealthReportInput& input, bool english, const TextTable& texts,
                               const FileOpener& open = open_file_in_browser);

// Where the report is written: write_health_report_file by default.
using ReportWriter = std::function<IoResult<std::filesystem::path>(std::string_view html)>;
std::string save_health_report(const HealthReportInput& input, bool english, const TextTable& texts,
                               const ReportWriter& write, const FileOpener& open);

}  // namespace velarin::ui
