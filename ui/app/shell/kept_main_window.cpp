#include "kept_main_window.hpp"

#include <QQuickWindow>

namespace velarin::ui {

KeptMainWindow::KeptMainWindow() = default;
KeptMainWindow::~KeptMainWindow() = default;

void KeptMainWindow::attach_globals(const WindowGlobals& globals) {
    theme_sink_ = std::make_unique<QtThemeSink>(*globals.theme);
    texts_sink_ = std::make_unique<QtTextsSink>(*globals.texts);
    backlight_sink_ = std::make_unique<QtBacklightSink>(*globals.backlight);
    theme_.attach(*theme_sink_);
    texts_.attach(*texts_sink_);
    backlight_.attach(*backlight_sink_);
}

QVariantMap KeptMainWindow::window_values() const { return window_variants(window_.kept_values()); }

void KeptMainWindow::attach_window(QQuickWindow& window) {
    window_sink_ = std::make_unique<QtMainWindowSink>(window);
    window_.attach(*window_sink_, true);
}

// The kept sinks first, while the window's own can still read the window.
void KeptMainWindow::detach() {
    window_.detach();
    theme_.detach();
    texts_.detach();
    backlight_.detach();
    window_sink_.reset();
    theme_sink_.reset();
    texts_sink_.reset();
    backlight_sink_.reset();
}

}  // namespace velarin::ui
