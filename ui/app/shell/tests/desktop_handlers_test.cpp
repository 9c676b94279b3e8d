// The handlers as the program installs them: each area's callback raised as the window's QML
// signal (or the icon's menu entry) in a started program, with and without --read-only, and the
// window's properties, models and globals seen afterwards.
#include "app.hpp"

#include "../../core/tests/handlers/handler_fixture.hpp"
#include "monitor/fakes.hpp"
#include "quick_harness.hpp"

#include "velarin/hal/firmware_source.hpp"
#include "velarin/hal/platform_probe.hpp"
#include "velarin/ui/components/overlay_window.hpp"
#include "velarin/ui/components/tray_icon.hpp"

#include <QAction>
#include <QTest>
#include <QTimer>

#include <filesystem>

namespace velarin::ui::test {
namespace {

const std::filesystem::path kSampleMachine = std::filesystem::path(VELARIN_TESTDATA) / "machines" / "thinkpad-x260";

class DesktopHandlersTest : public QuickTest {
protected:
    // A fresh program on the sample machine, with an empty configuration folder.
    std::unique_ptr<App> start(bool read_only) {
        std::filesystem::remove_all(config);
        probe = std::make_shared<ScriptedProbe>();
        system = std::make_shared<ScriptedSystem>();
        system->report_folder = folder.path() / "Downloads";
        AppServices services;
        services.probe = probe;
        services.system = system;
        // The monitoring threads read the sample machine on a clock that stands still.
        sensors = std::make_shared<testing::ScriptedSensors>();
        sensors->temperatures = {48.0};
        services.monitor = {std::make_shared<hal::LinuxProbe>(kSampleMachine),
                            std::make_shared<hal::LinuxProbe>(kSampleMachine), sensors, nullptr,
                            std::make_shared<testing::DrivenClock>()};
        services.read_identity = [] { return hal::read_identity(hal::LinuxFirmwareSource(kSampleMachine)); };
        services.config_folder = config;
        services.executable = std::filesystem::path("/opt/velarin/velarin-ui");
        services.warn = [this](std::string_view line) { warnings.emplace_back(line); };
        auto app = std::make_unique<App>(std::move(services), std::nullopt);
        std::vector<std::string> arguments{"--lang", "fr"};
        if (read_only) arguments.emplace_back("--read-only");
        const auto started = app->start(arguments);
        EXPECT_TRUE(started) << (started ? "" : started.error().toStdString());
        return app;
    }

    static QObject& window(App& app) { return *app.main_window().window(); }
    static QString text(App& app, const char* name) { return app.main_window().get(name).toString(); }
    static QString entry(TextEntry which) { return QString::fromUtf8(std::string(french_texts()[which]).c_str()); }
    std::string journal() const { return testing::read_file(config / "journal.log"); }
    static bool wait_for(const std::function<bool()>& done) { return QTest::qWaitFor(done, 10000); }

