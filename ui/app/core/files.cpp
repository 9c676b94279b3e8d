#include "velarin/ui/files.hpp"

#include "velarin/hal/regular_file.hpp"

#include <cerrno>
#include <fstream>
#include <system_error>

namespace velarin::ui {
namespace {

std::string errno_text(int error) {
    return io_error_text(std::error_code(error != 0 ? error : EIO, std::generic_category()));
}

IoResult<void> write_with_mode(const std::filesystem::path& path, std::string_view contents,
                               std::ios::openmode mode) {
    errno = 0;
    std::ofstream out(path, std::ios::binary | mode);
    if (!out) return std::unexpected(errno_text(errno));
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    out.close();
    if (!out) return std::unexpected(errno_text(errno));
    return {};
}

}  // namespace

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

IoResult<void> write_whole_file(const std::filesystem::path& path, std::string_view contents) {
    return write_with_mode(path, contents, std::ios::out | std::ios::trunc);
}

IoResult<void> append_to_file(const std::filesystem::path& path, std::string_view contents) {
    return write_with_mode(path, contents, std::ios::out | std::ios::app);
}

}  // namespace velarin::ui
