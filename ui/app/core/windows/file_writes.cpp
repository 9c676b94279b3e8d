// The writers of the configuration and export files on Windows. A file is opened without
// following a reparse point in its place (a symbolic link or a junction is refused, never written
// through) and written only when it is a plain disk file.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <system_error>

#include "velarin/ui/storage/files.hpp"

namespace velarin::ui {
namespace {

constexpr std::string_view kNotRegular = "pas un fichier ordinaire";

std::string error_text(DWORD error) {
    return io_error_text(std::error_code(static_cast<int>(error), std::system_category()));
}
std::string last_error_text() { return error_text(GetLastError()); }

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (valid()) CloseHandle(handle_);
    }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// Empty when the open file is a plain disk file; else why it is not written.
std::optional<std::string> not_plain_file(HANDLE file) {
    if (GetFileType(file) != FILE_TYPE_DISK) return std::string(kNotRegular);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) return last_error_text();
    if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE))
        return std::string(kNotRegular);
    return std::nullopt;
}

// Opens for writing, `disposition` as CreateFileW takes it, without following a reparse point.
IoResult<HANDLE> open_plain_file(const std::filesystem::path& path, DWORD disposition) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::unexpected(last_error_text());
    if (const auto refused = not_plain_file(file)) {
        CloseHandle(file);
        return std::unexpected(*refused);
    }
    return file;
}

// Writes every byte at the file's position; the error of the first failure, else 0.
DWORD write_all(HANDLE file, std::string_view contents) {
    while (!contents.empty()) {
        DWORD written = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(contents.size(), 1u << 30));
        if (!WriteFile(file, contents.data(), chunk, &written, nullptr)) return GetLastError();
        if (written == 0) return ERROR_WRITE_FAULT;
        contents.remove_prefix(written);
    }
    return 0;
}

// A name beside `path` that nothing holds yet: "<name>.<16 hexadecimal digits>.tmp".
std::filesystem::path temporary_name(const std::filesystem::path& path) {
    thread_local std::mt19937_64 random([] {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device() ^ GetCurrentProcessId() ^ GetTickCount64();
    }());
    wchar_t suffix[24];
    std::swprintf(suffix, 24, L".%016llx.tmp", static_cast<unsigned long long>(random()));
    std::filesystem::path temporary = path;
    temporary += suffix;
    return temporary;
}

}  // namespace

IoResult<void> write_whole_file(const std::filesystem::path& path, std::string_view contents) {
    auto opened = open_plain_file(path, OPEN_ALWAYS);
    if (!opened) return std::unexpected(opened.error());
    const Handle file(*opened);
    // Emptied only once known to be a plain file.
    DWORD error = SetEndOfFile(file.get()) ? 0 : GetLastError();
    if (error == 0) error = write_all(file.get(), contents);
    if (error != 0) return std::unexpected(error_text(error));
    return {};
}

IoResult<void> append_to_file(const std::filesystem::path& path, std::string_view contents) {
    auto opened = open_plain_file(path, OPEN_ALWAYS);
    if (!opened) return std::unexpected(opened.error());
    const Handle file(*opened);
    LARGE_INTEGER before{};
    if (!SetFilePointerEx(file.get(), LARGE_INTEGER{}, &before, FILE_END)) return std::unexpected(last_error_text());
    // Written whole or not at all: after a failure part-way (a full disk), the file is cut back
    // to its former length.
    if (const DWORD error = write_all(file.get(), contents); error != 0) {
        if (SetFilePointerEx(file.get(), before, nullptr, FILE_BEGIN)) SetEndOfFile(file.get());
        return std::unexpected(error_text(error));
    }
    return {};
}

IoResult<void> replace_file_atomically(const std::filesystem::path& path, std::string_view contents) {
    // A temporary name of its own, created new: nothing left at any fixed name is written to
    // nor through.
    std::filesystem::path temporary;
    HANDLE raw = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && raw == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = temporary_name(path);
        raw = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (raw == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return std::unexpected(error_text(error));
        }
    }
    if (raw == INVALID_HANDLE_VALUE) return std::unexpected(error_text(ERROR_FILE_EXISTS));
    DWORD error = 0;
    {
        const Handle file(raw);
        error = write_all(file.get(), contents);
        if (error == 0 && !FlushFileBuffers(file.get())) error = GetLastError();
    }
    if (error == 0 && !MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = GetLastError();
    if (error != 0) {
        DeleteFileW(temporary.c_str());
        return std::unexpected(error_text(error));
    }
    return {};
}

}  // namespace velarin::ui
