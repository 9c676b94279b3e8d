#include "velarin/ui/storage/preferences.hpp"

#include <array>

#include "velarin/hal/text.hpp"
#include "velarin/ui/storage/config.hpp"

namespace velarin::ui {
namespace {

constexpr std::string_view kNoticeFile = "notice-accepted";

struct Field {
    std::string_view key;
    bool Preferences::*member;
};

constexpr std::array<Field, 7> kFields = {{
    {"run_in_background", &Preferences::run_in_background},
    {"start_with_windows", &Preferences::start_with_windows},
    {"auto_quiet", &Preferences::auto_quiet},
    {"dark_mode", &Preferences::dark_mode},
    {"overlay", &Preferences::overlay},
    {"overlay_top", &Preferences::overlay_top},
    {"overlay_left", &Preferences::overlay_left},
}};

// Far above the 7 lines of the preferences and the one byte of the notice.
constexpr std::size_t kMaxConfigFileBytes = 64 * 1024;

std::optional<std::string> read_utf8_file(const std::filesystem::path& path) {
    auto text = read_whole_file(path, kMaxConfigFileBytes);
    if (!text || !hal::is_valid_utf8(*text)) return std::nullopt;
    return text;
}

}  // namespace

std::string format_preferences(const Preferences& preferences) {
    std::string text;
    for (const auto& field : kFields) {
        text += field.key;
        text += '=';
        text += preferences.*field.member ? "true" : "false";
        text += '\n';
    }
    return text;
}

Preferences parse_preferences(std::string_view text) {
    Preferences preferences;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = hal::trim_unicode(line.substr(0, equals));
        const std::string_view value = hal::trim_unicode(line.substr(equals + 1));
        for (const auto& field : kFields) {
            if (key != field.key) continue;
            if (value == "true") preferences.*field.member = true;
            if (value == "false") preferences.*field.member = false;
        }
    }
    return preferences;
}

Preferences load_preferences(const std::optional<std::filesystem::path>& folder) {
    if (!folder) return {};
    const auto text = read_utf8_file(*folder / kPreferencesFileName);
    return text ? parse_preferences(*text) : Preferences{};
}

Preferences load_preferences() { return load_preferences(config_dir()); }

IoResult<void> save_preferences(const Preferences& preferences, const std::optional<std::filesystem::path>& folder) {
    if (!folder) return std::unexpected(std::string(kNoConfigFolder));
    const std::string text = format_preferences(preferences);
    if (auto created = create_folders(*folder); !created) return created;
    return replace_file_atomically(*folder / kPreferencesFileName, text);
}

IoResult<void> save_preferences(const Preferences& preferences) { return save_preferences(preferences, config_dir()); }

bool read_notice_accepted(const std::optional<std::filesystem::path>& folder) {
    if (!folder) return false;
    const auto text = read_utf8_file(*folder / kNoticeFile);
    return text && hal::trim_unicode(*text) == "1";
}

bool read_notice_accepted() { return read_notice_accepted(config_dir()); }

IoResult<void> write_notice_accepted(const std::optional<std::filesystem::path>& folder) {
    if (!folder) return std::unexpected(std::string(kNoConfigFolder));
    if (auto created = create_folders(*folder); !created) return created;
    return write_whole_file(*folder / kNoticeFile, "1");
}

IoResult<void> write_notice_accepted() { return write_notice_accepted(config_dir()); }

}  // namespace velarin::ui
