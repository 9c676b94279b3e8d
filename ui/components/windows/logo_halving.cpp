// The halving each smaller size of the logo is made by, shared with the build's maker of its
// compiled-in pixels (velarin-ui-logo-pixels).
#include "velarin/ui/components/logo.hpp"

namespace velarin::ui {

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
