#include "velarin/ui/components/logo.hpp"

#include <QImageReader>
#include <QPixmap>
#include <QString>

#include <initializer_list>

namespace velarin::ui {

namespace {

// The logo decoded as the PNG it is: without the format told and its guessing turned off, every
// image format plugin would be loaded (for good) and asked whether it reads it.
QImage logo_image() {
    QImageReader reader(QString::fromLatin1(kLogoResource), "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

// The logo at each of `sides` (powers of two at most the logo's size, largest first), then
// nothing more of it.
QIcon logo_at(std::initializer_list<int> sides) {
    QImage image = logo_image();
    QIcon icon;
    for (const int side : sides) {
        while (image.width() > side && image.height() > side) image = halved(image);
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

}  // namespace

QIcon logo_icon() { return logo_at({128, 64, 32, 16}); }

QIcon small_logo_icon() { return logo_at({64, 32, 16}); }

QImage halved(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    QImage half(image.width() / 2, image.height() / 2, QImage::Format_ARGB32);
    for (int y = 0; y < half.height(); ++y) {
        const auto* upper = reinterpret_cast<const QRgb*>(image.constScanLine(2 * y));
        const auto* lower = reinterpret_cast<const QRgb*>(image.constScanLine(2 * y + 1));
        auto* out = reinterpret_cast<QRgb*>(half.scanLine(y));
        for (int x = 0; x < half.width(); ++x) {
            const QRgb block[] = {upper[2 * x], upper[2 * x + 1], lower[2 * x], lower[2 * x + 1]};
            int alpha = 0, red = 0, green = 0, blue = 0;
            for (const QRgb pixel : block) {
                const int a = qAlpha(pixel);
                alpha += a;
                red += qRed(pixel) * a;
                green += qGreen(pixel) * a;
                blue += qBlue(pixel) * a;
            }
            out[x] = alpha == 0 ? qRgba(0, 0, 0, 0)
                                : qRgba((red + alpha / 2) / alpha, (green + alpha / 2) / alpha,
                                        (blue + alpha / 2) / alpha, (alpha + 2) / 4);
        }
    }
    return half;
}

}  // namespace velarin::ui
