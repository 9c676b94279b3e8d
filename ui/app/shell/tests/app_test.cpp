// The program's start-up, run and shutdown on the sample machine: what is filled before any
// window shows, the two run modes, a later start, the overlay, the timers' passes and the end.
#include "app.hpp"

#include "quick_harness.hpp"

#include "velarin/hal/firmware_source.hpp"
#include "velarin/hal/platform_probe.hpp"
#include "velarin/ui/components/overlay_window.hpp"
#include "velarin/ui/components/tray_icon.hpp"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <filesystem>
#include <fstream>

namespace velarin::ui::test {
namespace {

const std::filesystem::path kSampleMachine = std::filesystem::path(VELARIN_TESTDATA) / "machines" / "thinkpad-x260";

// The sample machine, with the battery, the power status and the system report scriptable.
class ScriptedProbe final : public hal::SystemProbe {
public:
    hal::HalResult<hal::MemoryStatus> memory_status() override { return machine.memory_status(); }
    hal::HalResult<hal::CpuTimes> cpu_times() override { return machine.cpu_times(); }
    hal::HalResult<std::vector<hal::CoreCounters>> per_core_counters() override { return machine.per_core_counters(); }
    hal::HalResult<double> gpu_utilisation() override { return machine.gpu_utilisation(); }
    hal::HalResult<hal::BatteryPower> battery_state() override {
        return battery ? *battery : machine.battery_state();
    }
    hal::HalResult<hal::PowerStatus> power_status() override { return power ? *power : machine.power_status(); }
    hal::HalResult<hal::SystemReport> run_system_report() override {
        return report ? *report : machine.run_system_report();
    }
    hal::HalResult<hal::KeyboardState> keyboard_read() override { return machine.keyboard_read(); }
    hal::HalResult<hal::KeyboardState> keyboard_write(std::uint8_t level) override {
        return machine.keyboard_write(level);
    }

    hal::LinuxProbe machine{kSampleMachine};
    std::optional<hal::HalResult<hal::BatteryPower>> battery;
    std::optional<hal::HalResult<hal::PowerStatus>> power;
    std::optional<hal::HalResult<hal::SystemReport>> report;
};

class AppTest : public QuickTest {
protected:
    void SetUp() override {
        QuickTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        config = std::filesystem::path(folder.path().toStdString()) / "config";
        instance.folder = std::filesystem::path(folder.path().toStdString());
        instance.user = "tester";
        instance.attempts = 2;
        instance.pause = std::chrono::milliseconds(1);
    }

    void write_preferences(std::string_view text) {
        std::filesystem::create_directories(config);
        std::ofstream(config / "preferences") << text;
    }

    std::unique_ptr<App> make_app(std::optional<hal::HalResult<hal::MachineIdentity>> identity = std::nullopt) {
        AppServices services;
        services.probe = probe;
        services.read_identity = [identity] {
            return identity ? *identity : hal::read_identity(hal::LinuxFirmwareSource(kSampleMachine));
        };
        services.config_folder = config;
        services.warn = [this](std::string_view line) { warnings.emplace_back(line); };
        InstanceCheck check = ensure_single_instance(instance);
        EXPECT_TRUE(check.guard);
        return std::make_unique<App>(std::move(services), std::move(check.guard));
    }

    std::unique_ptr<App> started(std::vector<std::string> arguments) {
        auto app = make_app();
        const auto outcome = app->start(arguments);
        EXPECT_TRUE(outcome) << (outcome ? "" : outcome.error().toStdString());
        return app;
    }

    // Runs the event loop of `app`, doing `during` inside it and then choosing Quit in the menu.
    static void run_and_quit(App& app, const std::function<void()>& during) {
        QTimer::singleShot(0, [&] {
            during();
            app.tray().entry(TrayIcon::quit_entry).trigger();
        });
        const auto outcome = app.run();
        EXPECT_TRUE(outcome);
    }

    static QString text(App& app, const char* name) { return app.main_window().get(name).toString(); }

