#include "velarin/ui/tool_output.hpp"

#include <windows.h>

#include <algorithm>

#include "velarin/hal/text.hpp"

namespace velarin::ui {

std::string decode_tool_output(std::string_view bytes) {
    if (bytes.empty() || hal::is_valid_utf8(bytes)) return std::string(bytes);
    // A child started by a program with a console shares it; one started by a windowed program
    // gets a console of its own, whose code page is the OEM one.
    UINT code_page = GetConsoleOutputCP();
    if (code_page == 0) code_page = GetOEMCP();
    const int size = static_cast<int>(std::min<std::size_t>(bytes.size(), 0x7fffffff));
    const int length = MultiByteToWideChar(code_page, 0, bytes.data(), size, nullptr, 0);
    if (length <= 0) return hal::utf8_lossy(bytes);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(code_page, 0, bytes.data(), size, wide.data(), length);
    return hal::narrow(wide);
}

}  // namespace velarin::ui
