// The bounded file reader on Windows: only a disk file (no device, pipe or console) is read.
#include "velarin/hal/regular_file.hpp"

#include <windows.h>

#include "velarin/hal/windows_error.hpp"

namespace velarin::hal {
namespace {

FileReadError system_error(DWORD code) {
    FileReadError::Kind kind = FileReadError::Other;
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
        kind = FileReadError::NotFound;
    else if (code == ERROR_ACCESS_DENIED)
        kind = FileReadError::PermissionDenied;
    return {kind, windows_error_text(code)};
}

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

}  // namespace

std::expected<std::string, FileReadError> read_regular_file(const std::filesystem::path& path, std::size_t max_bytes) {
    // A folder cannot be opened this way (no FILE_FLAG_BACKUP_SEMANTICS): access is denied.
    const FileHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) return std::unexpected(system_error(GetLastError()));
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        return std::unexpected(FileReadError{FileReadError::NotRegular, "pas un fichier ordinaire"});
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(file.get(), &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::unexpected(FileReadError{FileReadError::NotRegular, "pas un fichier ordinaire"});

    std::string content;
    char chunk[16384];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), chunk, sizeof chunk, &got, nullptr))
            return std::unexpected(system_error(GetLastError()));
        if (got == 0) break;
        if (content.size() + got > max_bytes)
            return std::unexpected(FileReadError{FileReadError::TooLarge, file_too_large_message(max_bytes)});
        content.append(chunk, got);
    }
    return content;
}

}  // namespace velarin::hal
