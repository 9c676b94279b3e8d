#include "windows/win_util.hpp"

#include "velarin/hal/windows_error.hpp"

#include "fill.hpp"

namespace velarin::cli::win {

std::string system_error_text(DWORD code) {
    std::string text = hal::windows_error_text(code);
    while (!text.empty() && text.back() == '.') text.pop_back();
    return fill("{} (erreur {})", text, code);
}

bool executable_path(std::wstring& path, DWORD& error) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            error = GetLastError();
            return false;
        }
        if (length < buffer.size() && GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
            buffer.resize(length);
            path = std::move(buffer);
            return true;
        }
        if (buffer.size() >= 32768) {
            error = ERROR_INSUFFICIENT_BUFFER;
            return false;
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace velarin::cli::win
