// The bounded file reader on POSIX: opened without blocking and without following into a
// terminal, checked with fstat, read up to one byte past the limit.
#include "velarin/hal/regular_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "file_errors.hpp"

namespace velarin::hal {

FileReadError file_read_error(int error) {
    FileReadError::Kind kind = FileReadError::Other;
    if (error == ENOENT || error == ENOTDIR)
        kind = FileReadError::NotFound;
    else if (error == EACCES || error == EPERM)
        kind = FileReadError::PermissionDenied;
    else if (error == EISDIR)
        kind = FileReadError::NotRegular;
    return {kind, std::strerror(error)};
}

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::expected<std::string, FileReadError> read_regular_file(const std::filesystem::path& path, std::size_t max_bytes) {
    // O_NONBLOCK: opening a FIFO for reading returns at once instead of waiting for a writer.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0) return std::unexpected(file_read_error(errno));
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return std::unexpected(file_read_error(errno));
    if (S_ISDIR(info.st_mode)) return std::unexpected(file_read_error(EISDIR));
    if (!S_ISREG(info.st_mode))
        return std::unexpected(FileReadError{FileReadError::NotRegular, "pas un fichier ordinaire"});

    // Files of /proc and /sys report a size of 0 or a page: read until the end, whatever the size.
    std::string content;
    char chunk[16384];
    for (;;) {
        const ssize_t got = ::read(file.get(), chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(file_read_error(errno));
        }
        if (got == 0) break;
        if (content.size() + static_cast<std::size_t>(got) > max_bytes)
            return std::unexpected(FileReadError{FileReadError::TooLarge, file_too_large_message(max_bytes)});
        content.append(chunk, static_cast<std::size_t>(got));
    }
    return content;
}

}  // namespace velarin::hal
