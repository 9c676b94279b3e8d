#pragma once
// The handlers that show, hide and close the main window and end the program, and the first-run
// notice's. Each holds only weak handles on the windows: once a window is gone, or when called on
// another thread, its part does nothing.
//
// - acknowledge_notice records the acknowledgement in the configuration folder (a failure is
//   printed on standard error and the notice still closes) and sets notice_acknowledged;
// - hide_now hides the main window, whatever the background preference: the icon stays;
// - the close hook hides the main window while run_in_background is on; otherwise it takes the
//   icon away, ends the event loop and lets the window hide;
// - the icon's "Open Velarin" (and a click on the icon) shows the main window, restored and
//   raised (the program makes it anew when it was released); its "Quit" takes the icon away and
//   ends the event loop.
// The main window's are installed before it is first shown, the icon's once the icon exists.

#include "window_binding.hpp"

#include "velarin/ui/handlers/context.hpp"

#include <QQuickWindow>

#include <filesystem>
#include <functional>
#include <optional>

namespace velarin::ui {

class MainWindow;
class TrayIcon;

// Shows `window` in front: restored when minimised (kept maximised when it was), shown, raised
// and activated.
void show_and_raise(QQuickWindow& window);

struct WindowHandlerTargets {
    MainWindow& window;
    // What the handlers write and read of the window: null when it cannot be reached (gone, or
    // another thread).
    std::function<MainWindowSink*()> window_sink;
    TrayTarget& tray;  // the icon, once it exists; it outlives the main window
    std::optional<std::filesystem::path> config_folder;
};

// The notice, hide_now and the close hook of one main window: each window made has them.
void wire_window_handlers(const WindowHandlerTargets& targets);
// The icon menu's Open and Quit; Open (and a click on the icon) runs `show_main_window`.
void wire_tray_handlers(TrayIcon& tray, QtTraySink& tray_sink, std::function<void()> show_main_window);

}  // namespace velarin::ui
