// The Downloads folder from the shell folder value (read through reg.exe), and opening a file
// with explorer.exe.
#include "velarin/ui/storage/exports.hpp"

#include <windows.h>

#include <array>

#include "velarin/hal/process.hpp"
#include "velarin/hal/text.hpp"
#include "velarin/ui/environment.hpp"
#include "velarin/ui/desktop/launch.hpp"
#include "velarin/ui/storage/paths.hpp"

namespace velarin::ui {

std::optional<std::filesystem::path> downloads_folder() {
    if (auto reg = hal::system_program_path("reg.exe")) {
        const std::array<std::string, 4> arguments{"query", std::string(kShellFoldersKey), "/v",
                                                   std::string(kDownloadsValueName)};
        hal::ProcessOptions options;
        options.no_window = false;
        options.time_limit = kToolTimeLimit;
        const auto output = hal::run_process(*reg, arguments, options);
        if (output && output->exit_code == 0) {
            if (auto folder = downloads_folder_from_registry(output->standard_output)) return folder;
        }
    }
    if (auto profile = environment_path("USERPROFILE")) return *profile / "Downloads";
    return std::nullopt;
}

IoResult<void> open_in_explorer(const std::filesystem::path& path) {
    wchar_t windows_dir[MAX_PATH + 1];
    const UINT length = GetWindowsDirectoryW(windows_dir, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH) {
        return std::unexpected(
            io_error_text(std::error_code(static_cast<int>(GetLastError()), std::system_category())));
    }
    const std::filesystem::path explorer = std::filesystem::path(std::wstring(windows_dir, length)) / L"explorer.exe";
    std::filesystem::path target = path;
    target.make_preferred();
    const std::array<std::string, 1> arguments{path_to_utf8(target)};
    return start_detached(path_to_utf8(explorer), arguments);
}

}  // namespace velarin::ui
