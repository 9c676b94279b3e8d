#include "overlay_life.hpp"

#include "overlay_placement.hpp"
#include "window_texts.hpp"

#include "velarin/ui/components/fonts.hpp"

#include <QQuickWindow>
#include <QStringList>

namespace velarin::ui {

std::expected<void, QString> OverlayLife::open(const TextTable& table, bool dark, bool top, bool left) {
    if (window_) return {};
    register_fonts();
    auto created = OverlayWindow::create();
    if (!created) return std::unexpected(created.error());
    window_ = std::move(*created);
    sink_ = std::make_unique<QtOverlaySink>(*window_->window());
    set_theme_dark(window_->globals().theme, dark);
    const QStringList missing = fill_overlay_texts(*window_, table);
    if (!missing.isEmpty()) qFatal("overlay texts without a property: %s", qPrintable(missing.join(", ")));
    // Its readings are there when it first appears.
    if (fill_) fill_(*sink_->live());
    window_->window()->show();
    place(top, left);
    return {};
}

void OverlayLife::close() {
    sink_.reset();
    window_.reset();
}

void OverlayLife::hide() {
    if (window_) window_->window()->hide();
}

void OverlayLife::set_dark(bool dark) {
    if (window_) set_theme_dark(window_->globals().theme, dark);
}

void OverlayLife::place(bool top, bool left) {
    if (window_ && window_->window()->isVisible()) place_in_corner(*window_->window(), top, left);
}

}  // namespace velarin::ui