    testing::TempDir folder;
    std::filesystem::path config = folder.path() / "Velarin";
    std::shared_ptr<ScriptedProbe> probe;
    std::shared_ptr<ScriptedSystem> system;
    std::shared_ptr<testing::ScriptedSensors> sensors;
    std::vector<std::string> warnings;
};

TEST_F(DesktopHandlersTest, SettingsSwitches) {
    for (const bool read_only : {false, true}) {
        SCOPED_TRACE(read_only ? "read-only" : "writable");
        auto app = start(read_only);
        QMetaObject::invokeMethod(&window(*app), "auto_quiet_changed", Q_ARG(bool, true));
        QMetaObject::invokeMethod(&window(*app), "start_with_windows_changed", Q_ARG(bool, true));
        QMetaObject::invokeMethod(&window(*app), "dark_mode_changed", Q_ARG(bool, false));
        EXPECT_EQ(app->main_window().get("auto_quiet").toBool(), !read_only);
        EXPECT_EQ(app->main_window().get("start_with_windows").toBool(), !read_only);
        EXPECT_EQ(system->autostart, !read_only);
        EXPECT_EQ(testing::read_file(config / "preferences").find("auto_quiet=true") != std::string::npos, !read_only);
        EXPECT_FALSE(app->main_window().globals().theme->property("dark").toBool());
        EXPECT_EQ(app->overlay(), nullptr) << "the overlay is off";
        QMetaObject::invokeMethod(&window(*app), "overlay_changed", Q_ARG(bool, true));
        ASSERT_NE(app->overlay(), nullptr);
        EXPECT_FALSE(app->overlay()->globals().theme->property("dark").toBool()) << "made with the saved appearance";
        QMetaObject::invokeMethod(&window(*app), "dark_mode_changed", Q_ARG(bool, true));
        EXPECT_TRUE(app->overlay()->globals().theme->property("dark").toBool()) << "and follows it";
        QMetaObject::invokeMethod(&window(*app), "dark_mode_changed", Q_ARG(bool, false));
        EXPECT_NE(journal().find(read_only ? "activation : true\tnon appliqué : mode lecture seule"
                                           : "activation : true\tok"),
                  std::string::npos);
    }
}

TEST_F(DesktopHandlersTest, OverlaySwitchShowsAndHidesTheOverlay) {
    auto app = start(false);
    QMetaObject::invokeMethod(&window(*app), "overlay_changed", Q_ARG(bool, true));
    ASSERT_NE(app->overlay(), nullptr);
    EXPECT_TRUE(app->overlay()->window()->isVisible());
    EXPECT_TRUE(app->main_window().get("overlay_enabled").toBool());
    QMetaObject::invokeMethod(&window(*app), "overlay_corner_changed", Q_ARG(bool, false), Q_ARG(bool, true));
    EXPECT_FALSE(app->main_window().get("overlay_top").toBool());
    QMetaObject::invokeMethod(&window(*app), "overlay_changed", Q_ARG(bool, false));
    EXPECT_EQ(app->overlay(), nullptr) << "released when hidden";
}

TEST_F(DesktopHandlersTest, PowerPlans) {
    for (const bool read_only : {false, true}) {
        SCOPED_TRACE(read_only ? "read-only" : "writable");
        auto app = start(read_only);
        // Read at start, off the window's thread.
        EXPECT_TRUE(wait_for([&] { return text(*app, "plan_status") == QStringLiteral("Plan actif : Équilibré"); }));
        QMetaObject::invokeMethod(&window(*app), "apply_usage_mode", Q_ARG(int, 2));
        const QString applied = read_only ? entry(TextEntry::ChangeRefused) : QStringLiteral("Plan appliqué : Éco");
        EXPECT_TRUE(wait_for([&] { return text(*app, "plan_status") == applied; }))
            << text(*app, "plan_status").toStdString();
        EXPECT_EQ(app->main_window().get("usage_mode").toInt(), read_only ? 0 : 2);
        app->tray().entry(TrayIcon::high_performance_entry).trigger();
        const QString tooltip = read_only ? QStringLiteral("Velarin : lecture seule") : QStringLiteral("Velarin");
        EXPECT_TRUE(wait_for([&] { return app->tray().tray_text() == tooltip; }))
            << app->tray().tray_text().toStdString();
        EXPECT_EQ(system->active_plan,
                  read_only ? std::string(hal::kBalancedPlan) : std::string(hal::kHighPerformancePlan));
    }
}

TEST_F(DesktopHandlersTest, PageSelection) {
    for (const bool read_only : {false, true}) {
        SCOPED_TRACE(read_only ? "read-only" : "writable");
        auto app = start(read_only);
        PageSectionModel& sections = *app->main_window().source_rows();
        ASSERT_EQ(sections.count(), 12) << "built at start";
        // The temperature the reading threads read (48 °C; the start-up's own read gave 45.04).
        ASSERT_TRUE(wait_for([&] { return !app->thermal_history.borrow()->samples.empty(); }));
        QMetaObject::invokeMethod(&window(*app), "page_selected", Q_ARG(int, 4));
        ASSERT_GT(sections.rows_of(4)->count(), 0);
        EXPECT_TRUE(sections.rows_of(4)->at(0).value.startsWith(QStringLiteral("48")))
            << sections.rows_of(4)->at(0).value.toStdString();
        EXPECT_EQ(system->temperature_reads, 1) << "the start-up's read alone";

        QMetaObject::invokeMethod(&window(*app), "page_selected", Q_ARG(int, 11));
        EXPECT_EQ(text(*app, "compatibility_status"), entry(TextEntry::DetectingInterfaces));
        EXPECT_TRUE(wait_for([&] { return app->main_window().compatibility_rows()->count() == 9; }));
        EXPECT_EQ(text(*app, "compatibility_status"), QString());
        EXPECT_EQ(app->main_window().compatibility_rows()->at(4).detail,
                  QStringLiteral("powercfg /setactive · 381b4222-f694-41f0-9685-ff5bb260df2e"));
    }
}

TEST_F(DesktopHandlersTest, ExportsWorkInBothModes) {
    for (const bool read_only : {false, true}) {
        SCOPED_TRACE(read_only ? "read-only" : "writable");
        auto app = start(read_only);
        QMetaObject::invokeMethod(&window(*app), "reset_thermal_history");
        EXPECT_EQ(text(*app, "thermal_status"), entry(TextEntry::ThermalResetDone));
        QMetaObject::invokeMethod(&window(*app), "export_thermal_csv");
        EXPECT_TRUE(text(*app, "thermal_status").startsWith(QStringLiteral("CSV enregistré : ")))
            << text(*app, "thermal_status").toStdString();
        QMetaObject::invokeMethod(&window(*app), "export_profile");
        EXPECT_TRUE(text(*app, "export_profile_status").startsWith(QStringLiteral("Profil enregistré : profil-")));
        // These two wait on a tool: their status comes from the background, through the event loop.
        QMetaObject::invokeMethod(&window(*app), "save_health_report");
        EXPECT_TRUE(QTest::qWaitFor([&] { return !text(*app, "health_report_status").isEmpty(); }, 20000));
        EXPECT_EQ(system->opened.size(), 1u);
        QMetaObject::invokeMethod(&window(*app), "copy_diagnostics");
        const auto rows = app->page_sections.get()[kDiagnosticsPage].rows.size();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !text(*app, "copy_diagnostics_status").isEmpty(); }, 20000));
        EXPECT_EQ(text(*app, "copy_diagnostics_status"),
                  QStringLiteral("Diagnostic copié dans le presse-papiers (%1 lignes).").arg(rows));
        EXPECT_FALSE(std::filesystem::exists(config / "journal.log"));
    }
}

