// Start at sign-in as an XDG autostart entry in the user's configuration folder.
#include "velarin/ui/desktop/autostart.hpp"

#include <system_error>

#include "velarin/ui/environment.hpp"

namespace velarin::ui {
namespace {

std::optional<std::filesystem::path> desktop_entry_path() {
    const auto home = environment_path("HOME");
    if (!home) return std::nullopt;
    return *home / ".config" / "autostart" / "velarin.desktop";
}

}  // namespace

bool autostart_enabled() {
    const auto path = desktop_entry_path();
    std::error_code ec;
    return path && std::filesystem::exists(*path, ec);
}

IoResult<void> set_autostart(const std::filesystem::path& executable, bool enable) {
    const auto path = desktop_entry_path();
    if (!path) {
        return std::unexpected(std::string(enable ? "impossible d'activer le démarrage Windows : "
                                                  : "impossible de désactiver le démarrage Windows : ") +
                               "dossier personnel introuvable");
    }
    if (enable) {
        if (auto created = create_folders(path->parent_path()); !created) return created;
        return replace_file_atomically(*path, autostart_desktop_entry(executable));
    }
    std::error_code ec;
    std::filesystem::remove(*path, ec);
    if (ec) return std::unexpected(autostart_refusal(false, io_error_text(ec)));
    return {};
}

}  // namespace velarin::ui
