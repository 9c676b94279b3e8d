#pragma once
// The monitoring overlay as the shell holds it: OverlayWindow.qml loaded by an engine of its own
// (its Theme and Texts are its own), with a surface that keeps its transparent corners. Not shown
// when created. On X11 it bypasses the window manager, whose frame would take the clicks that pass
// through it.

#include "velarin/ui/components/window_globals.hpp"

#include <QQmlEngine>
#include <QQuickWindow>
#include <QString>

#include <expected>
#include <memory>

namespace velarin::ui {

class OverlayWindow {
public:
    // Loads the overlay; the error text of the component when it cannot be created. Needs a
    // QGuiApplication.
    static std::expected<std::unique_ptr<OverlayWindow>, QString> create();

    ~OverlayWindow();
    OverlayWindow(const OverlayWindow&) = delete;
    OverlayWindow& operator=(const OverlayWindow&) = delete;

    QQuickWindow* window() const { return window_; }
    WindowGlobals globals() const { return globals_; }

private:
    OverlayWindow() = default;

    std::unique_ptr<QQmlEngine> engine_;
    QQuickWindow* window_ = nullptr;
    WindowGlobals globals_;
};

}  // namespace velarin::ui