TEST_F(DesktopHandlersTest, KeyboardBacklight) {
    for (const bool read_only : {false, true}) {
        SCOPED_TRACE(read_only ? "read-only" : "writable");
        auto app = start(read_only);
        probe->keyboard = hal::KeyboardState{true, hal::KeyboardSource::LenovoWmi, 0, 2};
        QObject& backlight = *app->main_window().globals().backlight;
        EXPECT_EQ(backlight.property("max_level").toInt(), 1) << "until the first read";
        QMetaObject::invokeMethod(&window(*app), "keyboard_backlight_step");
        if (read_only) {
            EXPECT_EQ(text(*app, "backlight_note"), entry(TextEntry::ChangeRefused));
            EXPECT_EQ(text(*app, "backlight_level_text"), QString()) << "no write on its way";
            continue;
        }
        EXPECT_EQ(text(*app, "backlight_level_text"), entry(TextEntry::BacklightReading));
        EXPECT_TRUE(wait_for([&] { return backlight.property("level").toInt() == 1; }));
        EXPECT_TRUE(backlight.property("lit").toBool());
        EXPECT_EQ(backlight.property("max_level").toInt(), 2);
        EXPECT_EQ(text(*app, "backlight_level_text"), QStringLiteral("Faible"));
        EXPECT_EQ(text(*app, "backlight_source"), QStringLiteral("Lenovo WMI"));
    }
}

TEST_F(DesktopHandlersTest, Undervolt) {
    for (const bool read_only : {false, true}) {
        SCOPED_TRACE(read_only ? "read-only" : "writable");
        auto app = start(read_only);
        QMetaObject::invokeMethod(&window(*app), "undervolt_step", Q_ARG(int, -10));
        QMetaObject::invokeMethod(&window(*app), "request_undervolt");
        EXPECT_TRUE(app->main_window().get("undervolt_confirming").toBool());
        QMetaObject::invokeMethod(&window(*app), "confirm_undervolt");
        EXPECT_FALSE(app->main_window().get("undervolt_confirming").toBool());
        EXPECT_EQ(app->main_window().get("undervolt_offset_mv").toInt(), -10);
        EXPECT_EQ(text(*app, "undervolt_status"),
                  entry(read_only ? TextEntry::ChangeRefused : TextEntry::UndervoltReadOnlyNote));
    }
}

TEST_F(DesktopHandlersTest, ResetEverything) {
    for (const bool read_only : {false, true}) {
        SCOPED_TRACE(read_only ? "read-only" : "writable");
        auto app = start(read_only);
        QMetaObject::invokeMethod(&window(*app), "reset_everything");
        const QString status =
            read_only ? entry(TextEntry::ResetRefused)
                      : QStringLiteral("Réinitialisation terminée : 1 action(s) appliquée(s), 3 ignorée(s).");
        EXPECT_TRUE(wait_for([&] { return text(*app, "reset_everything_status") == status; }))
            << text(*app, "reset_everything_status").toStdString();
        EXPECT_EQ(std::ranges::count(journal(), '\n'), read_only ? 1 : 5);
    }
}

TEST_F(DesktopHandlersTest, TheEndPutsBackThePlanThatQuietModeReplaced) {
    auto app = start(false);
    app->quiet_mode.set({.remembered_plan = std::string(hal::kHighPerformancePlan)});
    publish_plan(app->plan_to_put_back(), app->quiet_mode.get());
    QTimer::singleShot(0, [&] { app->tray().entry(TrayIcon::quit_entry).trigger(); });
    EXPECT_TRUE(app->run());
    EXPECT_EQ(system->active_plan, hal::kHighPerformancePlan);
    EXPECT_NE(journal().find("velarin\tplan d'alimentation\tplan précédent restauré"), std::string::npos);
}

TEST_F(DesktopHandlersTest, TheBacklightGlobalMatchesItsTable) {
    auto app = start(false);
    EXPECT_EQ(contract_mismatches<BacklightSurface>(*app->main_window().globals().backlight).join(", ").toStdString(),
              "");
}

}  // namespace
}  // namespace velarin::ui::test
