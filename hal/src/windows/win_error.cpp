#include "velarin/hal/windows_error.hpp"

#include "velarin/hal/text.hpp"

namespace velarin::hal {

std::string windows_error_text(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text;
    if (length != 0 && buffer != nullptr) {
        text = narrow(std::wstring_view(buffer, length));
        LocalFree(buffer);
    }
    text = std::string(trim_unicode(text));
    if (text.empty()) text = "erreur Windows " + std::to_string(code);
    return text;
}

}  // namespace velarin::hal
