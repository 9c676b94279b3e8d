#pragma once

#include <QString>

#include <QByteArray>
#include <QVariantMap>

#include <expected>
#include <functional>
#include <memory>
#include <span>

class QObject;
class QQmlComponent;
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

// Prepares an engine for the components (import path of the compiled-in module, the logo's image
// provider). Call once per engine before loading any component.
void prepare_engine(QQmlEngine& engine);

// A root window component `type` of the module (MainWindow, OverlayWindow) made in `engine` in two
// stages, so that the caller can look for a reason to stop between them: its QML loaded and
// compiled, then its objects created (not shown). The errors are the component's text, or that
// it is not a window. With `stop`, each stage is done in parts and `stop` is asked between them:
// when it answers true, the stage drops what it made and fails with an empty text.
class RootWindowMaker {
public:
    RootWindowMaker(QQmlEngine& engine, const char* type);
    ~RootWindowMaker();
    RootWindowMaker(const RootWindowMaker&) = delete;
    RootWindowMaker& operator=(const RootWindowMaker&) = delete;

    // Loads the QML of each of `parts` first, one at a time (components of the module that the
    // window uses, compiled once per engine: the window's own load then finds them ready), then
    // the window's own. A part left out of the list is loaded with the window.
    std::expected<void, QString> load(std::span<const char* const> parts = {}, const std::function<bool()>& stop = {});
    // Creates the loaded window, a few objects at a time with `stop`, its properties named in
    // `initial` set before any of its bindings runs; the caller owns it.
    std::expected<QQuickWindow*, QString> create(const std::function<bool()>& stop = {},
                                                 const QVariantMap& initial = {});

private:
    QQmlEngine& engine_;
    QByteArray type_;
    std::unique_ptr<QQmlComponent> component_;
};

// The root window `type` loaded and created at once (RootWindowMaker's two stages, `stop` asked
// between them as within them).
std::expected<QQuickWindow*, QString> create_root_window(QQmlEngine& engine, const char* type,
                                                         const std::function<bool()>& stop = {});

// The globals of the window that `engine` loads; created on first use, owned by the engine.
// Stops the program when the module cannot be loaded (a build fault).
WindowGlobals window_globals(QQmlEngine& engine);

}  // namespace velarin::ui
