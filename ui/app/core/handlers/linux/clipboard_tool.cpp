// The tools that the copy runs: wl-copy in a Wayland session, xclip under X11, found on the
// search path.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "velarin/ui/environment.hpp"
#include "velarin/ui/handlers/context.hpp"

namespace velarin::ui {
namespace {

bool on_search_path(std::string_view tool) {
    const auto path = environment_text("PATH");
    if (!path) return false;
    std::string_view rest = *path;
    while (true) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        if (!folder.empty()) {
            const std::filesystem::path candidate = std::filesystem::path(folder) / tool;
            std::error_code ec;
            if (std::filesystem::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) return true;
        }
        if (colon == std::string_view::npos) return false;
        rest.remove_prefix(colon + 1);
    }
}

}  // namespace

bool clipboard_tool_installed() {
    if (environment_text("WAYLAND_DISPLAY") && on_search_path("wl-copy")) return true;
    return environment_text("DISPLAY") && on_search_path("xclip");
}

}  // namespace velarin::ui