    QTemporaryDir folder;
    std::filesystem::path config;
    SingleInstanceOptions instance;
    std::shared_ptr<ScriptedProbe> probe = std::make_shared<ScriptedProbe>();
    std::vector<std::string> warnings;
};

TEST_F(AppTest, EverythingIsFilledBeforeTheWindowFirstShows) {
    write_preferences("dark_mode=false\noverlay=true\noverlay_top=false\noverlay_left=true\nauto_quiet=true\n");
    auto app = started({"--lang", "en", "--read-only"});
    QQuickWindow* window = app->main_window().window();

    EXPECT_FALSE(window->isVisible());
    EXPECT_NE(window->handle(), nullptr) << "the native window exists before it shows";
    EXPECT_EQ(window->title(), QStringLiteral("Velarin"));
    EXPECT_FALSE(app->main_window().globals().theme->property("dark").toBool()) << "the saved appearance";
    EXPECT_FALSE(app->overlay().globals().theme->property("dark").toBool());

    EXPECT_TRUE(app->main_window().get("read_only").toBool());
    EXPECT_TRUE(app->main_window().get("auto_quiet").toBool());
    EXPECT_TRUE(app->main_window().get("overlay_enabled").toBool());
    EXPECT_FALSE(app->main_window().get("overlay_top").toBool());
    EXPECT_EQ(text(*app, "model_name"), QStringLiteral("ThinkPad X260"));
    EXPECT_EQ(text(*app, "compatibility_status"), QStringLiteral("Detecting interfaces…"));
    EXPECT_EQ(text(*app, "undervolt_title"), QStringLiteral("CPU UNDERVOLT"));
    EXPECT_EQ(text(*app, "export_profile_label"), QStringLiteral("Export profile (JSON)"));
    EXPECT_EQ(text(*app, "health_report_label"), QStringLiteral("Health report (HTML)"));
    EXPECT_EQ(text(*app, "copy_diagnostics_label"), QStringLiteral("Copy diagnostics"));
    EXPECT_EQ(text(*app, "settings_title"), QStringLiteral("SETTINGS"));
    EXPECT_EQ(app->main_window().nav_items()->count(), 12);
    EXPECT_EQ(app->main_window().get("page_index").toInt(), 0);
    EXPECT_FALSE(app->main_window().get("start_hidden").toBool());

    // The sample battery discharges: its figures, from the first monitoring pass.
    EXPECT_TRUE(app->main_window().get("battery_present").toBool());
    EXPECT_FALSE(app->main_window().get("battery_charging").toBool());
    EXPECT_EQ(text(*app, "battery_power_text"), QStringLiteral("6.8 W"));
    EXPECT_EQ(text(*app, "cpu_power_source"), QStringLiteral("processor power not measurable on this machine"));

    // The icon's tooltip is the overlay feed's from the start, and the overlay stands in its corner.
    EXPECT_TRUE(app->tray().tray_visible());
    EXPECT_EQ(app->tray().tray_text(),
              QStringLiteral("Velarin · —\nCPU — · Memory —\nGPU — · — · 6.8 W · —"));
    QQuickWindow* overlay = app->overlay().window();
    ASSERT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->property("power_text").toString(), QStringLiteral("6.8 W"));
    EXPECT_EQ(overlay->property("fps_text").toString(), QStringLiteral("—"));
    const QRect work = overlay->screen()->availableGeometry();
    EXPECT_EQ(overlay->position(), QPoint(work.x() + 16, work.bottom() + 1 - 208 - 16)) << "bottom left";
    EXPECT_TRUE(warnings.empty());
}

TEST_F(AppTest, BackgroundStartStaysInTheNotificationAreaOnTheSupervisionPage) {
    write_preferences("run_in_background=true\n");
    auto app = started({"--background"});
    EXPECT_TRUE(app->start_hidden());
    EXPECT_TRUE(app->main_window().get("start_hidden").toBool());
    EXPECT_EQ(app->main_window().get("page_index").toInt(), 2);
    EXPECT_FALSE(app->overlay().window()->isVisible()) << "the overlay preference is off";

    bool shown_while_running = true;
    run_and_quit(*app, [&] {
        QCoreApplication::processEvents();
        shown_while_running = app->main_window().window()->isVisible();
        EXPECT_TRUE(app->tray().tray_visible());
    });
    EXPECT_FALSE(shown_while_running);
    EXPECT_TRUE(ensure_single_instance(instance).guard) << "the hold is released at the end";
}

TEST_F(AppTest, BackgroundRequestIsIgnoredWithoutTheBackgroundPreference) {
    write_preferences("run_in_background=false\n");
    auto app = started({"--background"});
    EXPECT_FALSE(app->start_hidden());
    EXPECT_EQ(app->main_window().get("page_index").toInt(), 0);

    bool shown = false;
    QTimer::singleShot(0, [&] {
        shown = app->main_window().window()->isVisible();
        app->main_window().window()->close();  // with the preference off, the program ends
    });
    EXPECT_TRUE(app->run());
    EXPECT_TRUE(shown);
}

TEST_F(AppTest, LaterStartBringsTheHiddenWindowToTheFront) {
    write_preferences("run_in_background=true\n");
    auto app = started({"--background"});
    bool shown = false;
    run_and_quit(*app, [&] {
        EXPECT_FALSE(ensure_single_instance(instance).proceed) << "a later start hands over";
        // The request arrives through the event loop.
        for (int turn = 0; turn < 100 && !app->main_window().window()->isVisible(); ++turn) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        shown = app->main_window().window()->isVisible();
    });
    EXPECT_TRUE(shown);
}

TEST_F(AppTest, UnreadableMachineStillStarts) {
    probe->report = std::unexpected(hal::HalError::unavailable("powershell.exe introuvable"));
    probe->battery = std::unexpected(hal::HalError::unavailable("aucune batterie"));
    probe->power = std::unexpected(hal::HalError::unavailable("état d'alimentation"));
    auto app = make_app(std::unexpected(hal::HalError::access_denied("table SMBIOS")));
    ASSERT_TRUE(app->start(std::vector<std::string>{"--lang", "fr"}));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings.front(), "rapport système indisponible : ressource non disponible : powershell.exe introuvable");
    EXPECT_EQ(text(*app, "model_name"), QString::fromStdString(std::string(french_texts()[72])));
    EXPECT_FALSE(app->main_window().get("battery_present").toBool());
    EXPECT_EQ(text(*app, "battery_percent_text"), QStringLiteral("—"));
    EXPECT_EQ(text(*app, "battery_power_note"), QStringLiteral("état électrique de la batterie non lisible"));
    EXPECT_EQ(app->tray().tray_text(), QStringLiteral("Velarin · —\nCPU — · Mémoire —\nGPU — · — · — · —"));
}

