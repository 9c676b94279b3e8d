// The handlers of the notice, hide_now, the close request and the menu's Open and Quit.
#include "main_window_fixture.hpp"
#include "window_handlers.hpp"

#include "velarin/ui/components/tray_icon.hpp"

#include <QTemporaryDir>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace velarin::ui::test {
namespace {

class WindowHandlersTest : public MainWindowTest {
protected:
    void wire(std::optional<std::filesystem::path> config = std::nullopt) {
        window_sink = std::make_unique<QtMainWindowSink>(*window());
        tray_sink = std::make_unique<QtTraySink>(tray);
        icon.sink = tray_sink.get();
        wire_window_handlers({main(), [this] { return window_sink->live(); }, icon, std::move(config)});
        wire_tray_handlers(tray, *tray_sink, [this] { show_and_raise(*window()); });
    }
    // The icon as the close hook reaches it.
    struct IconTarget final : TrayTarget {
        QtTraySink* sink = nullptr;
        TraySink* live() override { return sink != nullptr ? sink->live() : nullptr; }
    };
    // Whether `action`, run inside the event loop, asks the loop to end.
    static bool ends_event_loop(const std::function<void()>& action) {
        struct QuitWatch : QObject {
            bool seen = false;
            bool eventFilter(QObject* watched, QEvent* event) override {
                if (event->type() == QEvent::Quit) seen = true;
                return QObject::eventFilter(watched, event);
            }
        } watch;
        QCoreApplication::instance()->installEventFilter(&watch);
        QTimer::singleShot(0, [&] {
            action();
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        });
        QCoreApplication::exec();
        QCoreApplication::instance()->removeEventFilter(&watch);
        return watch.seen;
    }

    QTemporaryDir folder;
    TrayIcon tray;
    std::unique_ptr<QtMainWindowSink> window_sink;
    std::unique_ptr<QtTraySink> tray_sink;
    IconTarget icon;
};

std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(WindowHandlersTest, AcknowledgingRecordsTheNoticeAndClosesIt) {
    const std::filesystem::path config = std::filesystem::path(folder.path().toStdString()) / "Velarin";
    wire(config);
    window_sink->set(main_window::notice_acknowledged, false);
    settle();
    QMetaObject::invokeMethod(window(), "acknowledge_notice");
    settle();
    EXPECT_TRUE(main().get("notice_acknowledged").toBool());
    EXPECT_EQ(file_text(config / "notice-accepted"), "1");
}

TEST_F(WindowHandlersTest, AcknowledgingClosesTheNoticeEvenWhenItCannotBeRecorded) {
    wire();
    window_sink->set(main_window::notice_acknowledged, false);
    QMetaObject::invokeMethod(window(), "acknowledge_notice");
    EXPECT_TRUE(main().get("notice_acknowledged").toBool());
}

TEST_F(WindowHandlersTest, ClosingHidesOrEndsByTheBackgroundPreference) {
    wire();
    window_sink->set(main_window::run_in_background, true);
    EXPECT_FALSE(ends_event_loop([&] { window()->close(); }));
    EXPECT_FALSE(window()->isVisible());
    EXPECT_TRUE(tray.tray_visible()) << "the program runs on in the notification area";

    tray.entry(TrayIcon::open_entry).trigger();
    settle();
    EXPECT_TRUE(window()->isVisible());

    window_sink->set(main_window::run_in_background, false);
    EXPECT_TRUE(ends_event_loop([&] { window()->close(); }));
    EXPECT_FALSE(window()->isVisible());
    EXPECT_FALSE(tray.tray_visible()) << "the icon goes before the program ends";
}

TEST_F(WindowHandlersTest, HideNowOnlyHides) {
    wire();
    window_sink->set(main_window::run_in_background, false);
    EXPECT_FALSE(ends_event_loop([&] { QMetaObject::invokeMethod(window(), "hide_now"); }));
    EXPECT_FALSE(window()->isVisible());
    EXPECT_TRUE(tray.tray_visible());
}

TEST_F(WindowHandlersTest, OpenRestoresAMinimisedWindowAndQuitEnds) {
    wire();
    window()->showMinimized();
    settle();
    tray.entry(TrayIcon::open_entry).trigger();
    settle();
    EXPECT_TRUE(window()->isVisible());
    EXPECT_FALSE(window()->windowStates() & Qt::WindowMinimized);

    // A maximised window stays maximised, shown from the icon, and so does one minimised from it.
    window()->showMaximized();
    settle();
    tray.entry(TrayIcon::open_entry).trigger();
    settle();
    EXPECT_EQ(window()->windowStates(), Qt::WindowMaximized);
    window()->setWindowStates(Qt::WindowMaximized | Qt::WindowMinimized);
    settle();
    tray.entry(TrayIcon::open_entry).trigger();
    settle();
    EXPECT_EQ(window()->windowStates(), Qt::WindowMaximized);

    window()->hide();
    EXPECT_TRUE(ends_event_loop([&] { tray.entry(TrayIcon::quit_entry).trigger(); })) << "also while hidden";
    EXPECT_FALSE(tray.tray_visible());
}

}  // namespace
}  // namespace velarin::ui::test
