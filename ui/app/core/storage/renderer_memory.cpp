#include "velarin/ui/storage/renderer_memory.hpp"

#include <cstdint>

#include "velarin/hal/text.hpp"

namespace velarin::ui {

namespace {

constexpr std::string_view kHeader = "velarin opengl renderer 1\n";
constexpr std::size_t kMaxFileBytes = 64 * 1024;

// A 64-bit FNV-1a digest of the key, in hexadecimal: the file keeps no machine details.
std::string key_digest(std::string_view key) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : key) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    constexpr std::string_view kDigits = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4) text[static_cast<std::size_t>(i)] = kDigits[hash & 0xF];
    return text;
}

// Far above any renderer name a driver gives.
constexpr std::size_t kMaxRendererBytes = 256;

// Whether a code point is one a name can show: not a control character (C0, DEL, C1), not a line
// or paragraph separator, not a format character (soft hyphen, zero-width and direction marks,
// byte order mark, interlinear annotations, tags), not a noncharacter.
bool printable(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
    if (c == 0xAD || c == 0x061C || c == 0x180E || c == 0xFEFF) return false;
    if ((c >= 0x0600 && c <= 0x0605) || c == 0x06DD || c == 0x070F || c == 0x08E2) return false;
    if ((c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F)) return false;
    if ((c >= 0xFFF9 && c <= 0xFFFB) || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE) return false;
    if ((c >= 0x1BCA0 && c <= 0x1BCA3) || (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0000 && c <= 0xE007F))
        return false;
    return true;
}

// A renderer name fit for one line of the file: short, UTF-8, printable characters only.
bool printable_line(std::string_view text) {
    if (text.size() > kMaxRendererBytes || !hal::is_valid_utf8(text)) return false;
    for (const char32_t c : hal::code_points(text)) {
        if (!printable(c)) return false;
    }
    return true;
}

}  // namespace

std::string renderer_memory_text(std::string_view key, std::string_view renderer) {
    std::string text(kHeader);
    text += "driver ";
    text += key_digest(key);
    text += '\n';
    // A name that the file cannot hold is not kept: the next start asks again (kept as no name,
    // it would read as a machine without OpenGL).
    if (!printable_line(renderer)) return text;
    text += "renderer ";
    text += renderer;
    text += '\n';
    return text;
}

std::optional<std::string> recalled_renderer(std::string_view text, std::string_view key) {
    if (!text.starts_with(kHeader)) return std::nullopt;
    text.remove_prefix(kHeader.size());
    const std::string driver_line = "driver " + key_digest(key) + "\n";
    if (!text.starts_with(driver_line)) return std::nullopt;
    text.remove_prefix(driver_line.size());
    constexpr std::string_view kRenderer = "renderer ";
    if (!text.starts_with(kRenderer) || !text.ends_with('\n')) return std::nullopt;
    text.remove_prefix(kRenderer.size());
    text.remove_suffix(1);
    if (!printable_line(text)) return std::nullopt;
    return std::string(text);
}

std::optional<std::string> recall_renderer(const std::filesystem::path& file, std::string_view key) {
    const std::optional<std::string> text = read_whole_file(file, kMaxFileBytes);
    if (!text) return std::nullopt;
    return recalled_renderer(*text, key);
}

IoResult<void> remember_renderer(const std::filesystem::path& file, std::string_view key, std::string_view renderer) {
    return replace_file_atomically(file, renderer_memory_text(key, renderer));
}

}  // namespace velarin::ui
