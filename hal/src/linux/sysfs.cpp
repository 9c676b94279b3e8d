#include "linux/sysfs.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "velarin/hal/regular_file.hpp"
#include "velarin/hal/text.hpp"

namespace velarin::hal {

HalResult<std::string> read_file_text(const std::filesystem::path& path) {
    auto content = read_regular_file(path, kMaxSysfsFileBytes);
    if (!content) {
        std::string message = path.string() + " illisible : " + content.error().message;
        if (content.error().kind == FileReadError::PermissionDenied)
            return std::unexpected(HalError::access_denied(std::move(message)));
        return std::unexpected(HalError::unavailable(std::move(message)));
    }
    return std::move(*content);
}

std::optional<std::string> read_line(const std::filesystem::path& path) {
    const auto content = read_regular_file(path, kMaxSysfsFileBytes);
    if (!content || content->empty()) return std::nullopt;
    return std::string(trim_unicode(std::string_view(*content).substr(0, content->find('\n'))));
}

HalResult<void> write_file_text(const std::filesystem::path& path, std::string_view text) {
    // O_NONBLOCK: a FIFO without a reader fails at once instead of waiting for one.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    const auto failed = [&](int error) {
        std::string message = path.string() + " : " + std::strerror(error);
        if (error == EACCES || error == EPERM) return std::unexpected(HalError::access_denied(std::move(message)));
        return std::unexpected(HalError::unavailable(std::move(message)));
    };
    if (fd < 0) return failed(errno);
    struct stat info {};
    int error = ::fstat(fd, &info) != 0 ? errno : 0;
    if (error == 0 && !S_ISREG(info.st_mode)) error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    for (std::size_t done = 0; error == 0 && done < text.size();) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) error = wrote < 0 ? errno : EIO;
        else done += static_cast<std::size_t>(wrote);
    }
    ::close(fd);
    if (error != 0) return failed(error);
    return {};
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
