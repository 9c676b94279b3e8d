// The writers of the configuration and export files on POSIX. Every file is opened without
// blocking (a FIFO is refused at once, never waited on) and without following a link in its
// place, and is written only once fstat shows a regular file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <random>
#include <system_error>
#include <utility>

#include "velarin/ui/storage/files.hpp"

namespace velarin::ui {
namespace {

constexpr std::string_view kNotRegular = "pas un fichier ordinaire";
constexpr int kWriteFlags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;

std::string system_text(int error) { return io_error_text(std::error_code(error, std::generic_category())); }

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { close(); }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    // Closes now; the error number of a failed close, else 0.
    int close() {
        if (fd_ < 0) return 0;
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// Why `path` could not be opened for writing: "pas un fichier ordinaire" when something other
// than a file or a folder is in its place (a link, a FIFO without reader, a socket), else the
// system's text.
std::string open_failure(const std::filesystem::path& path, int error) {
    struct stat there {};
    if (error != EISDIR && ::lstat(path.c_str(), &there) == 0 && !S_ISREG(there.st_mode) && !S_ISDIR(there.st_mode))
        return std::string(kNotRegular);
    return system_text(error);
}

// Opens `path` for writing with `flags` added, refusing anything but a regular file.
IoResult<int> open_regular(const std::filesystem::path& path, int flags) {
    Fd fd(::open(path.c_str(), kWriteFlags | flags, 0644));
    if (fd.get() < 0) return std::unexpected(open_failure(path, errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return std::unexpected(system_text(errno));
    if (!S_ISREG(info.st_mode)) return std::unexpected(std::string(kNotRegular));
    return fd.release();  // handed to the caller
}

// Writes every byte; the error number of the first failure, else 0.
int write_all(int fd, std::string_view contents) {
    while (!contents.empty()) {
        const ssize_t n = ::write(fd, contents.data(), contents.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        contents.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// A name beside `path` that nothing holds yet: "<name>.<16 hexadecimal digits>.tmp".
std::filesystem::path temporary_name(const std::filesystem::path& path) {
    thread_local std::mt19937_64 random([] {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device() ^ static_cast<std::uint64_t>(::getpid());
    }());
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(random()));
    std::filesystem::path temporary = path;
    temporary += suffix;
    return temporary;
}

}  // namespace

IoResult<void> write_whole_file(const std::filesystem::path& path, std::string_view contents) {
    auto opened = open_regular(path, O_CREAT);
    if (!opened) return std::unexpected(opened.error());
    Fd fd(*opened);
    // Emptied only once known to be a regular file.
    int error = ::ftruncate(fd.get(), 0) != 0 ? errno : 0;
    if (error == 0) error = write_all(fd.get(), contents);
    if (const int closed = fd.close(); error == 0) error = closed;
    if (error != 0) return std::unexpected(system_text(error));
    return {};
}

IoResult<void> append_to_file(const std::filesystem::path& path, std::string_view contents) {
    auto opened = open_regular(path, O_CREAT | O_APPEND);
    if (!opened) return std::unexpected(opened.error());
    Fd fd(*opened);
    const off_t before = ::lseek(fd.get(), 0, SEEK_END);
    if (before < 0) return std::unexpected(system_text(errno));
    // Written whole or not at all: after a short write (a full disk), the file is cut back to
    // its former length, so that the next append does not land on half a line.
    int error = write_all(fd.get(), contents);
    if (error != 0) {
        (void)::ftruncate(fd.get(), before);
        return std::unexpected(system_text(error));
    }
    if (const int closed = fd.close(); closed != 0) return std::unexpected(system_text(closed));
    return {};
}

IoResult<void> replace_file_atomically(const std::filesystem::path& path, std::string_view contents) {
    // A temporary name of its own, created exclusively: a file, link or FIFO left at any fixed
    // name is never written to nor through.
    std::filesystem::path temporary;
    int raw = -1;
    for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
        temporary = temporary_name(path);
        raw = ::open(temporary.c_str(), kWriteFlags | O_CREAT | O_EXCL, 0644);
        if (raw < 0 && errno != EEXIST) return std::unexpected(system_text(errno));
    }
    if (raw < 0) return std::unexpected(system_text(EEXIST));
    Fd fd(raw);
    int error = write_all(fd.get(), contents);
    if (error == 0 && ::fsync(fd.get()) != 0) error = errno;
    if (const int closed = fd.close(); error == 0) error = closed;
    if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return std::unexpected(system_text(error));
    }
    return {};
}

void remove_left_file(const std::filesystem::path& path, std::chrono::seconds age) noexcept {
    // The entry itself, by its name: only the folder's owner (the user) can put another in its
    // place between the look and the removal.
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return;
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || info.st_nlink != 1) return;
    timespec now{};
    if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return;
    // Written too recently, or at a moment still to come (a clock set back): kept.
    if (info.st_mtim.tv_sec > now.tv_sec || now.tv_sec - info.st_mtim.tv_sec < age.count()) return;
    ::unlink(path.c_str());
}

}  // namespace velarin::ui
