#include <windows.h>

#include <algorithm>
#include <system_error>

#include "velarin/ui/files.hpp"

namespace velarin::ui {
namespace {

std::string last_error_text() {
    return io_error_text(std::error_code(static_cast<int>(GetLastError()), std::system_category()));
}

}  // namespace

IoResult<void> replace_file_atomically(const std::filesystem::path& path, std::string_view contents) {
    std::filesystem::path temporary = path;
    temporary += L".tmp";
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::unexpected(last_error_text());
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < contents.size()) {
        DWORD written = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(contents.size() - done, 1u << 30));
        ok = WriteFile(file, contents.data() + done, chunk, &written, nullptr) != 0;
        done += written;
    }
    if (ok) ok = FlushFileBuffers(file) != 0;
    const std::string error = ok ? std::string() : last_error_text();
    CloseHandle(file);
    if (!ok) {
        DeleteFileW(temporary.c_str());
        return std::unexpected(error);
    }
    if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const std::string move_error = last_error_text();
        DeleteFileW(temporary.c_str());
        return std::unexpected(move_error);
    }
    return {};
}

}  // namespace velarin::ui
