// velarin-ui-page-screenshot: renders the pages of the main window filled with the sample machine
// (sample_machine.hpp), in both languages and both appearances, as a user sees them once the
// entrance has played:
//   velarin-ui-page-screenshot [--out DIR] [--size WxH] [--full] [--native] [--backlight STATE]
//                              [--set NAME=VALUE]... [PAGE...]
// writes DIR/page-<index>-<name>-<en|fr>-<dark|light>.png for each PAGE (a page index, 0 to 11;
// every page when none is given). --size sets the window's size (default 1120x720, its preferred
// size); --full makes the window as tall as the page's content, so that nothing is scrolled away;
// --backlight shows the keyboard backlight unavailable, off, or at level 1 or 2 (of 2) instead of
// the sample's level 1, and adds "-backlight-STATE" to the file names.
// --set writes one window property over the sample machine's (true and false give a bool, a whole
// number an int, anything else a string), e.g. --set read_only=true (give such pictures an --out
// of their own: the file names do not say what was set).
// Headless by default (offscreen platform, software renderer); --native draws as the program does
// (a real window, the program's surface, the hardware scene graph) and takes each picture from the
// screen, so it needs a display large enough for the window: headless, run it under
//   xvfb-run -a -s "-screen 0 1400x2000x24" velarin-ui-page-screenshot --native ...
// Only the embedded fonts are used. Exits with 1 when Qt logs a warning or a file cannot be
// written.
#include "quick_harness.hpp"
#include "sample/sample_machine.hpp"

#include "velarin/ui/components/fonts.hpp"
#include "velarin/ui/components/main_window.hpp"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSize>
#include <QtMath>
#include <QStringList>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <optional>

namespace {

constexpr const char* kPageNames[] = {"system",  "bios",     "supervision", "performance", "thermal",  "battery",
                                      "devices", "profiles", "stability",   "about",       "settings", "diagnostics"};

struct Options {
    QDir out{QStringLiteral(".")};
    QSize size{1120, 720};
    bool full = false;
    QList<int> pages;
    QString backlight;  // empty: the sample's own state
    QList<QPair<QByteArray, QVariant>> overrides;
};

QVariant override_value(const QString& text) {
    if (text == QStringLiteral("true")) return true;
    if (text == QStringLiteral("false")) return false;
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok ? QVariant(number) : QVariant(text);
}

// The backlight states that --backlight names.
std::optional<velarin::ui::sample::BacklightSample> backlight_state(const QString& name) {
    using velarin::ui::sample::BacklightSample;
    if (name == QStringLiteral("unavailable")) return BacklightSample::unavailable;
    if (name == QStringLiteral("off")) return BacklightSample::off;
    if (name == QStringLiteral("1")) return BacklightSample::low;
    if (name == QStringLiteral("2")) return BacklightSample::high;
    return std::nullopt;
}

QQuickItem* find_item(QQuickItem* item, const QString& name) {
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = find_item(child, name)) return found;
    }
    return nullptr;
}

// The page the window's page area holds, with its entrance played to the end.
QQuickItem* current_page(QQuickWindow* window) {
    QQuickItem* area = find_item(window->contentItem(), QStringLiteral("page_area"));
    if (!area) return nullptr;
    for (QQuickItem* place : area->childItems()) {
        if (auto* page = place->property("item").value<QQuickItem*>()) {
            if (QObject* entrance = page->property("entrance").value<QObject*>()) {
                QMetaObject::invokeMethod(entrance, "complete");
            }
            return page;
        }
    }
    return nullptr;
}

