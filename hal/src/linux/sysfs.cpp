#include "linux/sysfs.hpp"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>

#include "file_errors.hpp"
#include "linux/read_costs_count.hpp"
#include "velarin/hal/regular_file.hpp"
#include "velarin/hal/text.hpp"

namespace velarin::hal {
namespace {

HalError unreadable(const std::filesystem::path& path, const FileReadError& error) {
    std::string message = path.string() + " illisible : " + error.message;
    if (error.kind == FileReadError::PermissionDenied) return HalError::access_denied(std::move(message));
    return HalError::unavailable(std::move(message));
}

}  // namespace

HalResult<std::string> read_file_text(const std::filesystem::path& path) {
    auto content = read_regular_file(path, kMaxSysfsFileBytes);
    if (!content) return std::unexpected(unreadable(path, content.error()));
    return std::move(*content);
}

std::string_view first_line_of(std::string_view content) { return trim_unicode(content.substr(0, content.find('\n'))); }

std::optional<std::int64_t> integer_of(std::string_view content) {
    const std::string_view line = first_line_of(content);
    if (line.empty()) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (error != std::errc() || end != line.data() + line.size()) return std::nullopt;
    return value;
}

KeptFile::KeptFile(KeptFile&& other) noexcept
    : path_(std::move(other.path_)),
      check_removal_(other.check_removal_),
      removal_checked_(other.removal_checked_),
      fd_(std::exchange(other.fd_, -1)),
      absent_(other.absent_),
      buffer_(std::move(other.buffer_)) {}

KeptFile& KeptFile::operator=(KeptFile&& other) noexcept {
    if (this != &other) {
        close();
        path_ = std::move(other.path_);
        check_removal_ = other.check_removal_;
        removal_checked_ = other.removal_checked_;
        fd_ = std::exchange(other.fd_, -1);
        absent_ = other.absent_;
        buffer_ = std::move(other.buffer_);
    }
    return *this;
}

KeptFile::~KeptFile() { close(); }

void KeptFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

HalResult<std::string_view> KeptFile::read() {
    const FileReadCount count;
    absent_ = false;
    const auto failed = [&](FileReadError error) -> HalResult<std::string_view> {
        close();
        absent_ = error.kind == FileReadError::NotFound;
        return std::unexpected(unreadable(path_, error));
    };
    struct stat info {};
    // Removed while kept open: the path is opened again, so a file put in its place (a device
    // that came back, a file replaced whole) is read, and a path left empty reads as not found.
    if (fd_ >= 0 && removal_checked_ && (::fstat(fd_, &info) != 0 || info.st_nlink == 0)) close();
    if (fd_ < 0) {
        // O_NONBLOCK: opening a FIFO for reading returns at once instead of waiting for a writer.
        fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd_ < 0) return failed(file_read_error(errno));
        if (::fstat(fd_, &info) != 0) return failed(file_read_error(errno));
        if (S_ISDIR(info.st_mode)) return failed(file_read_error(EISDIR));
        if (!S_ISREG(info.st_mode)) return failed(FileReadError{FileReadError::NotRegular, "pas un fichier ordinaire"});
        // A file of /sys or /proc whose object went away fails its reads by itself: no check.
        struct statfs system {};
        removal_checked_ = check_removal_ && !(::fstatfs(fd_, &system) == 0 &&
                                               (system.f_type == SYSFS_MAGIC || system.f_type == PROC_SUPER_MAGIC));
    }
    // The kernel gives a /proc or /sys file whole when the buffer holds it, so a short read
    // ends it; the buffer keeps the size of the largest content, for one read the next time.
    if (buffer_.size() < 4096) buffer_.resize(4096);
    std::size_t length = 0;
    for (;;) {
        const std::size_t room = buffer_.size() - length;
        const ssize_t got = ::pread(fd_, buffer_.data() + length, room, static_cast<off_t>(length));
        if (got < 0) {
            if (errno == EINTR) continue;
            return failed(file_read_error(errno));
        }
        length += static_cast<std::size_t>(got);
        if (static_cast<std::size_t>(got) < room) break;
        if (length >= kMaxSysfsFileBytes + 1)
            return failed(FileReadError{FileReadError::TooLarge, file_too_large_message(kMaxSysfsFileBytes)});
        buffer_.resize(std::min(buffer_.size() * 2, kMaxSysfsFileBytes + 1));
    }
    if (length > kMaxSysfsFileBytes)
        return failed(FileReadError{FileReadError::TooLarge, file_too_large_message(kMaxSysfsFileBytes)});
    return std::string_view(buffer_.data(), length);
}

std::optional<std::string_view> KeptFile::line() {
    const auto content = read();
    if (!content || content->empty()) return std::nullopt;
    return first_line_of(*content);
}

std::optional<std::int64_t> KeptFile::integer() {
    const auto content = read();
    if (!content) return std::nullopt;
    return integer_of(*content);
}

std::optional<std::string> read_line(const std::filesystem::path& path) {
    const auto content = read_regular_file(path, kMaxSysfsFileBytes);
    if (!content || content->empty()) return std::nullopt;
    return std::string(first_line_of(*content));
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
        if (wrote <= 0)
            error = wrote < 0 ? errno : EIO;
        else
            done += static_cast<std::size_t>(wrote);
    }
    ::close(fd);
    if (error != 0) return failed(std::strerror(error), error);
    return {};
}

std::optional<std::int64_t> read_integer(const std::filesystem::path& path) {
    const auto content = read_regular_file(path, kMaxSysfsFileBytes);
    if (!content) return std::nullopt;
    return integer_of(*content);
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
