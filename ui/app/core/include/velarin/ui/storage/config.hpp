// The per-user configuration folder: %APPDATA%\Velarin, else HOME/.config/Velarin. It holds the
// preferences, the notice flag, the change journal and the exports folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace velarin::ui {

// The error text of every writer when there is no configuration folder.
inline constexpr std::string_view kNoConfigFolder = "dossier de configuration introuvable";

// The folder from the two variables' values (absent when unset or empty). Creates nothing.
std::optional<std::filesystem::path> config_dir_from(const std::optional<std::filesystem::path>& appdata,
                                                     const std::optional<std::filesystem::path>& home);
// The folder from the environment's APPDATA and HOME. Creates nothing.
std::optional<std::filesystem::path> config_dir();

}  // namespace velarin::ui
