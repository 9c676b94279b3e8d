#pragma once
// The program's logo as the windows and the notification-area icon show it: decoded once from the
// compiled-in PNG at the sizes a system asks for, the largest one made from the whole logo and
// each smaller one from the one above by halving, so that neither an image format plugin nor a
// pool of threads (which the toolkit starts to scale an image this large) is needed, and the
// whole logo (a megabyte as pixels) goes once they are made. Needs a QGuiApplication.

#include <QIcon>
#include <QImage>

namespace velarin::ui {

// The program's logo (512 x 512 PNG with alpha), also the window and notification-area icon.
inline constexpr const char* kLogoResource = ":/velarin/logo.png";

// The logo at 128, 64, 32 and 16 px (some 90 kilobytes as pixels), a window's icon: a system
// shows it at 16 to 64 px (128 on the largest screens).
QIcon logo_icon();
// The logo at 64, 32 and 16 px (some 20 kilobytes as pixels), the notification area's, which
// lives as long as the program.
QIcon small_logo_icon();

// `image` at half its width and height (rounded down), each pixel the mean of the 2 x 2 pixels
// it stands for, weighted by their opacity (so that a transparent pixel lends no colour).
QImage halved(const QImage& image);

}  // namespace velarin::ui
