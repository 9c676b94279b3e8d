#include "velarin/ui/storage/files.hpp"

#include "velarin/hal/regular_file.hpp"
#include "velarin/ui/storage/paths.hpp"

#include <exception>
#include <system_error>

namespace velarin::ui {

std::string io_error_text(const std::error_code& error) { return error.message(); }

IoResult<void> create_folders(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return std::unexpected(io_error_text(ec));
    return {};
}

std::optional<std::string> read_whole_file(const std::filesystem::path& path, std::size_t max_bytes) {
    auto contents = hal::read_regular_file(path, max_bytes);
    if (!contents) return std::nullopt;
    return std::move(*contents);
}

namespace {

// "<name>.<16 hexadecimal digits>.tmp" for one of `names`.
bool temporary_of(std::string_view file, std::span<const std::string_view> names) {
    constexpr std::string_view kSuffix = ".tmp";
    constexpr std::size_t kDigits = 16;
    if (!file.ends_with(kSuffix)) return false;
    file.remove_suffix(kSuffix.size());
    if (file.size() < kDigits + 1) return false;
    const std::string_view digits = file.substr(file.size() - kDigits);
    if (digits.find_first_not_of("0123456789abcdef") != std::string_view::npos) return false;
    file.remove_suffix(kDigits);
    if (!file.ends_with('.')) return false;
    file.remove_suffix(1);
    for (const std::string_view name : names) {
        if (file == name) return true;
    }
    return false;
}

}  // namespace

void remove_stale_temporary_files(const std::filesystem::path& folder, std::span<const std::string_view> names) {
    std::error_code ec;
    std::filesystem::directory_iterator entries(folder, ec);
    if (ec) return;
    // Never throws: a name the system's code page cannot spell, or a folder that changes while it
    // is read, ends nothing more than this clean-up.
    for (; !ec && entries != std::filesystem::directory_iterator(); entries.increment(ec)) {
        try {
            if (!temporary_of(path_to_utf8(entries->path().filename()), names)) continue;
        } catch (const std::exception&) {
            continue;  // a name that is not text (an unpaired UTF-16 half): never one of ours
        }
        remove_left_file(entries->path(), kStaleTemporaryAge);
    }
}

}  // namespace velarin::ui
