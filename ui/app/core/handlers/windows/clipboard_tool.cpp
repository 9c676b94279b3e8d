// clip.exe in the system folder: the very program that the copy runs.
#include <filesystem>
#include <system_error>

#include "velarin/hal/process.hpp"
#include "velarin/ui/handlers/context.hpp"
#include "velarin/ui/storage/paths.hpp"

namespace velarin::ui {

bool clipboard_tool_installed() {
    const auto program = hal::system_program_path("clip.exe");
    if (!program) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(path_from_utf8(*program), ec);
}

}  // namespace velarin::ui
