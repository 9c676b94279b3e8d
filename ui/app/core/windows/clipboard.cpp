// The clipboard through clip.exe: the program does not open the clipboard itself.
#include "velarin/ui/desktop/clipboard.hpp"

#include <span>

#include "velarin/hal/process.hpp"
#include "velarin/ui/storage/exports.hpp"

namespace velarin::ui {

IoResult<void> copy_to_clipboard(std::string_view text) {
    auto program = hal::system_program_path("clip.exe");
    if (!program) return std::unexpected(hal::display_hal_error(program.error()));
    hal::ProcessOptions options;
    options.input = clipboard_utf16le(text);
    options.no_window = false;
    options.time_limit = kToolTimeLimit;
    const auto output = hal::run_process(*program, std::span<const std::string>(), options);
    if (!output) return std::unexpected(output.error().message);
    if (output->exit_code != 0) return std::unexpected(clipboard_tool_failure("clip.exe", output->exit_code));
    return {};
}

}  // namespace velarin::ui
