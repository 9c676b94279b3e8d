// The least a program that lives in the notification area costs: a Qt Widgets notification-area
// icon with the program's logo, a menu of five entries, and a tooltip of three lines whose figures
// change every second, and nothing else (nothing read, no window). The memory bench measures it
// beside the desktop program hidden in the notification area, as the floor of the toolkit for
// what a hidden companion must hold.
//
// Usage: velarin-bench-bare-tray-icon
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {

// A 512 x 512 logo with alpha, as large as the program's.
QIcon logo() {
    QImage image(512, 512, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 96; y < 416; ++y) {
        for (int x = 96; x < 416; ++x) image.setPixel(x, y, qRgba(240, 140, 60, 255));
    }
    return QIcon(QPixmap::fromImage(image));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QMenu menu;
    for (const char* entry : {"Balanced", "High performance", "Power saver", "Open", "Quit"}) {
        menu.addAction(QString::fromLatin1(entry));
    }
    QSystemTrayIcon icon(logo());
    icon.setContextMenu(&menu);
    int seconds = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        ++seconds;
        icon.setToolTip(QStringLiteral("Bare · Balanced\nCPU %1 % · Memory %2 %\nGPU %3 % · %4 °C · %5 W")
                            .arg((seconds * 37) % 100)
                            .arg(40 + seconds % 7)
                            .arg((seconds * 11) % 100)
                            .arg(45.0 + (seconds % 10) / 2.0, 0, 'f', 1)
                            .arg(5.0 + (seconds % 5) / 3.0, 0, 'f', 1));
    });
    tick.start(1000);
    icon.show();
    return QApplication::exec();
}
