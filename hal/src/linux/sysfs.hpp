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

// The first line of `content`, trimmed.
std::string_view first_line_of(std::string_view content);

// `content`'s first line as a decimal integer; absent when empty or not a whole number.
std::optional<std::int64_t> integer_of(std::string_view content);

// A file of /proc or /sys opened at its first read and kept open: every later read takes it
// again from its start with pread, which makes the kernel produce fresh content. Only a regular
// file is kept, read without blocking and never past kMaxSysfsFileBytes. A read that fails
// closes the file, so that the next one opens the path again (a device that went away and came
// back is found again). One thread at a time.
class KeptFile {
public:
    // Whether each read first checks that the file is still linked: a sysfs file whose device
    // went away fails its reads by itself (the check is left out for a file found on /sys or
    // /proc), but a plain file (a fixture tree) would go on giving its last content, even once
    // another file has taken its place. Files that never go while they are listed (those of
    // /proc, a listed processor's clock) skip the check, which costs a system call.
    enum class Removal : bool { Checked, Unchecked };

    KeptFile() = default;
    explicit KeptFile(std::filesystem::path path, Removal removal = Removal::Checked)
        : path_(std::move(path)), check_removal_(removal == Removal::Checked) {}
    KeptFile(KeptFile&& other) noexcept;
    KeptFile& operator=(KeptFile&& other) noexcept;
    KeptFile(const KeptFile&) = delete;
    KeptFile& operator=(const KeptFile&) = delete;
    ~KeptFile();

    // The whole content, valid until the next read; the errors of read_file_text. A file deleted
    // while kept open is opened again at its path: what was put in its place is read, and an
    // empty path reads as not found.
    HalResult<std::string_view> read();
    // The content's first line, trimmed; absent when unreadable or empty.
    std::optional<std::string_view> line();
    // The first line as a decimal integer; absent when unreadable or not a whole number.
    std::optional<std::int64_t> integer();

    bool is_open() const { return fd_ >= 0; }
    // The last read found nothing at the path.
    bool absent() const { return absent_; }
    const std::filesystem::path& path() const { return path_; }

private:
    void close();

    std::filesystem::path path_;
    bool check_removal_ = true;
    bool removal_checked_ = true;  // for the file open now
    int fd_ = -1;
    bool absent_ = false;
    std::string buffer_;
};

// `absolute` (such as "/proc/stat") under the stand-in's root folder.
std::filesystem::path under_root(const std::filesystem::path& root, std::string_view absolute);

}  // namespace velarin::hal
