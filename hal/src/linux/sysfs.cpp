#include "linux/sysfs.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

#include "velarin/hal/text.hpp"

namespace velarin::hal {

HalResult<std::string> read_file_text(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        const int error = errno;
        std::string message = path.string() + " illisible : " + std::strerror(error);
        if (error == EACCES || error == EPERM) return std::unexpected(HalError::access_denied(std::move(message)));
        return std::unexpected(HalError::unavailable(std::move(message)));
    }
    std::ostringstream content;
    content << file.rdbuf();
    return std::move(content).str();
}

std::optional<std::string> read_line(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::string line;
    if (!file || !std::getline(file, line)) return std::nullopt;
    return std::string(trim_unicode(line));
}

std::optional<std::int64_t> read_integer(const std::filesystem::path& path) {
    const auto line = read_line(path);
    if (!line || line->empty()) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(line->data(), line->data() + line->size(), value);
    if (error != std::errc() || end != line->data() + line->size()) return std::nullopt;
    return value;
}

std::vector<std::filesystem::path> sorted_entries(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> entries;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        entries.push_back(it->path());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::filesystem::path under_root(const std::filesystem::path& root, std::string_view absolute) {
    while (!absolute.empty() && absolute.front() == '/') absolute.remove_prefix(1);
    return root / absolute;
}

}  // namespace velarin::hal
