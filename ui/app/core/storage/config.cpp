#include "velarin/ui/storage/config.hpp"

#include "velarin/ui/environment.hpp"

namespace velarin::ui {

std::optional<std::filesystem::path> config_dir_from(const std::optional<std::filesystem::path>& appdata,
                                                     const std::optional<std::filesystem::path>& home) {
    if (appdata && !appdata->empty()) return *appdata / "Velarin";
    if (home && !home->empty()) return *home / ".config" / "Velarin";
    return std::nullopt;
}

std::optional<std::filesystem::path> config_dir() {
    return config_dir_from(environment_path("APPDATA"), environment_path("HOME"));
}

}  // namespace velarin::ui
