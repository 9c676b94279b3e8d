#include "saved_appearance.hpp"

#include "velarin/ui/components/main_window.hpp"
#include "velarin/ui/preferences.hpp"

namespace velarin::ui {

void apply_saved_appearance(MainWindow& window, const std::optional<std::filesystem::path>& config_folder) {
    window.globals().theme->setProperty("dark", load_preferences(config_folder).dark_mode);
}

} // namespace velarin::ui
