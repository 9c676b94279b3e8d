// Start at sign-in. Windows: the string value "Velarin" under the current user's Run key,
// read and changed only through reg.exe. Linux: the XDG autostart entry
// ~/.config/autostart/velarin.desktop. Present means enabled.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "velarin/ui/storage/files.hpp"

namespace velarin::ui {

inline constexpr std::string_view kRunKey = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr std::string_view kRunValueName = "Velarin";

// The command that starts the program hidden: the quoted path, a space and --background.
std::string autostart_command(const std::filesystem::path& executable);

// The reg.exe argument vectors (after the program) for the Run value.
std::array<std::string, 4> autostart_query_arguments();
std::array<std::string, 9> autostart_add_arguments(const std::filesystem::path& executable);
std::array<std::string, 5> autostart_delete_arguments();

// "impossible d'activer le démarrage Windows : {}" (or "de désactiver") with the tool's standard
// error decoded as UTF-8 (invalid bytes replaced) and trimmed.
std::string autostart_refusal(bool enable, std::string_view tool_stderr);

// The XDG entry: a [Desktop Entry] whose Exec line is the quoted path followed by --background.
std::string autostart_desktop_entry(const std::filesystem::path& executable);
// One Exec argument in double quotes, escaped by the desktop-entry rules.
std::string quote_desktop_exec_argument(std::string_view argument);

// Whether the entry exists; never fails (any problem reads as absent).
bool autostart_enabled();
// Makes the entry exist (enable) or not exist; the error text is shown and journaled by the caller.
IoResult<void> set_autostart(const std::filesystem::path& executable, bool enable);

}  // namespace velarin::ui
