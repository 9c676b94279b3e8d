#pragma once
// The main window and its globals (Theme, Texts, Backlight) as the program writes them for the
// whole run, while the window itself is made when it is shown and released when it is hidden:
// the kept sinks of the desktop core (kept_window.hpp), and the window's own sinks while a window
// made from them exists. A window is made with every value kept as its initial properties, its
// globals filled before it; it then receives the models, and everything written from then on.

#include "window_binding.hpp"

#include "velarin/ui/components/window_globals.hpp"
#include "velarin/ui/window/kept_window.hpp"

#include <QVariantMap>

#include <memory>

class QQuickWindow;

namespace velarin::ui {

class KeptMainWindow {
public:
    KeptMainWindow();
    ~KeptMainWindow();
    KeptMainWindow(const KeptMainWindow&) = delete;
    KeptMainWindow& operator=(const KeptMainWindow&) = delete;

    KeptMainWindowSink& window() { return window_; }
    const KeptMainWindowSink& window() const { return window_; }
    KeptWindowSink<ThemeSurface>& theme() { return theme_; }
    KeptWindowSink<TextsSurface>& texts() { return texts_; }
    KeptWindowSink<BacklightSurface>& backlight() { return backlight_; }

    // The globals of the window to come receive what was kept for them.
    void attach_globals(const WindowGlobals& globals);
    // What the window to come is made with: every value kept.
    QVariantMap window_values() const;
    // The window made with window_values() receives the models, then what is written from now on.
    void attach_window(QQuickWindow& window);
    // Before the window and its globals go: what the window changed itself is kept.
    void detach();

private:
    KeptMainWindowSink window_;
    KeptWindowSink<ThemeSurface> theme_;
    KeptWindowSink<TextsSurface> texts_;
    KeptWindowSink<BacklightSurface> backlight_;
    std::unique_ptr<QtMainWindowSink> window_sink_;
    std::unique_ptr<QtThemeSink> theme_sink_;
    std::unique_ptr<QtTextsSink> texts_sink_;
    std::unique_ptr<QtBacklightSink> backlight_sink_;
};

}  // namespace velarin::ui
