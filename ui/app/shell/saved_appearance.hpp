#pragma once
// The appearance the user chose, applied at start: the dark_mode preference becomes the main
// window's Theme.dark before the window is first shown, so that it never opens in the other one.

#include <filesystem>
#include <optional>

namespace velarin::ui {

class MainWindow;

// Reads the preferences of `config_folder` (the defaults, dark included, when they cannot be
// read) and sets the window's Theme.dark from dark_mode.
void apply_saved_appearance(MainWindow& window, const std::optional<std::filesystem::path>& config_folder);

} // namespace velarin::ui
