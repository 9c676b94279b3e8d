// The Downloads folder from the XDG user directories, and opening a file with xdg-open.
#include "velarin/ui/storage/exports.hpp"

#include <array>
#include <system_error>

#include "velarin/hal/process.hpp"
#include "velarin/hal/text.hpp"
#include "velarin/ui/environment.hpp"
#include "velarin/ui/desktop/launch.hpp"
#include "velarin/ui/storage/paths.hpp"
#include "velarin/ui/tool_output.hpp"

namespace velarin::ui {

namespace {

bool same_folder(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec)) return true;
    return a.lexically_normal() == b.lexically_normal() || a.lexically_normal() / "" == b.lexically_normal() / "";
}

}  // namespace

std::optional<std::filesystem::path> downloads_folder() {
    const auto home = environment_path("HOME");
    const std::array<std::string, 1> arguments{"DOWNLOAD"};
    hal::ProcessOptions options;
    options.time_limit = kToolTimeLimit;
    const auto output = hal::run_process("xdg-user-dir", arguments, options);
    if (output && output->exit_code == 0) {
        const std::string text = decode_tool_output(output->standard_output);
        const auto folder = path_from_utf8(hal::trim_unicode(text));
        std::error_code ec;
        // Without a configured Downloads folder the tool answers HOME itself: not a place for it.
        if (folder.is_absolute() && std::filesystem::is_directory(folder, ec) &&
            !(home && same_folder(folder, *home))) {
            return folder;
        }
    }
    if (home) return *home / "Downloads";
    return std::nullopt;
}

IoResult<void> open_in_explorer(const std::filesystem::path& path) {
    const std::array<std::string, 1> arguments{path_to_utf8(path)};
    return start_detached("xdg-open", arguments);
}

}  // namespace velarin::ui
