// velarin-ui-screenshot: renders a scene (a QML file whose root item or window shows components
// with sample data; see samples/) to PNG files in both appearances, the way a user sees it:
//   velarin-ui-screenshot [--out DIR] SCENE.qml...
// writes DIR/<scene>-dark.png and DIR/<scene>-light.png for each scene (DIR defaults to ".").
// An item scene is drawn on the theme's window background. Runs headless (offscreen platform,
// software renderer, only the embedded fonts). Exits with 1 when a scene fails to load or Qt
// logs any warning while it is rendered, so a broken sample fails its test.
#include "velarin/ui/components/fonts.hpp"
#include "velarin/ui/components/window_globals.hpp"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStringList>
#include <QUrl>

#include <cstdio>
#include <memory>

namespace {

int warnings = 0;
QtMessageHandler previous = nullptr;

void count_warnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg && !message.contains(QStringLiteral("propagateSizeHints()")) &&
        !message.contains(QStringLiteral("XDG_RUNTIME_DIR"))) {
        ++warnings;
    }
    if (previous) {
        previous(type, context, message);
    }
}

bool render(const QString& scene, const QDir& out) {
    QQmlEngine engine;
    velarin::ui::prepare_engine(engine);
    QQmlComponent component(&engine, QUrl::fromLocalFile(QFileInfo(scene).absoluteFilePath()));
    std::unique_ptr<QObject> object(component.create());
    if (!object) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(scene), qPrintable(component.errorString()));
        return false;
    }
    // A window root (the main window, the overlay) is shown as it is, with its own size and
    // background; an item is shown in a window of its size on the theme's window background.
    auto* window = qobject_cast<QQuickWindow*>(object.get());
    auto* item = qobject_cast<QQuickItem*>(object.get());
    QQuickWindow frame_window;
    if (!window) {
        if (!item) {
            std::fprintf(stderr, "%s: the root is neither an item nor a window\n", qPrintable(scene));
            return false;
        }
        window = &frame_window;
        const int width = qMax(1, qRound(item->width() > 0 ? item->width() : item->implicitWidth()));
        const int height = qMax(1, qRound(item->height() > 0 ? item->height() : item->implicitHeight()));
        window->resize(width, height);
        item->setParentItem(window->contentItem());
    }
    window->show();
    QObject* theme = velarin::ui::window_globals(engine).theme;
    const QString base = QFileInfo(scene).completeBaseName();
    for (const bool dark : {true, false}) {
        theme->setProperty("dark", dark);
        if (window == &frame_window) {
            window->setColor(theme->property("window_background").value<QColor>());
        }
        QCoreApplication::processEvents();
        const QImage frame = window->grabWindow();
        const QString path = out.filePath(base + (dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png")));
        if (frame.isNull() || !frame.save(path)) {
            std::fprintf(stderr, "%s: cannot write %s\n", qPrintable(scene), qPrintable(path));
            return false;
        }
        std::printf("%s\n", qPrintable(path));
    }
    if (item) {
        item->setParentItem(nullptr);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("FONTCONFIG_FILE", VELARIN_UI_FONTCONFIG);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    previous = qInstallMessageHandler(count_warnings);
    QGuiApplication app(argc, argv);
    velarin::ui::register_fonts();

    QStringList args = QCoreApplication::arguments().mid(1);
    QDir out(QStringLiteral("."));
    if (args.size() >= 2 && args.first() == QStringLiteral("--out")) {
        out = QDir(args.at(1));
        args = args.mid(2);
    }
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: velarin-ui-screenshot [--out DIR] SCENE.qml...\n");
        return 2;
    }
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(out.path()));
        return 1;
    }
    bool ok = true;
    for (const QString& scene : args) {
        ok = render(scene, out) && ok;
    }
    if (warnings > 0) {
        std::fprintf(stderr, "%d warning(s) while rendering\n", warnings);
        return 1;
    }
    return ok ? 0 : 1;
}
