// velarin-ui-window-screenshot: renders the main window at its preferred size as a user first sees
// it, with the texts of both languages, in both appearances, without and with the first-run
// notice:
//   velarin-ui-window-screenshot [--out DIR]
// writes DIR/main-window-<en|fr>-<dark|light>.png and DIR/main-window-notice-<en|fr>-<dark|light>.png.
// It draws the way the program does: a real window of the platform's windowing system, the
// program's surface and the default hardware scene-graph backend (OpenGL here), never the
// software one, which smooths paths by itself and would hide what users see; each picture is
// taken from the screen once the window has shown it. It therefore needs a display, where the
// window must stay uncovered; headless, run it under Xvfb:
//   xvfb-run -a -s "-screen 0 1400x900x24" velarin-ui-window-screenshot --out DIR
// Only the embedded fonts are used. Exits with 1 when the window cannot be made or drawn, a text
// has no property, the scene graph is the software one, or Qt logs a warning.
#include "quick_harness.hpp"
#include "window_binding.hpp"
#include "window_texts.hpp"

#include "velarin/ui/components/fonts.hpp"
#include "velarin/ui/components/main_window.hpp"
#include "velarin/ui/texts/language.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStringList>
#include <QTest>

#include <cstdio>

namespace {

bool render(bool english, const QDir& out) {
    auto created = velarin::ui::MainWindow::create();
    if (!created) {
        std::fprintf(stderr, "%s\n", qPrintable(created.error()));
        return false;
    }
    velarin::ui::MainWindow& window = **created;
    const QStringList missing = velarin::ui::apply_texts(window, velarin::ui::text_table(english));
    if (!missing.isEmpty()) {
        std::fprintf(stderr, "texts without a property: %s\n", qPrintable(missing.join(", ")));
        return false;
    }
    bool drawn = true;
    QObject::connect(window.window(), &QQuickWindow::sceneGraphError,
                     [&drawn](QQuickWindow::SceneGraphError, const QString& message) {
                         std::fprintf(stderr, "the window cannot be drawn: %s\n", qPrintable(message));
                         drawn = false;
                     });
    window.window()->show();
    if (!QTest::qWaitForWindowExposed(window.window())) {
        std::fprintf(stderr, "the window was never shown\n");
        return false;
    }
    const QSGRendererInterface* renderer = window.window()->rendererInterface();
    if (!drawn || !renderer || !QSGRendererInterface::isApiRhiBased(renderer->graphicsApi())) {
        std::fprintf(stderr, "the window is not drawn by a hardware scene-graph backend\n");
        return false;
    }
    const QString language = english ? QStringLiteral("en") : QStringLiteral("fr");
    velarin::ui::QtMainWindowSink sink(*window.window());
    for (const bool notice : {false, true}) {
        sink.set(velarin::ui::main_window::notice_acknowledged, !notice);
        for (const bool dark : {true, false}) {
            velarin::ui::set_theme_dark(window.globals().theme, dark);
            const QImage frame = velarin::ui::test::grab_presented(*window.window());
            const QString name = QStringLiteral("main-window-%1%2-%3.png")
                                     .arg(notice ? QStringLiteral("notice-") : QString(), language,
                                          dark ? QStringLiteral("dark") : QStringLiteral("light"));
            if (frame.isNull() || !frame.save(out.filePath(name))) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(out.filePath(name)));
                return false;
            }
            std::printf("%s\n", qPrintable(out.filePath(name)));
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform (which the headless tests choose through the environment) has no
    // screen to take the pictures from.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        qunsetenv("QT_QPA_PLATFORM");
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "no display: run it under xvfb-run -a -s \"-screen 0 1400x900x24\"\n");
        return 1;
    }
    qputenv("FONTCONFIG_FILE", VELARIN_UI_FONTCONFIG);
    velarin::ui::test::WarningLog::install();
    QGuiApplication app(argc, argv);
    velarin::ui::register_fonts();

    const QStringList args = QCoreApplication::arguments().mid(1);
    QDir out(QStringLiteral("."));
    if (args.size() == 2 && args.first() == QStringLiteral("--out")) {
        out = QDir(args.at(1));
    } else if (!args.isEmpty()) {
        std::fprintf(stderr, "usage: velarin-ui-window-screenshot [--out DIR]\n");
        return 2;
    }
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(out.path()));
        return 1;
    }
    bool ok = true;
    for (const bool english : {true, false}) {
        ok = render(english, out) && ok;
    }
    return velarin::ui::test::rendering_exit_status(ok);
}
