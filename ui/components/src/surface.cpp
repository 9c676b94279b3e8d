#include "velarin/ui/components/surface.hpp"

#include <QQuickWindow>
#include <QSurfaceFormat>

namespace velarin::ui {

void prepare_surface(QQuickWindow& window) {
    QSurfaceFormat format = window.requestedFormat();
    format.setSamples(kSurfaceSamples);
    window.setFormat(format);
}

} // namespace velarin::ui
