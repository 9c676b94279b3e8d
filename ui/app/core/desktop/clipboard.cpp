#include "velarin/ui/desktop/clipboard.hpp"

#include "velarin/hal/error.hpp"
#include "velarin/hal/text.hpp"
#include "velarin/ui/sections/diagnostic_lines.hpp"

namespace velarin::ui {

std::string diagnostics_text_lines(std::span<const std::string> lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += "\r\n";
        text += lines[i];
    }
    return text;
}

std::string diagnostics_text_lines(std::span<const DetailRow> rows) {
    const std::vector<std::string> lines = detail_rows_to_lines(rows);
    return diagnostics_text_lines(std::span<const std::string>(lines));
}

namespace {

// UTF-16 code units of valid UTF-8 text.
std::u16string utf16_units(std::string_view valid) {
    std::u16string out;
    for (std::size_t i = 0; i < valid.size();) {
        const auto lead = static_cast<unsigned char>(valid[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t cp = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(valid[i + k]) & 0x3F);
        i += length;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

}  // namespace

std::string clipboard_utf16le(std::string_view text) {
    const std::u16string wide = utf16_units(hal::utf8_lossy(text));
    std::string bytes = "\xFF\xFE";
    bytes.reserve(2 + wide.size() * 2);
    for (const char16_t unit : wide) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

std::string clipboard_tool_failure(std::string_view tool, std::uint32_t exit_code) {
    return std::string(tool) + " a renvoyé " + hal::exit_code_text(exit_code);
}

}  // namespace velarin::ui
