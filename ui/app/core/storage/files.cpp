#include "velarin/ui/storage/files.hpp"

#include "velarin/hal/regular_file.hpp"

#include <system_error>

namespace velarin::ui {

std::string io_error_text(const std::error_code& error) { return error.message(); }

IoResult<void> create_folders(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return std::unexpected(io_error_text(ec));
    return {};
}

std::optional<std::string> read_whole_file(const std::filesystem::path& path, std::size_t max_bytes) {
    auto contents = hal::read_regular_file(path, max_bytes);
    if (!contents) return std::nullopt;
    return std::move(*contents);
}

}  // namespace velarin::ui
