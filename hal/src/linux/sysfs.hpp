// Small readers for the files of /proc and /sys that the Linux stand-ins use.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velarin/hal/error.hpp"

namespace velarin::hal {

// Files of /proc and /sys are read only when they are regular files, and never past this size.
inline constexpr std::size_t kMaxSysfsFileBytes = std::size_t{16} << 20;

// The whole file; HalError::Unavailable (AccessDenied when refused) "{path} illisible : {text}"
// when it cannot be read.
HalResult<std::string> read_file_text(const std::filesystem::path& path);

// The file's first line, trimmed; absent when the file cannot be read or is empty.
std::optional<std::string> read_line(const std::filesystem::path& path);

// Writes `text` as the content of an existing regular file (a sysfs attribute), never waiting
// on a FIFO nor writing through a link; HalError::Unavailable (AccessDenied when refused)
// "{path} : {system text}", or "{path} : pas un fichier ordinaire" when something else is there.
HalResult<void> write_file_text(const std::filesystem::path& path, std::string_view text);

// The file's first line as a decimal integer; absent when unreadable or not a whole number.
std::optional<std::int64_t> read_integer(const std::filesystem::path& path);

// The entries of a folder sorted by name; empty when it cannot be listed.
std::vector<std::filesystem::path> sorted_entries(const std::filesystem::path& folder);

// `absolute` (such as "/proc/stat") under the stand-in's root folder.
std::filesystem::path under_root(const std::filesystem::path& root, std::string_view absolute);

}  // namespace velarin::hal
