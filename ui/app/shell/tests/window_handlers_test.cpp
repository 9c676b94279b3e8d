// The handlers of the notice, the close request and the menu's Open and Quit.
#include "main_window_fixture.hpp"
#include "window_handlers.hpp"

#include "velarin/ui/components/tray_icon.hpp"

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace velarin::ui::test {
namespace {

class WindowHandlersTest : public MainWindowTest {
protected:
    QTemporaryDir folder;
};

std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(WindowHandlersTest, AcknowledgingRecordsTheNoticeAndClosesIt) {
    TrayIcon tray;
    const std::filesystem::path config = std::filesystem::path(folder.path().toStdString()) / "Velarin";
    wire_window_handlers(main(), tray, config);
    main().set("notice_acknowledged", false);
    settle();
    QMetaObject::invokeMethod(window(), "acknowledge_notice");
    settle();
    EXPECT_TRUE(main().get("notice_acknowledged").toBool());
    EXPECT_EQ(file_text(config / "notice-accepted"), "1");
}

TEST_F(WindowHandlersTest, AcknowledgingClosesTheNoticeEvenWhenItCannotBeRecorded) {
    TrayIcon tray;
    wire_window_handlers(main(), tray, std::nullopt);
    main().set("notice_acknowledged", false);
    QMetaObject::invokeMethod(window(), "acknowledge_notice");
    EXPECT_TRUE(main().get("notice_acknowledged").toBool());
}

TEST_F(WindowHandlersTest, ClosingHidesOrEndsByTheBackgroundPreference) {
    TrayIcon tray;
    wire_window_handlers(main(), tray, std::nullopt);

    main().set("run_in_background", true);
    window()->close();
    settle();
    EXPECT_FALSE(window()->isVisible());
    EXPECT_TRUE(tray.tray_visible()) << "the program runs on in the notification area";

    QMetaObject::invokeMethod(&tray, "show_main_window");
    settle();
    EXPECT_TRUE(window()->isVisible());

    main().set("run_in_background", false);
    window()->close();
    settle();
    EXPECT_FALSE(window()->isVisible());
    EXPECT_FALSE(tray.tray_visible()) << "the icon goes before the program ends";
}

TEST_F(WindowHandlersTest, QuitHidesTheIcon) {
    TrayIcon tray;
    wire_window_handlers(main(), tray, std::nullopt);
    tray.entry(TrayIcon::quit_entry).trigger();
    EXPECT_FALSE(tray.tray_visible());
}

} // namespace
} // namespace velarin::ui::test
