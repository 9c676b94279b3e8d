#pragma once
// The handlers of the first-run notice, the close request and the notification-area icon's
// "Open Velarin" and "Quit". Each holds only weak handles on the windows: once a window is gone,
// or when called on another thread, it does nothing.

#include <filesystem>
#include <optional>

namespace velarin::ui {

class MainWindow;
class TrayIcon;

// acknowledge_notice records the acknowledgement in `config_folder` (a failure is printed on
// standard error and the notice still closes) and sets notice_acknowledged. The close hook hides
// the window and keeps the program running while run_in_background is on; otherwise it hides
// the icon, ends the event loop and lets the window hide. The icon's show_main_window shows the
// window; its quit hides the icon and ends the event loop.
void wire_window_handlers(MainWindow& window, TrayIcon& tray,
                          const std::optional<std::filesystem::path>& config_folder);

} // namespace velarin::ui
