// Filling the windows' texts from the language tables: every text has its property, and the
// window, its navigation entries and the menu show the chosen language.
#include "main_window_fixture.hpp"
#include "window_texts.hpp"

#include "velarin/ui/components/tray_icon.hpp"

namespace velarin::ui::test {
namespace {

using WindowTextsTest = MainWindowTest;

TEST_F(WindowTextsTest, EveryTextOfBothTablesHasItsProperty) {
    for (const bool english : {false, true}) {
        EXPECT_EQ(apply_texts(main(), text_table(english)), QStringList()) << (english ? "English" : "French");
    }
}

TEST_F(WindowTextsTest, WindowShowsTheChosenLanguage) {
    struct Case {
        bool english;
        const char* system;
        const char* settings;
        const char* health_report;
        const char* continue_label;
        const char* balanced;
        const char* close_button;
    };
    constexpr Case cases[] = {
        {true, "System", "Settings", "Health report (HTML)", "Continue", "Balanced", "Close"},
        {false, "Système", "Paramètres", nullptr, "Continuer", "Équilibré", "Fermer"},
    };
    for (const Case& c : cases) {
        apply_texts(main(), text_table(c.english));
        settle();
        const WindowGlobals g = main().globals();
        EXPECT_EQ(window()->title(), "Velarin");
        EXPECT_EQ(g.texts->property("version_label").toString(), c.english ? "Version 2.2.1" : "Version 2.2.1");
        EXPECT_EQ(g.texts->property("notice_continue_label").toString(), QString::fromUtf8(c.continue_label));
        if (c.health_report) {
            EXPECT_EQ(main().get("health_report_label").toString(), QString::fromUtf8(c.health_report));
        }
        ASSERT_EQ(main().nav_items()->count(), 12);
        EXPECT_EQ(main().nav_items()->at(0).label, QString::fromUtf8(c.system));
        EXPECT_EQ(main().nav_items()->at(10).label, QString::fromUtf8(c.settings));
        for (int i = 0; i < 12; ++i) {
            EXPECT_TRUE(main().nav_items()->at(i).ready) << i;
            EXPECT_FALSE(main().nav_items()->at(i).icon.isEmpty()) << i;
        }
        EXPECT_EQ(find(QStringLiteral("page_title"))->property("text").toString(), QString::fromUtf8(c.system));
        EXPECT_EQ(find(QStringLiteral("close_button"))->property("name").toString(), QString::fromUtf8(c.close_button));

        TrayIcon tray;
        apply_tray_texts(tray, text_table(c.english));
        EXPECT_EQ(tray.balanced_entry_text(), QString::fromUtf8(c.balanced));
        EXPECT_FALSE(tray.power_saver_entry_text().isEmpty());
    }
}

}  // namespace
}  // namespace velarin::ui::test
