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

// A renderer name fit for one line of the file: short, UTF-8, without control characters.
bool printable_line(std::string_view text) {
    if (text.size() > kMaxRendererBytes || !hal::is_valid_utf8(text)) return false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return false;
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
