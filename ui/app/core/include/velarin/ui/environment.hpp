// Environment variables as the desktop program reads them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace velarin::ui {

// The variable's value as UTF-8 text; absent when it is unset or not valid Unicode.
std::optional<std::string> environment_text(const char* name);

// The variable's value as a path, in the platform's own encoding; absent when it is unset or
// empty (a variable set to nothing names no folder).
std::optional<std::filesystem::path> environment_path(const char* name);

}  // namespace velarin::ui
