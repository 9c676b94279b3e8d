// Loading every profile file of a profiles folder, in a fixed order.
#include <algorithm>
#include <system_error>

#include "velarin/hal/profile.hpp"
#include "velarin/hal/regular_file.hpp"
#include "velarin/hal/text.hpp"

namespace velarin::hal {
namespace {

std::string utf8_path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

ProfileLoadError io_error(const std::error_code& code) {
    ProfileLoadError::Kind kind = ProfileLoadError::Other;
    if (code == std::errc::no_such_file_or_directory)
        kind = ProfileLoadError::NotFound;
    else if (code == std::errc::permission_denied || code == std::errc::operation_not_permitted)
        kind = ProfileLoadError::PermissionDenied;
    return {kind, code.message()};
}

// The file's text, or the read error naming the file: "{path} : {what went wrong}".
std::expected<std::string, ProfileLoadError> read_text_file(const std::filesystem::path& path) {
    auto text = read_regular_file(path, kMaxProfileBytes);
    if (!text) {
        ProfileLoadError::Kind kind = ProfileLoadError::Other;
        if (text.error().kind == FileReadError::NotFound)
            kind = ProfileLoadError::NotFound;
        else if (text.error().kind == FileReadError::PermissionDenied)
            kind = ProfileLoadError::PermissionDenied;
        else if (text.error().kind == FileReadError::TooLarge)
            kind = ProfileLoadError::InvalidData;
        return std::unexpected(ProfileLoadError{kind, utf8_path(path) + " : " + text.error().message});
    }
    if (!is_valid_utf8(*text))
        return std::unexpected(
            ProfileLoadError{ProfileLoadError::InvalidData, utf8_path(path) + " : contenu UTF-8 invalide"});
    return std::move(*text);
}

}  // namespace

std::expected<std::vector<MachineProfile>, ProfileLoadError> load_profiles(const std::filesystem::path& folder) {
    std::error_code code;
    std::filesystem::directory_iterator it(folder, code);
    if (code) return std::unexpected(io_error(code));

    std::vector<std::filesystem::path> paths;
    for (; it != std::filesystem::directory_iterator(); it.increment(code)) {
        if (code) break;  // an entry the listing cannot give is skipped; nothing follows it
        const std::filesystem::path& path = it->path();
        if (path.extension() == ".toml") paths.push_back(path);
    }
    // Byte order of the UTF-8 names: upper case before lower case, nothing folded.
    std::stable_sort(paths.begin(), paths.end(),
                     [](const auto& a, const auto& b) { return utf8_path(a) < utf8_path(b); });

    std::vector<MachineProfile> profiles;
    for (const std::filesystem::path& path : paths) {
        auto text = read_text_file(path);
        if (!text) return std::unexpected(std::move(text.error()));
        auto profile = parse_profile(*text);
        if (!profile)
            return std::unexpected(
                ProfileLoadError{ProfileLoadError::InvalidData, utf8_path(path) + " : " + profile.error().text()});
        profiles.push_back(std::move(*profile));
    }
    return profiles;
}

}  // namespace velarin::hal
