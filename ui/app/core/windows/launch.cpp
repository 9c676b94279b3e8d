#include "velarin/ui/launch.hpp"

#include <windows.h>

#include <filesystem>
#include <system_error>

#include "velarin/hal/process.hpp"
#include "velarin/hal/text.hpp"

namespace velarin::ui {

IoResult<void> start_detached(std::string_view program, std::span<const std::string> arguments) {
    auto line = hal::windows_command_line(program, arguments);
    if (!line) return std::unexpected(line.error());
    std::wstring command_line = hal::widen(*line);
    const std::wstring application = hal::widen(program);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    const bool absolute = std::filesystem::path(application).is_absolute();
    if (!CreateProcessW(absolute ? application.c_str() : nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
        return std::unexpected(io_error_text(std::error_code(static_cast<int>(GetLastError()), std::system_category())));
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return {};
}

}  // namespace velarin::ui
