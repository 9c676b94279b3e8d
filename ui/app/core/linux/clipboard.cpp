// The clipboard through wl-copy (Wayland) or xclip (X11). Both read the text on standard input
// and leave a background process serving it, so their output streams are not captured (a
// captured stream would stay open as long as that server) and only the tool itself is waited for.
#include "velarin/ui/desktop/clipboard.hpp"

#include <vector>

#include "velarin/hal/process.hpp"
#include "velarin/ui/environment.hpp"
#include "velarin/ui/storage/exports.hpp"

namespace velarin::ui {
namespace {

struct Tool {
    const char* name;
    std::vector<std::string> arguments;
};

// Runs the tool with the text on its standard input; absent when the tool is not installed.
std::optional<IoResult<void>> run_tool(const Tool& tool, std::string_view text) {
    hal::ProcessOptions options;
    options.input = std::string(text);
    options.capture_output = false;
    options.time_limit = kToolTimeLimit;
    const auto run = hal::run_process(tool.name, tool.arguments, options);
    if (!run) {
        if (run.error().not_found) return std::nullopt;
        return IoResult<void>(std::unexpected(run.error().message));
    }
    if (run->exit_code != 0) return IoResult<void>(std::unexpected(clipboard_tool_failure(tool.name, run->exit_code)));
    return IoResult<void>();
}

}  // namespace

IoResult<void> copy_to_clipboard(std::string_view text) {
    std::vector<Tool> tools;
    if (environment_text("WAYLAND_DISPLAY")) tools.push_back({"wl-copy", {}});
    if (environment_text("DISPLAY")) tools.push_back({"xclip", {"-selection", "clipboard", "-in"}});
    for (const auto& tool : tools) {
        if (auto result = run_tool(tool, text)) return *result;
    }
    return std::unexpected(std::string("presse-papiers indisponible : ni wl-copy ni xclip n'a pu être lancé"));
}

}  // namespace velarin::ui
