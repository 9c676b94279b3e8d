// The notification-area icon and its menu: the entries in order with their titles, each raising
// its callback with its argument, the primary click, the tooltip and the icon's own globals.
#include "quick_harness.hpp"

#include "velarin/ui/components/tray_icon.hpp"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>

namespace velarin::ui::test {
namespace {

using TrayIconTest = QuickTest;

TEST_F(TrayIconTest, MenuEntriesInOrderWithTheirTitles) {
    TrayIcon tray;
    const QList<QAction*> actions = tray.menu().actions();
    ASSERT_EQ(actions.size(), 5);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(actions.at(i)->text(), QString()) << "entry " << i << " is empty until the shell writes it";
    }
    EXPECT_EQ(actions.at(3)->text(), "Open Velarin");
    EXPECT_EQ(actions.at(4)->text(), "Quit");
    for (QAction* action : actions) {
        EXPECT_TRUE(action->isEnabled());
        EXPECT_FALSE(action->isCheckable());
        EXPECT_FALSE(action->isSeparator());
        EXPECT_EQ(action->menu(), nullptr);
    }

    tray.set_balanced_entry_text(QStringLiteral("Équilibré"));
    tray.set_high_performance_entry_text(QStringLiteral("Haute performance"));
    tray.set_power_saver_entry_text(QStringLiteral("Économie d'énergie"));
    EXPECT_EQ(actions.at(0)->text(), "Équilibré");
    EXPECT_EQ(actions.at(1)->text(), "Haute performance");
    EXPECT_EQ(actions.at(2)->text(), "Économie d'énergie");
    EXPECT_EQ(tray.property("high_performance_entry_text").toString(), "Haute performance");
}

TEST_F(TrayIconTest, EachEntryRaisesItsCallback) {
    struct Case {
        TrayIcon::Entry entry;
        int plan;    // the apply_power_profile argument, -1 when not a plan entry
        bool shows;  // raises show_main_window
        bool quits;  // raises quit
    };
    constexpr Case cases[] = {
        {TrayIcon::balanced_entry, 0, false, false},    {TrayIcon::high_performance_entry, 1, false, false},
        {TrayIcon::power_saver_entry, 2, false, false}, {TrayIcon::open_entry, -1, true, false},
        {TrayIcon::quit_entry, -1, false, true},
    };
    TrayIcon tray;
    QSignalSpy plans(&tray, &TrayIcon::apply_power_profile);
    QSignalSpy shows(&tray, &TrayIcon::show_main_window);
    QSignalSpy quits(&tray, &TrayIcon::quit);
    for (const Case& c : cases) {
        for (int repeat = 0; repeat < 2; ++repeat) {  // choosing it again raises it again
            tray.entry(c.entry).trigger();
            if (c.plan >= 0) {
                ASSERT_EQ(plans.size(), 1);
                EXPECT_EQ(plans.takeFirst().at(0).toInt(), c.plan);
            } else {
                EXPECT_TRUE(plans.isEmpty());
            }
            EXPECT_EQ(shows.size(), c.shows ? 1 : 0);
            EXPECT_EQ(quits.size(), c.quits ? 1 : 0);
            shows.clear();
            quits.clear();
        }
    }
}

TEST_F(TrayIconTest, PrimaryClickShowsTheWindowAndOtherActivationsDoNot) {
    TrayIcon tray;
    QSignalSpy shows(&tray, &TrayIcon::show_main_window);
    emit tray.item().activated(QSystemTrayIcon::Trigger);
    EXPECT_EQ(shows.size(), 1);
    emit tray.item().activated(QSystemTrayIcon::Context);
    emit tray.item().activated(QSystemTrayIcon::MiddleClick);
    EXPECT_EQ(shows.size(), 1);
}

TEST_F(TrayIconTest, TooltipVisibilityAndMenuFollowTheProperties) {
    TrayIcon tray;
    EXPECT_EQ(tray.tray_text(), "Velarin");
    EXPECT_EQ(tray.item().toolTip(), "Velarin");
    EXPECT_TRUE(tray.tray_visible());
    EXPECT_FALSE(tray.item().icon().isNull());
    // The logo at the notification area's sizes: the program holds no larger copy for it.
    const QList<QSize> sizes = tray.item().icon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    for (const QSize& size : sizes) EXPECT_LE(size.width(), 64) << size.width();
    EXPECT_EQ(tray.item().contextMenu(), &tray.menu());

    tray.set_tray_text(QStringLiteral("Velarin · 12 %"));
    EXPECT_EQ(tray.item().toolTip(), "Velarin · 12 %");
    tray.set_tray_visible(false);
    EXPECT_FALSE(tray.item().isVisible());
    tray.set_tray_visible(true);
    EXPECT_TRUE(tray.item().isVisible());
}

TEST_F(TrayIconTest, HasItsOwnGlobals) {
    TrayIcon first;
    TrayIcon second;
    EXPECT_NE(first.globals().theme, nullptr);
    EXPECT_NE(first.globals().theme, second.globals().theme);
    EXPECT_TRUE(first.globals().theme->property("dark").toBool());
    EXPECT_EQ(first.globals().texts->property("product_name").toString(), QString());
}

}  // namespace
}  // namespace velarin::ui::test
