#include "velarin/ui/environment.hpp"

#include <windows.h>

#include "velarin/hal/text.hpp"

namespace velarin::ui {
namespace {

// The variable's UTF-16 value; absent when it is unset.
std::optional<std::wstring> read_wide(const char* name) {
    const std::wstring wide_name = hal::widen(name);
    SetLastError(ERROR_SUCCESS);
    DWORD size = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
    if (size == 0) {
        if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
        return std::wstring();
    }
    std::wstring value(size, L'\0');
    for (;;) {
        const DWORD written = GetEnvironmentVariableW(wide_name.c_str(), value.data(), size);
        if (written == 0) {
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
            return std::wstring();
        }
        if (written < size) {
            value.resize(written);
            return value;
        }
        size = written;  // the value grew in between
        value.assign(size, L'\0');
    }
}

bool is_valid_utf16(std::wstring_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::string> environment_text(const char* name) {
    auto value = read_wide(name);
    if (!value || !is_valid_utf16(*value)) return std::nullopt;
    return hal::narrow(*value);
}

std::optional<std::filesystem::path> environment_path(const char* name) {
    auto value = read_wide(name);
    if (!value || value->empty()) return std::nullopt;
    return std::filesystem::path(*value);
}

}  // namespace velarin::ui
