#pragma once
// The program's logo as the windows and the notification-area icon show it: its pixels at the
// sizes a system asks for, compiled in (velarin-ui-logo-pixels makes them from assets/logo.png
// at build time, the largest from the whole logo and each smaller one from the one above by
// halving), so that showing it decodes and scales nothing: no image format plugin, no pool of
// threads (which the toolkit starts to scale an image that large) and no whole logo in memory.

#include <QIcon>
#include <QImage>
#include <QQuickImageProvider>

#include <array>
#include <cstdint>

class QQmlEngine;

namespace velarin::ui {

// The sides of the compiled-in sizes, largest first.
inline constexpr std::array<int, 4> kLogoSides = {128, 64, 32, 16};

// One compiled-in size: side x side ARGB pixels (not premultiplied), row after row.
struct LogoPixels {
    int side = 0;
    const std::uint32_t* argb = nullptr;
};
extern const std::array<LogoPixels, kLogoSides.size()> kLogoSizes;

// The logo at `side` px, one of kLogoSides (a null image otherwise), sharing the compiled-in
// pixels.
QImage logo_image(int side);

// The logo at 128, 64, 32 and 16 px (some 90 kilobytes as pixels), a window's icon: a system
// shows it at 16 to 64 px (128 on the largest screens).
QIcon logo_icon();
// The logo at 64, 32 and 16 px (some 20 kilobytes as pixels), the notification area's, which
// lives as long as the program.
QIcon small_logo_icon();

// The logo for an Image of a window's components: "image://velarin/logo" at the size the image
// asks for (its sourceSize), scaled smoothly from the smallest compiled-in size at least that
// large. prepare_engine (window_globals.hpp) gives each engine one.
class LogoImageProvider final : public QQuickImageProvider {
public:
    LogoImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString& id, QSize* size, const QSize& requested_size) override;
};

// `image` at half its width and height (rounded down), each pixel the mean of the 2 x 2 pixels
// it stands for, weighted by their opacity (so that a transparent pixel lends no colour).
QImage halved(const QImage& image);

}  // namespace velarin::ui
