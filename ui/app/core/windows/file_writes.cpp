// The writers of the configuration and export files on Windows. A file is opened without
// following a reparse point in its place (a symbolic link or a junction is refused, never written
// through) and written only when it is a plain disk file.
#include <windows.h>

#include <aclapi.h>

#include <algorithm>
#include <cstdint>
#include <vector>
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

// The process token's `kind` (TokenUser or TokenOwner) as its bytes; empty when it cannot be read.
std::vector<unsigned char> token_information(TOKEN_INFORMATION_CLASS kind) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    const Handle held(token);
    DWORD size = 0;
    GetTokenInformation(token, kind, nullptr, 0, &size);
    std::vector<unsigned char> bytes(size);
    if (size == 0 || !GetTokenInformation(token, kind, bytes.data(), size, &size)) return {};
    return bytes;
}

// The file's owner is this process's user, or the owner it gives what it creates (for an
// elevated administrator, the Administrators group).
bool owned_by_this_user(HANDLE file) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS)
        return false;
    bool ours = false;
    if (owner != nullptr && IsValidSid(owner)) {
        const auto user = token_information(TokenUser);
        const auto creator = token_information(TokenOwner);
        ours = (!user.empty() && EqualSid(owner, reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid)) ||
               (!creator.empty() && EqualSid(owner, reinterpret_cast<const TOKEN_OWNER*>(creator.data())->Owner));
    }
    LocalFree(descriptor);
    return ours;
}

std::uint64_t file_time_ticks(FILETIME time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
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

void remove_left_file(const std::filesystem::path& path, std::chrono::seconds age) noexcept {
    // The entry itself (a reparse point is opened, not followed; a folder cannot be opened so).
    // A file that another copy of the program is still writing is held without sharing: it is
    // not opened at all. Removed through this very handle, so that what was looked at is what
    // goes.
    const Handle file(CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES | READ_CONTROL,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.valid() || GetFileType(file.get()) != FILE_TYPE_DISK) return;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file.get(), &info)) return;
    if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE))
        return;
    if (info.nNumberOfLinks != 1) return;
    FILETIME now_time{};
    GetSystemTimeAsFileTime(&now_time);
    // File times count 100 ns steps. Written too recently, or at a moment still to come: kept.
    const std::uint64_t written = file_time_ticks(info.ftLastWriteTime);
    const std::uint64_t now = file_time_ticks(now_time);
    const auto age_ticks = static_cast<std::uint64_t>(age.count()) * 10'000'000u;
    if (written > now || now - written < age_ticks) return;
    if (!owned_by_this_user(file.get())) return;
    FILE_DISPOSITION_INFO removal{TRUE};
    SetFileInformationByHandle(file.get(), FileDispositionInfo, &removal, sizeof removal);
}

}  // namespace velarin::ui
