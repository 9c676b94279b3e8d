#include "velarin/ui/components/overlay_window.hpp"
#include "velarin/ui/components/surface.hpp"

#include <QGuiApplication>
#include <QSurfaceFormat>

namespace velarin::ui {

std::expected<std::unique_ptr<OverlayWindow>, QString> OverlayWindow::create() {
    std::unique_ptr<OverlayWindow> self(new OverlayWindow());
    self->engine_ = std::make_unique<QQmlEngine>();
    self->globals_ = window_globals(*self->engine_);

    auto created = create_root_window(*self->engine_, "OverlayWindow");
    if (!created) return std::unexpected(created.error());
    QQuickWindow* window = *created;
    prepare_surface(*window);
    // The card's rounded corners show what lies beneath: the surface needs an alpha channel,
    // chosen before the native window exists.
    QSurfaceFormat format = window->requestedFormat();
    format.setAlphaBufferSize(8);
    window->setFormat(format);
    // An X11 window manager puts a managed window in a frame window of its own, which takes the
    // clicks that pass through the overlay (its input region is empty) and can raise and focus
    // it. Unmanaged, the overlay has no frame, and stays above the managed windows.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        window->setFlag(Qt::X11BypassWindowManagerHint);
    }
    self->window_ = window;
    return self;
}

OverlayWindow::~OverlayWindow() {
    delete window_;
    engine_.reset();
}

}  // namespace velarin::ui
