#include "velarin/ui/components/logo.hpp"

#include <QPixmap>
#include <QString>

#include <algorithm>

namespace velarin::ui {

namespace {

// The icon of the compiled-in sizes from `largest` down.
QIcon logo_from(int largest) {
    QIcon icon;
    for (const int side : kLogoSides) {
        if (side <= largest) icon.addPixmap(QPixmap::fromImage(logo_image(side)));
    }
    return icon;
}

}  // namespace

QImage logo_image(int side) {
    for (const LogoPixels& size : kLogoSizes) {
        if (size.side != side) continue;
        return QImage(reinterpret_cast<const uchar*>(size.argb), side, side, side * 4, QImage::Format_ARGB32);
    }
    return {};
}

QIcon logo_icon() { return logo_from(128); }

QIcon small_logo_icon() { return logo_from(64); }

QImage LogoImageProvider::requestImage(const QString& id, QSize* size, const QSize& requested_size) {
    if (id != QStringLiteral("logo")) return {};
    const int wanted = std::max(requested_size.width(), requested_size.height());
    int side = kLogoSides.front();
    for (const int smaller : kLogoSides) {
        if (smaller >= wanted) side = smaller;
    }
    QImage image = logo_image(side);
    if (wanted > 0 && wanted < side) {
        image = image.scaled(requested_size.isValid() ? requested_size : QSize(wanted, wanted), Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
    } else {
        image = image.copy();  // the compiled-in pixels are never written
    }
    if (size != nullptr) *size = image.size();
    return image;
}

}  // namespace velarin::ui