TEST_F(AppTest, BatteryOnMainsIsPresentAndCharging) {
    auto app = started({"--lang", "en"});
    probe->battery = std::unexpected(hal::HalError::unavailable("débit nul"));
    probe->power = hal::PowerStatus{hal::AcLineStatus::Online, hal::BatteryPresence::Present, 100};
    app->monitor_tick();
    EXPECT_TRUE(app->main_window().get("battery_present").toBool());
    EXPECT_TRUE(app->main_window().get("battery_charging").toBool());
    EXPECT_EQ(text(*app, "battery_percent_text"), QStringLiteral("100 %"));
    EXPECT_EQ(app->main_window().get("battery_percent").toDouble(), 100.0);
    EXPECT_EQ(text(*app, "battery_power_text"), QStringLiteral("—"));
    EXPECT_EQ(text(*app, "battery_time_text"), QStringLiteral("—"));

    // The overlay's power falls back to nothing once the battery gives no power.
    app->overlay_tick();
    EXPECT_EQ(app->overlay().window()->property("power_text").toString(), QStringLiteral("—"));
}

TEST_F(AppTest, TicksFollowTheSharedState) {
    auto app = started({"--lang", "en"});
    app->thermal_history.borrow()->samples.push_back({MonitorSample{.temperature_c = 61.26, .package_power_w = 9.04}, 3});
    app->latest_readings.set({12.0, 48.0, 3.0, 6.8});
    app->active_plan_label.set("Balanced");
    app->status_tick();
    app->overlay_tick();
    EXPECT_EQ(text(*app, "cpu_power_text"), QStringLiteral("9.0 W"));
    EXPECT_EQ(text(*app, "cpu_power_source"), QStringLiteral("processor energy counters (PawnIO)"));
    EXPECT_EQ(app->tray().tray_text(),
              QStringLiteral("Velarin · Balanced\nCPU 12 % · Memory 48 %\nGPU 3 % · 61.3 °C · 9.0 W · —"));
    EXPECT_EQ(app->overlay().window()->property("temperature_text").toString(), QStringLiteral("61.3 °C"));
}

TEST_F(AppTest, OverlayShowsInItsCornerAndHides) {
    write_preferences("overlay=false\noverlay_top=true\noverlay_left=false\n");
    auto app = started({});
    QQuickWindow* overlay = app->overlay().window();
    EXPECT_FALSE(overlay->isVisible());
    app->show_overlay(true);
    ASSERT_TRUE(overlay->isVisible());
    const QRect work = overlay->screen()->availableGeometry();
    EXPECT_EQ(overlay->position(), QPoint(work.right() + 1 - 236 - 16, work.y() + 16)) << "top right";
    app->place_overlay(false, false);
    EXPECT_EQ(overlay->position(), QPoint(work.right() + 1 - 236 - 16, work.bottom() + 1 - 208 - 16));
    app->show_overlay(false);
    EXPECT_FALSE(overlay->isVisible());
}

}  // namespace
}  // namespace velarin::ui::test