bool render(bool english, const Options& options, bool native) {
    auto created = velarin::ui::MainWindow::create();
    if (!created) {
        std::fprintf(stderr, "%s\n", qPrintable(created.error()));
        return false;
    }
    velarin::ui::MainWindow& window = **created;
    velarin::ui::sample::fill_sample_machine(window, english);
    if (!options.backlight.isEmpty()) {
        velarin::ui::sample::fill_backlight(window, english, *backlight_state(options.backlight));
    }
    window.set("notice_acknowledged", true);
    for (const auto& [name, value] : options.overrides) {
        if (!window.set(name.constData(), value)) {
            std::fprintf(stderr, "the window has no property %s\n", name.constData());
            return false;
        }
    }
    window.window()->resize(options.size);
    window.window()->show();
    if (native && !QTest::qWaitForWindowExposed(window.window())) {
        std::fprintf(stderr, "the window was never shown\n");
        return false;
    }
    const QString language = english ? QStringLiteral("en") : QStringLiteral("fr");
    for (const int index : options.pages) {
        for (const bool dark : {true, false}) {
            // A fresh page in the appearance, so that nothing is caught sliding to the other one.
            window.set("page_index", -1);
            QCoreApplication::processEvents();
            window.globals().theme->setProperty("dark", dark);
            window.set("page_index", index);
            window.window()->resize(options.size);
            QCoreApplication::processEvents();
            QQuickItem* page = current_page(window.window());
            if (options.full && page) {
                window.window()->grabWindow();  // lays the page out
                const int chrome = options.size.height() - qRound(window.window()->property("content_height").toReal());
                const int content = qCeil(page->property("content_height").toReal());
                window.window()->resize(options.size.width(), qMax(options.size.height(), content + chrome));
                QCoreApplication::processEvents();
            }
            // Images given by data: URLs (the About page's logos) load on a thread of their own.
            if (page && !velarin::ui::test::wait_for_images(page)) {
                std::fprintf(stderr, "an image of page %d was still loading after ten seconds\n", index);
                return false;
            }
            // With a hardware scene graph only the screen holds the smoothed picture.
            const QImage frame =
                native ? velarin::ui::test::grab_presented(*window.window()) : window.window()->grabWindow();
            const QString name =
                QStringLiteral("page-%1-%2-%3-%4%5.png")
                    .arg(index)
                    .arg(QLatin1String(kPageNames[index]), language,
                         dark ? QStringLiteral("dark") : QStringLiteral("light"),
                         options.backlight.isEmpty() ? QString() : QStringLiteral("-backlight-") + options.backlight);
            if (frame.isNull() || !frame.save(options.out.filePath(name))) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(options.out.filePath(name)));
                return false;
            }
            std::printf("%s\n", qPrintable(options.out.filePath(name)));
        }
    }
    return true;
}

int usage() {
    std::fprintf(stderr,
                 "usage: velarin-ui-page-screenshot [--out DIR] [--size WxH] [--full] [--native] "
                 "[--backlight unavailable|off|1|2] [--set NAME=VALUE]... [PAGE...]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool native = false;
    for (int i = 1; i < argc; ++i) {
        native = native || std::strcmp(argv[i], "--native") == 0;
    }
    if (!native) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    } else if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        qunsetenv("QT_QPA_PLATFORM");
    }
    if (native && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "no display: run it under xvfb-run -a -s \"-screen 0 1400x2000x24\"\n");
        return 1;
    }
    qputenv("FONTCONFIG_FILE", VELARIN_UI_FONTCONFIG);
    velarin::ui::test::WarningLog::install();
    QApplication app(argc, argv);
    velarin::ui::register_fonts();

    Options options;
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (arg == QStringLiteral("--out") && i + 1 < args.size()) {
            options.out = QDir(args.at(++i));
        } else if (arg == QStringLiteral("--size") && i + 1 < args.size()) {
            const QStringList parts = args.at(++i).split(QLatin1Char('x'));
            bool w_ok = false;
            bool h_ok = false;
            options.size = parts.size() == 2 ? QSize(parts[0].toInt(&w_ok), parts[1].toInt(&h_ok)) : QSize();
            if (!w_ok || !h_ok) return usage();
        } else if (arg == QStringLiteral("--backlight") && i + 1 < args.size()) {
            options.backlight = args.at(++i);
            if (!backlight_state(options.backlight)) return usage();
        } else if (arg == QStringLiteral("--set") && i + 1 < args.size()) {
            const QString assignment = args.at(++i);
            const qsizetype equals = assignment.indexOf(QLatin1Char('='));
            if (equals <= 0) return usage();
            options.overrides.append({assignment.left(equals).toUtf8(), override_value(assignment.mid(equals + 1))});
        } else if (arg == QStringLiteral("--full")) {
            options.full = true;
        } else if (arg == QStringLiteral("--native")) {
            continue;
        } else {
            bool ok = false;
            const int index = arg.toInt(&ok);
            if (!ok || index < 0 || index > 11) return usage();
            options.pages.append(index);
        }
    }
    if (options.pages.isEmpty()) {
        for (int i = 0; i < 12; ++i) options.pages.append(i);
    }
    if (!options.out.exists() && !QDir().mkpath(options.out.path())) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(options.out.path()));
        return 1;
    }
    bool ok = true;
    for (const bool english : {true, false}) {
        ok = render(english, options, native) && ok;
    }
    return velarin::ui::test::rendering_exit_status(ok);
}
