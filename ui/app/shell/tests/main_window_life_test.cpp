// The main window exists only while it is on screen: hidden in the notification area it is
// released, and shown again it comes back as the user left it (page, place and size, scroll
// position, settings, curves with the seconds recorded meanwhile); while it does not exist a
// hidden window bears its title, and the system showing that one shows the main window.
#include "app_fixture.hpp"

namespace velarin::ui::test {
namespace {

class MainWindowLifeTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        write_preferences("run_in_background=true\n");
        std::ofstream(config / "notice-accepted") << "1";
    }
    // Closed by the user with the background preference on: hidden, then released.
    static bool closed_and_released(App& app) {
        app.main_window().window()->close();
        return QTest::qWaitFor([&] { return !app.main_window_exists(); }, 10000);
    }

    // The scroll view of the page on screen.
    static QQuickItem* page_scroll_view(QQuickWindow& window) {
        const QList<QQuickItem*> views = items_named(window, "scroll_view");
        return views.isEmpty() ? nullptr : views.front();
    }

    // The flickable of the page on screen, once the page is laid out in its window and its content
    // is taller than its view.
    static QObject* scrollable_page(QQuickWindow& window) {
        QObject* flickable = nullptr;
        const bool laid_out = QTest::qWaitFor(
            [&] {
                QQuickItem* view = page_scroll_view(window);
                flickable = view != nullptr ? view->property("contentItem").value<QObject*>() : nullptr;
                if (flickable == nullptr) return false;
                const double height = flickable->property("height").toDouble();
                return height > 0 && flickable->property("contentHeight").toDouble() > height + 150;
            },
            10000);
        return laid_out ? flickable : nullptr;
    }

    // The page item itself (the frame of its scroll view).
    static QQuickItem* page_item(QQuickWindow& window) {
        QQuickItem* view = page_scroll_view(window);
        return view != nullptr ? view->parentItem() : nullptr;
    }
};

TEST_F(MainWindowLifeTest, HiddenTheWindowIsReleasedAndShownItComesBackAsTheUserLeftIt) {
    auto app = started({"--lang", "en"});
    app->show_main_window();
    {
        MainWindow& window = app->main_window();
        // What the user does with the window's own controls: the sidebar, a Settings switch.
        window.set("page_index", static_cast<int>(kSupervisionPage));
        window.set("auto_quiet", true);
        window.window()->setGeometry(QRect(140, 90, 1000, 600));
        QObject* flickable = scrollable_page(*window.window());
        ASSERT_NE(flickable, nullptr);
        flickable->setProperty("contentY", 120.0);
    }
    probe->set_core_loads({20.0, 40.0, 60.0, 80.0});
    ASSERT_TRUE(run_to_second(*app, 1));
    ASSERT_TRUE(run_to_second(*app, 2));
    const QString curve_when_hidden = app->main_window().monitor_cards()->at(0).line_path;

    ASSERT_TRUE(closed_and_released(*app));
    ASSERT_NE(app->title_holder(), nullptr);
    EXPECT_TRUE(app->tray().tray_visible());
    EXPECT_EQ(app->page_on_screen(), std::nullopt);
    // Seconds go by in the notification area.
    probe->set_core_loads({90.0, 90.0, 90.0, 90.0});
    ASSERT_TRUE(run_to_second(*app, 3));
    ASSERT_TRUE(run_to_second(*app, 4));
    EXPECT_TRUE(app->window_sink().get(main_window::auto_quiet)) << "what the window changed itself is kept";
    EXPECT_EQ(app->window_sink().get(main_window::page_index), static_cast<std::int32_t>(kSupervisionPage));

    app->show_main_window();
    ASSERT_TRUE(app->main_window_exists());
    MainWindow& again = app->main_window();
    int frames = 0;
    QObject::connect(again.window(), &QQuickWindow::frameSwapped, again.window(), [&frames] { ++frames; });
    EXPECT_TRUE(again.window()->isVisible());
    EXPECT_EQ(app->title_holder(), nullptr);
    EXPECT_EQ(again.window()->geometry(), QRect(140, 90, 1000, 600));
    EXPECT_EQ(again.get("page_index").toInt(), static_cast<int>(kSupervisionPage));
    EXPECT_TRUE(again.get("auto_quiet").toBool());
    EXPECT_EQ(again.get("model_name").toString(), QStringLiteral("ThinkPad X260"));
    EXPECT_EQ(again.nav_items()->count(), 12);
    EXPECT_EQ(again.globals().texts->property("version_label").toString(), QStringLiteral("Version 2.2.1"));
    // The curves hold the seconds recorded while it was away, current as it shows.
    EXPECT_EQ(again.monitor_cards()->at(0).value.toStdString(), "90 %");
    EXPECT_NE(again.monitor_cards()->at(0).line_path, curve_when_hidden);
    // The page as it was left: whole at once (no entrance), scrolled where it was.
    QQuickItem* page = page_item(*again.window());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->property("reveal").toDouble(), 1.0);
    // Scrolled as it was once laid out and drawn.
    QObject* flickable = scrollable_page(*again.window());
    ASSERT_NE(flickable, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames >= 2; }, 10000));
    EXPECT_EQ(flickable->property("contentY").toDouble(), 120.0);
}

// A window maximised when it was hidden comes back maximised; one minimised stays (it is on the
// taskbar).
TEST_F(MainWindowLifeTest, MaximisedComesBackMaximisedAndMinimisedIsKept) {
    auto app = started({"--lang", "en"});
    app->show_main_window();
    app->main_window().window()->showMaximized();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return app->main_window().window()->windowStates().testFlag(Qt::WindowMaximized); }, 5000));
    ASSERT_TRUE(closed_and_released(*app));
    app->show_main_window();
    EXPECT_TRUE(app->main_window().window()->windowStates().testFlag(Qt::WindowMaximized));

    const QPointer<QQuickWindow> window = app->main_window().window();
    window->showMinimized();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(app->main_window_exists());
    EXPECT_FALSE(window.isNull());
}

// Where a later start looks for the running program's window by its title, it finds the hidden
// window that bears it while the main window does not exist, and shows it: the main window shows
// instead, on the page it opens on.
TEST_F(MainWindowLifeTest, TheTitleBearerShownByTheSystemShowsTheMainWindow) {
    auto app = started({"--lang", "en", "--background"});
    ASSERT_FALSE(app->main_window_exists());
    const QPointer<QWindow> holder = app->title_holder();
    ASSERT_FALSE(holder.isNull());
    holder->show();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return app->main_window_exists() && app->main_window().window()->isVisible(); }, 10000));
    EXPECT_TRUE(holder.isNull()) << "the main window bears the title now";
    EXPECT_EQ(app->main_window().get("page_index").toInt(), static_cast<int>(kSupervisionPage));
    EXPECT_EQ(app->page_on_screen(), static_cast<std::int32_t>(kSupervisionPage));
}

// Quit while the main window does not exist ends the program as usual.
TEST_F(MainWindowLifeTest, QuitWhileTheWindowIsReleasedEnds) {
    auto app = started({"--lang", "en"});
    bool released = false;
    run_and_quit(*app, [&] {
        app->show_main_window();
        released = closed_and_released(*app);
    });
    EXPECT_TRUE(released);
    EXPECT_TRUE(ensure_single_instance(instance).guard) << "the hold is released at the end";
}

}  // namespace
}  // namespace velarin::ui::test
