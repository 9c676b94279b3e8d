// Conversions between UTF-8 text and file-system paths (UTF-16 on Windows).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velarin::ui {

std::filesystem::path path_from_utf8(std::string_view text);
// The path's display text as UTF-8.
std::string path_to_utf8(const std::filesystem::path& path);

}  // namespace velarin::ui
