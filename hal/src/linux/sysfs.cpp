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
    // O_NONBLOCK: a FIFO fails at once (or is refused below) instead of waiting for a reader;
    // O_NOFOLLOW: a link in the file's place is refused, never written through. O_TRUNC leaves
    // the kernel's attribute files as they are and makes a plain file hold the text alone.
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
    const auto failed = [&](std::string why, int error) {
        std::string message = path.string() + " : " + why;
        if (error == EACCES || error == EPERM) return std::unexpected(HalError::access_denied(std::move(message)));
        return std::unexpected(HalError::unavailable(std::move(message)));
    };
    const auto not_regular = [&] { return failed("pas un fichier ordinaire", 0); };
    if (fd < 0) {
        const int error = errno;
        struct stat there {};
        if (error != EISDIR && ::lstat(path.c_str(), &there) == 0 && !S_ISREG(there.st_mode) && !S_ISDIR(there.st_mode))
            return not_regular();  // a link (ELOOP), a FIFO without reader (ENXIO), a socket…
        return failed(std::strerror(error), error);
    }
    struct stat info {};
    int error = ::fstat(fd, &info) != 0 ? errno : 0;
    if (error == 0 && !S_ISREG(info.st_mode)) {
        ::close(fd);
        return not_regular();
    }
    for (std::size_t done = 0; error == 0 && done < text.size();) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) error = wrote < 0 ? errno : EIO;
        else done += static_cast<std::size_t>(wrote);
    }
    ::close(fd);
    if (error != 0) return failed(std::strerror(error), error);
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
