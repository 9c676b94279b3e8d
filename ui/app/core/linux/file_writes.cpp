#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "velarin/ui/files.hpp"

namespace velarin::ui {
namespace {

std::string errno_text() { return io_error_text(std::error_code(errno, std::generic_category())); }

}  // namespace

IoResult<void> replace_file_atomically(const std::filesystem::path& path, std::string_view contents) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return std::unexpected(errno_text());
    std::size_t done = 0;
    while (done < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const auto error = errno_text();
            ::close(fd);
            ::unlink(temporary.c_str());
            return std::unexpected(error);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const auto error = errno_text();
        ::unlink(temporary.c_str());
        return std::unexpected(error);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const auto error = errno_text();
        ::unlink(temporary.c_str());
        return std::unexpected(error);
    }
    return {};
}

}  // namespace velarin::ui
