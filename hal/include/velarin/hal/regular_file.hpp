// Reading a file that comes from outside (a profile, the firmware table, a configuration file)
// without trusting what is at its path: only a regular file is read, checked on the open
// descriptor and without blocking (a FIFO or a device such as /dev/zero is refused, never waited
// on), and never more than the caller's limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

namespace velarin::hal {

inline constexpr std::size_t kKiB = std::size_t{1} << 10;
inline constexpr std::size_t kMiB = std::size_t{1} << 20;

struct FileReadError {
    enum Kind : std::uint8_t {
        NotFound,          // message: the system's text
        PermissionDenied,  // message: the system's text
        NotRegular,        // a folder (the system's text), or "pas un fichier ordinaire"
        TooLarge,          // "fichier de plus de 1 Mio"
        Other,             // message: the system's text
    };
    Kind kind = Other;
    std::string message;

    friend bool operator==(const FileReadError&, const FileReadError&) = default;
};

// The whole content of the regular file at `path`, at most `max_bytes` bytes; a longer file is
// refused with FileReadError::TooLarge and nothing of it is kept.
std::expected<std::string, FileReadError> read_regular_file(const std::filesystem::path& path, std::size_t max_bytes);

// "fichier de plus de 16 Mio", "… 64 Kio", "… 100 octets".
std::string file_too_large_message(std::size_t max_bytes);

}  // namespace velarin::hal
