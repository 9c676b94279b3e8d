// Export files: "{prefix}-{unix seconds}.{extension}". The profile JSON and the thermal CSV go
// to the exports folder of the configuration folder, the health report to the user's Downloads
// folder, from where it is opened in the user's default program.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "velarin/ui/storage/files.hpp"

namespace velarin::ui {

inline constexpr std::string_view kNoDownloadsFolder = "dossier Téléchargements introuvable";
// How long a tool that answers for the desktop (xdg-user-dir, reg.exe, the clipboard tools) may
// run before it is ended.
inline constexpr std::chrono::milliseconds kToolTimeLimit{3000};
inline constexpr std::string_view kDownloadsValueName = "{374DE290-123F-4565-9164-39C4925E467B}";
inline constexpr std::string_view kShellFoldersKey =
    "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// The folder "exports" in the configuration folder, or "dossier de configuration introuvable".
// Creates nothing.
IoResult<std::filesystem::path> exports_dir_from(const std::optional<std::filesystem::path>& config_folder);
IoResult<std::filesystem::path> exports_dir();

std::string export_file_name(std::string_view prefix, std::uint64_t unix_seconds, std::string_view extension);

// Creates the folder when missing and writes the whole file named for the given second (a
// second export of one kind within the same second replaces the first); returns its path.
IoResult<std::filesystem::path> write_export_file_at(const std::filesystem::path& folder, std::string_view prefix,
                                                     std::string_view extension, std::string_view contents,
                                                     std::uint64_t unix_seconds);
// The same, named for the current second.
IoResult<std::filesystem::path> write_export_file(const std::filesystem::path& folder, std::string_view prefix,
                                                  std::string_view extension, std::string_view contents);

// The value line of a "reg query" answer: the first line with at least three pieces separated by
// white space (name, type, data). The data is everything after the type column, so a folder
// with spaces is kept whole. The answer is decoded as the tool's console text.
struct RegistryValue {
    std::string type;  // REG_SZ, REG_EXPAND_SZ…
    std::string data;

    friend bool operator==(const RegistryValue&, const RegistryValue&) = default;
};
std::optional<RegistryValue> parse_reg_query_value(std::string_view output);

// Replaces each %NAME% whose variable is set by its value, as Windows expands REG_EXPAND_SZ
// data; a reference to an unset variable, or a lone '%', stays as written.
std::string expand_environment_references(std::string_view text,
                                          const std::function<std::optional<std::string>(const std::string&)>& lookup);

// The folder a reg query answer names: the data (expanded for REG_EXPAND_SZ), when it is an
// existing folder.
std::optional<std::filesystem::path> downloads_folder_from_registry(std::string_view reg_output);

// The user's Downloads folder. Windows: the shell folder value when it names an existing folder,
// else USERPROFILE\Downloads. Linux: `xdg-user-dir DOWNLOAD` when it names an existing folder
// other than HOME itself (its answer when no Downloads folder is configured), else
// HOME/Downloads. Absent when neither can be found. The tool runs within kToolTimeLimit and is
// waited for: never call this on the user-interface thread.
std::optional<std::filesystem::path> downloads_folder();

// Writes the report as "sante-{seconds}.html" in the Downloads folder and returns its path.
IoResult<std::filesystem::path> write_health_report_file(std::string_view contents);

// Opens the file in the user's default program (explorer.exe on Windows, xdg-open on Linux)
// without waiting; only a failure to start is reported.
IoResult<void> open_in_explorer(const std::filesystem::path& path);

}  // namespace velarin::ui
