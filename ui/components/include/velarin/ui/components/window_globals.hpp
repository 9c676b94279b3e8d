#pragma once

#include <QString>

#include <expected>
#include <functional>

class QObject;
class QQmlEngine;
class QQuickWindow;

namespace velarin::ui {

// The per-window globals of the components: Theme, Texts and Backlight.
//
// They are QML singletons of the module Velarin.Components, and a QML singleton exists once per
// QQmlEngine. Each window (the main window, the overlay, the notification-area icon) is therefore
// loaded by an engine of its own, and that engine's singletons are that window's globals: writing
// Theme.dark or a text of one window leaves the others as they are. The shell writes them through
// the plain QObject properties (setProperty("dark", false), setProperty("product_name", ...)).
struct WindowGlobals {
    QObject* theme = nullptr;
    QObject* texts = nullptr;
    QObject* backlight = nullptr;
};

// Prepares an engine for the components (import path of the compiled-in module). Call once per
// engine before loading any component.
void prepare_engine(QQmlEngine& engine);

// Creates the root window component `type` of the module (MainWindow, OverlayWindow) in `engine`,
// not shown; the component's error text when it cannot be created or is not a window. The
// caller owns the window. With `stop`, the objects are created a few at a time and `stop` is
// asked between them: when it answers true, what was made is dropped and the creation fails
// with an empty text.
std::expected<QQuickWindow*, QString> create_root_window(QQmlEngine& engine, const char* type,
                                                         const std::function<bool()>& stop = {});

// The globals of the window that `engine` loads; created on first use, owned by the engine.
// Stops the program when the module cannot be loaded (a build fault).
WindowGlobals window_globals(QQmlEngine& engine);

}  // namespace velarin::ui
