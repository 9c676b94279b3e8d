// The program's start-up, run and shutdown on the sample machine: what is filled before any
// window shows, the two run modes, a later start, the overlay, the timers' passes over scripted
// seconds of the monitoring threads, and the end.
#include "app_fixture.hpp"

namespace velarin::ui::test {
namespace {

TEST_F(AppTest, EverythingIsFilledBeforeTheWindowFirstShows) {
    write_preferences("dark_mode=false\noverlay=true\noverlay_top=false\noverlay_left=true\nauto_quiet=true\n");
    auto app = started({"--lang", "en", "--read-only"});
    QQuickWindow* window = app->main_window().window();

    EXPECT_FALSE(window->isVisible());
    EXPECT_NE(window->handle(), nullptr) << "the native window exists before it shows";
    EXPECT_EQ(window->title(), QStringLiteral("Velarin"));
    EXPECT_FALSE(app->main_window().globals().theme->property("dark").toBool()) << "the saved appearance";
    ASSERT_NE(app->overlay(), nullptr) << "its preference is on";
    EXPECT_FALSE(app->overlay()->globals().theme->property("dark").toBool());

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

    // What start-up learnt of the machine: the twelve sections, the hardware rows, the BIOS verdict
    // on the machine-health card.
    MainWindow& main = app->main_window();
    ASSERT_EQ(main.source_rows()->count(), 12);
    for (const int empty : {0, 2, 9, 10}) EXPECT_EQ(main.source_rows()->rows_of(empty)->count(), 0) << empty;
    ASSERT_GE(main.source_rows()->rows_of(1)->count(), 2);
    EXPECT_EQ(main.source_rows()->rows_of(1)->at(0).label.toStdString(), "BIOS version");
    EXPECT_EQ(main.source_rows()->rows_of(1)->at(0).value, text(*app, "bios_version"));
    EXPECT_EQ(main.source_rows()->note(1).toStdString(), app->bios_comparison().message);
    EXPECT_GT(main.source_rows()->rows_of(11)->count(), 0) << "the Diagnostics page's hardware";
    ASSERT_GT(main.hardware_rows()->count(), 0);
    EXPECT_EQ(main.hardware_rows()->at(0).label.toStdString(), "Processor");
    ASSERT_EQ(main.health_rows()->count(), 3);
    EXPECT_EQ(main.health_rows()->at(2).source.toStdString(), app->bios_comparison().message);
    EXPECT_FALSE(text(*app, "health_summary").isEmpty());
    EXPECT_EQ(main.alert_rows()->count(), 3);
    EXPECT_EQ(main.monitor_cards()->count(), 4);
    // The processor card names the processor under its title.
    EXPECT_EQ(main.monitor_cards()->at(0).subtitle,
              main.hardware_rows()->at(0).value.section(QStringLiteral(" · "), 0, 0));

    // The sample battery discharges: its figures, from the reading thread's first second, sent as
    // soon as the monitoring starts.
    ASSERT_TRUE(second_shown(*app, 0));
    EXPECT_TRUE(app->main_window().get("battery_present").toBool());
    EXPECT_FALSE(app->main_window().get("battery_charging").toBool());
    EXPECT_EQ(text(*app, "battery_power_text"), QStringLiteral("6.8 W"));
    EXPECT_EQ(text(*app, "cpu_power_source"), QString()) << "no measurement due yet: a plain dash";

    // The icon's tooltip is the overlay feed's from the start, and the overlay stands in its corner.
    EXPECT_TRUE(app->tray().tray_visible());
    // The temperature: the report's thermal zones' once the report is in, the processor's own
    // read failing (unscripted).
    const std::string tooltip = app->tray().tray_text().toStdString();
    EXPECT_TRUE(tooltip.starts_with("Velarin · —\nCPU — · Memory 34 %\nGPU 7 % · ")) << tooltip;
    EXPECT_TRUE(tooltip.ends_with(" · 6.8 W · —")) << tooltip;
    QQuickWindow* overlay = app->overlay()->window();
    ASSERT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->property("power_text").toString(), QStringLiteral("6.8 W"));
    EXPECT_EQ(overlay->property("fps_text").toString(), QStringLiteral("—"));
    const QRect work = overlay->screen()->availableGeometry();
    EXPECT_EQ(overlay->position(), QPoint(work.x() + 16, work.bottom() + 1 - 208 - 16)) << "bottom left";
    EXPECT_TRUE(warnings.empty());
}

// The main window's first frame comes before the icon and the overlay: the start-up finishes
// once it is on screen.
TEST_F(AppTest, FirstFrameComesBeforeTheIconAndTheOverlay) {
    write_preferences("overlay=true\n");
    auto app = make_app();
    app->first_frame_wait = 10min;  // the frame, and nothing else, finishes the start-up here
    ASSERT_TRUE(app->start_first_page(std::vector<std::string>{"--lang", "en"}));
    EXPECT_FALSE(app->start_finished());
    EXPECT_EQ(text(*app, "model_name"), QStringLiteral("ThinkPad X260")) << "the first page is filled";
    EXPECT_EQ(app->main_window().health_rows()->count(), 3);

    QQuickWindow* window = app->main_window().window();
    std::optional<bool> finished_at_first_frame;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
            if (!finished_at_first_frame) finished_at_first_frame = app->start_finished();
        },
        Qt::DirectConnection);
    bool finished = false, tray_shown = false, overlay_shown = false;
    QTimer::singleShot(0, [&] {
        // The beat wakes the loop every second at least.
        QElapsedTimer waited;
        waited.start();
        while (!app->start_finished() && waited.elapsed() < 30000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        finished = app->start_finished();
        if (!finished) {
            QCoreApplication::quit();
            return;
        }
        tray_shown = app->tray().tray_visible();
        overlay_shown = app->overlay() != nullptr && app->overlay()->window()->isVisible();
        app->tray().entry(TrayIcon::quit_entry).trigger();
    });
    EXPECT_TRUE(app->run());
    ASSERT_TRUE(finished);
    ASSERT_TRUE(finished_at_first_frame.has_value()) << "no frame came";
    EXPECT_FALSE(*finished_at_first_frame);
    EXPECT_TRUE(tray_shown);
    EXPECT_TRUE(overlay_shown);
}

// A sidebar click that comes the moment the window is on screen, its first frame drawn and the
// rest of the start-up still to come, opens the page with the work of its opening done: the
// Diagnostics page's compatibility matrix, the Devices page's backlight read.
TEST_F(AppTest, ClickAsSoonAsTheWindowShowsOpensTheFilledPage) {
    struct Case {
        std::size_t page;
        std::function<bool(App&)> filled;
    };
    const Case cases[] = {
        {kDiagnosticsPage,
         [](App& app) {
             return app.main_window().compatibility_rows()->count() == 9 && text(app, "compatibility_status").isEmpty();
         }},
        {kDevicesPage,
         [](App& app) {
             // The sample machine's ThinkPad backlight has two levels; one until it is read.
             return app.main_window().globals().backlight->property("max_level").toInt() == 2;
         }},
    };
    // The first-run notice, which would cover the window, was acknowledged at an earlier start.
    std::filesystem::create_directories(config);
    std::ofstream(config / "notice-accepted") << "1";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        auto app = make_app();
        app->first_frame_wait = 10min;  // the frame finishes the start-up here
        ASSERT_TRUE(app->start_first_page(std::vector<std::string>{"--lang", "en"}));
        QQuickWindow* window = app->main_window().window();
        std::optional<bool> finished_at_click;
        bool filled = false;
        int page_shown = -1;
        // Queued before the rest of the start-up, which run() asks for at the same frame.
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [&] {
                finished_at_click = app->start_finished();
                const QList<QQuickItem*> entries = items_named(*window, "nav_item");
                if (entries.size() != 12) {
                    ADD_FAILURE() << entries.size() << " sidebar entries";
                    QCoreApplication::quit();
                    return;
                }
                const QQuickItem* entry = entries.at(static_cast<qsizetype>(c.page));
                const QPointF centre = entry->mapToScene(QPointF(entry->width() / 2, entry->height() / 2));
                QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
                filled = QTest::qWaitFor([&] { return app->start_finished() && c.filled(*app); }, 20000);
                page_shown = app->main_window().get("page_index").toInt();
                QCoreApplication::quit();
            },
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
        EXPECT_TRUE(app->run());
        ASSERT_TRUE(finished_at_click.has_value()) << "no frame came";
        EXPECT_FALSE(*finished_at_click) << "the click came before the rest of the start-up";
        EXPECT_EQ(page_shown, static_cast<int>(c.page));
        EXPECT_TRUE(filled);
    }
}

// A page that the program opens (VELARIN_OPEN_PAGE, for the benchmarks) gets the same work.
TEST_F(AppTest, PageOpenedByTheProgramGetsTheWorkOfItsOpening) {
    qputenv("VELARIN_OPEN_PAGE", QByteArray::number(static_cast<int>(kDiagnosticsPage)));
    auto app = make_app();
    const auto outcome = app->start_first_page(std::vector<std::string>{"--lang", "en"});
    qunsetenv("VELARIN_OPEN_PAGE");
    ASSERT_TRUE(outcome);
    EXPECT_EQ(app->main_window().get("page_index").toInt(), static_cast<int>(kDiagnosticsPage));
    EXPECT_TRUE(QTest::qWaitFor([&] { return app->main_window().compatibility_rows()->count() == 9; }, 20000));
    EXPECT_EQ(text(*app, "compatibility_status").toStdString(), "");
}

// The start in the notification area makes no main window: what it would show is kept, and a
// hidden window bears its title for a later start to find.
TEST_F(AppTest, BackgroundStartStaysInTheNotificationAreaOnTheSupervisionPage) {
    write_preferences("run_in_background=true\n");
    auto app = started({"--background"});
    EXPECT_TRUE(app->start_hidden());
    EXPECT_FALSE(app->main_window_exists());
    EXPECT_TRUE(app->window_sink().get(main_window::start_hidden));
    EXPECT_EQ(app->window_sink().get(main_window::page_index), 2);
    EXPECT_EQ(app->window_sink().get(main_window::model_name), "ThinkPad X260");
    EXPECT_EQ(app->overlay(), nullptr) << "the overlay preference is off";
    ASSERT_NE(app->title_holder(), nullptr);
    EXPECT_EQ(app->title_holder()->title(), QStringLiteral("Velarin"));
    EXPECT_NE(app->title_holder()->handle(), nullptr) << "a native window, found by its title";

    bool shown_while_running = true;
    run_and_quit(*app, [&] {
        QCoreApplication::processEvents();
        shown_while_running = app->main_window_exists() || app->title_holder()->isVisible();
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

// Earlier runs ended while saving left their temporary files beside the preferences and the
// renderer answer: the start removes those, and nothing else that merely looks alike, nor one
// that another running copy may still be writing.
TEST_F(AppTest, TheStartRemovesTheTemporaryFilesOfCutShortSaves) {
    write_preferences("overlay=false\n");
    namespace fs = std::filesystem;
    const char* stale[] = {"preferences.0123456789abcdef.tmp", "preferences.fedcba9876543210.tmp",
                           "opengl-renderer.00000000deadbeef.tmp"};
    const char* kept[] = {"preferences.tmp", "preferences.0123456789ABCDEF.tmp", "preferences.0123456789abcde.tmp",
                          "journal.log.0123456789abcdef.tmp", "preferences.0123456789abcdef.tmp.old"};
    const auto long_ago = fs::file_time_type::clock::now() - kStaleTemporaryAge - std::chrono::minutes(1);
    for (const char* name : stale) std::ofstream(config / name) << "overlay=tr";
    for (const char* name : kept) std::ofstream(config / name) << "x";
    for (const auto& entry : fs::directory_iterator(config)) fs::last_write_time(entry.path(), long_ago);
    // Another copy of the program is writing this one.
    const fs::path being_written = config / "preferences.2222222222222222.tmp";
    std::ofstream(being_written) << "x";
    fs::create_directory(config / "preferences.1111111111111111.tmp");
    auto app = started({"--lang", "en"});
    for (const char* name : stale) EXPECT_FALSE(fs::exists(config / name)) << name;
    for (const char* name : kept) EXPECT_TRUE(fs::exists(config / name)) << name;
    EXPECT_TRUE(fs::is_directory(config / "preferences.1111111111111111.tmp"));
    EXPECT_TRUE(fs::exists(being_written));
    EXPECT_TRUE(fs::exists(config / "preferences"));
}

// An end request that comes during any step of the start-up (raised here as the step begins)
// stops it before the next step, whichever step it is, those after the first frame included: the
// start succeeds, nothing further is built or started, and run() only shuts down.
TEST_F(AppTest, AnEndRequestDuringAnyStepStopsTheStartBeforeTheNext) {
    write_preferences("overlay=true\n");
    std::vector<std::string> begun;
    start_step_begins = [&](std::string_view step) { begun.emplace_back(step); };
    started({"--lang", "en"}).reset();
    const std::vector<std::string> steps = begun;
    ASSERT_GE(steps.size(), 10u);

    bool requested = false;
    end_requested = [&] { return requested; };
    for (std::size_t n = 0; n < steps.size(); ++n) {
        SCOPED_TRACE("during " + steps[n]);
        begun.clear();
        requested = false;
        start_step_begins = [&](std::string_view step) {
            begun.emplace_back(step);
            requested = requested || begun.size() == n + 1;
        };
        auto app = make_app();
        const auto outcome = app->start(std::vector<std::string>{"--lang", "en"});
        ASSERT_TRUE(outcome) << outcome.error().toStdString();
        EXPECT_EQ(begun, std::vector<std::string>(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(n + 1)));
        EXPECT_EQ(app->start_finished(), n + 1 == steps.size());
        EXPECT_TRUE(app->run());
        for (QWindow* window : QGuiApplication::topLevelWindows()) EXPECT_FALSE(window->isVisible());
    }
}

// One that comes during the steps after the first frame, inside the event loop, ends it as Quit
// does, whether the window was shown or the start was in the notification area; run() returns.
TEST_F(AppTest, AnEndRequestAfterTheFirstFrameEndsTheEventLoop) {
    write_preferences("run_in_background=true\n");
    bool requested = false;
    end_requested = [&] { return requested; };
    start_step_begins = [&](std::string_view step) { requested = requested || step == "icon"; };
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background ? "in the notification area" : "shown");
        requested = false;
        auto app = make_app();
        std::vector<std::string> arguments = {"--lang", "en"};
        if (background) arguments.emplace_back("--background");
        ASSERT_TRUE(app->start_first_page(arguments));
        bool stuck = false;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            stuck = true;
            QCoreApplication::quit();
        });
        guard.start(60000);
        EXPECT_TRUE(app->run());
        EXPECT_TRUE(requested);
        EXPECT_FALSE(stuck) << "the event loop went on after the request";
        EXPECT_FALSE(app->start_finished());
    }
}

// The main window's QML is loaded part by part and its objects made a few at a time, with a look
// for an end request between them: one that comes part-way stops the step there.
TEST_F(AppTest, AnEndRequestWhileTheMainWindowIsMadeStopsItPartWay) {
    for (const std::string step : {"main window: QML", "main window: components"}) {
        SCOPED_TRACE(step);
        std::vector<std::string> begun;
        int looks_in_step = 0;
        end_requested = [&] {
            if (!begun.empty() && begun.back() == step) ++looks_in_step;
            return looks_in_step >= 3;
        };
        start_step_begins = [&](std::string_view name) { begun.emplace_back(name); };
        auto app = make_app();
        const auto outcome = app->start(std::vector<std::string>{"--lang", "en"});
        ASSERT_TRUE(outcome) << outcome.error().toStdString();
        ASSERT_FALSE(begun.empty());
        ASSERT_EQ(begun.back(), step) << "the next step never began";
        // The look that saw it, then the step's end.
        EXPECT_LE(looks_in_step, 4);
        EXPECT_TRUE(app->run());
    }
}

TEST_F(AppTest, LaterStartBringsTheHiddenWindowToTheFront) {
    write_preferences("run_in_background=true\n");
    auto app = started({"--background"});
    bool shown = false;
    run_and_quit(*app, [&] {
        EXPECT_FALSE(ensure_single_instance(instance).proceed) << "a later start hands over";
        // The request arrives through the event loop.
        shown = QTest::qWaitFor([&] { return app->main_window_exists() && app->main_window().window()->isVisible(); },
                                10000);
        EXPECT_EQ(app->title_holder(), nullptr) << "the main window bears the title now";
    });
    EXPECT_TRUE(shown);
}

TEST_F(AppTest, UnreadableMachineStillStarts) {
    probe->report = std::unexpected(hal::HalError::unavailable("powershell.exe introuvable"));
    probe->set_battery(std::unexpected(hal::HalError::unavailable("aucune batterie")));
    probe->set_power(std::unexpected(hal::HalError::unavailable("état d'alimentation")));
    auto app = make_app(std::unexpected(hal::HalError::access_denied("table SMBIOS")));
    ASSERT_TRUE(app->start(std::vector<std::string>{"--lang", "fr"}));
    ASSERT_TRUE(second_shown(*app, 0));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings.front(), "rapport système indisponible : ressource non disponible : powershell.exe introuvable");
    EXPECT_EQ(text(*app, "model_name"), QString::fromStdString(std::string(french_texts()[TextEntry::Unknown])));
    EXPECT_FALSE(app->main_window().get("battery_present").toBool());
    EXPECT_EQ(text(*app, "battery_percent_text"), QStringLiteral("—"));
    EXPECT_EQ(text(*app, "battery_power_note"), QStringLiteral("état électrique de la batterie non lisible"));
    const std::string tooltip = app->tray().tray_text().toStdString();
    EXPECT_TRUE(tooltip.starts_with("Velarin · —\nCPU — · Mémoire 34 %\nGPU 7 % · ")) << tooltip;
    EXPECT_TRUE(tooltip.ends_with(" · — · —")) << tooltip;
}

TEST_F(AppTest, BatteryOnMainsIsPresentAndCharging) {
    auto app = started({"--lang", "en"});
    probe->set_battery(std::unexpected(hal::HalError::unavailable("débit nul")));
    probe->set_power(hal::PowerStatus{hal::AcLineStatus::Online, hal::BatteryPresence::Present, 100});
    ASSERT_TRUE(run_to_second(*app, 1));
    EXPECT_TRUE(app->main_window().get("battery_present").toBool());
    EXPECT_TRUE(app->main_window().get("battery_charging").toBool());
    EXPECT_EQ(text(*app, "battery_percent_text"), QStringLiteral("100 %"));
    EXPECT_EQ(app->main_window().get("battery_percent").toDouble(), 100.0);
    EXPECT_EQ(text(*app, "battery_power_text"), QStringLiteral("—"));
    EXPECT_EQ(text(*app, "battery_time_text"), QStringLiteral("—"));

    // The overlay's power falls back to nothing once the battery gives no power.
    app->show_overlay(true);
    app->overlay_tick();
    EXPECT_EQ(app->overlay()->window()->property("power_text").toString(), QStringLiteral("—"));
}

// The reading thread's seconds arrive as the clock moves; the beat then shows them: thermal cards,
// processor power, alerts and machine health, cards, core rows, battery. The cards and rows of a
// page follow while it is on screen, and are up to date as soon as it shows.
TEST_F(AppTest, ScriptedSecondsMoveCardsCoresBatteryAlertsAndHealth) {
    const auto no_rapl = std::unexpected(hal::HalError::unavailable("compteur RAPL absent"));
    sensors->temperatures = {55.0, 93.5};
    // The first measurement (after second 0 is sent) is left for nothing; seconds 1 and 2 measure
    // none; second 3 measures 9.04 W.
    sensors->powers = {9.9, no_rapl, no_rapl, 9.04};
    auto app = make_app();
    ASSERT_TRUE(app->start(std::vector<std::string>{"--lang", "en"}));
    MainWindow& window = app->main_window();
    MainWindow& main = window;
    const auto card = [&](StatCardModel* model, int row) { return model->at(row); };
    const auto open_page = [&](PageIndex page) {
        app->window_sink().set(main_window::page_index, static_cast<std::int32_t>(page));
        ASSERT_EQ(app->page_on_screen(), static_cast<std::int32_t>(page));
    };

    // Second 0: the first reading (no package power yet: the first measurement comes after it, and
    // nothing has failed: a plain "—").
    window.window()->show();
    open_page(kThermalPage);
    ASSERT_TRUE(second_shown(*app, 0));
    EXPECT_EQ(card(window.thermal_cards(), 0).value.toStdString(), "55.0 °C");
    EXPECT_EQ(text(*app, "cpu_power_text").toStdString(), "—");
    EXPECT_EQ(text(*app, "cpu_power_source").toStdString(), "");
    ASSERT_EQ(window.monitor_cards()->count(), 4);
    EXPECT_EQ(card(window.monitor_cards(), 0).value.toStdString(), "—") << "one reading gives no load";
    ASSERT_EQ(window.core_loads()->count(), 4);
    EXPECT_EQ(window.get("logical_core_count").toInt(), 4);
    ASSERT_EQ(window.alert_rows()->count(), 3);
    EXPECT_EQ(window.alert_rows()->at(1).level, 0);
    EXPECT_EQ(window.health_rows()->at(1).value.toStdString(), "OK");
    // The sample's BIOS is behind the catalogue: the card asks for attention from the start.
    EXPECT_EQ(window.health_rows()->at(2).value.toStdString(), "Update available");
    EXPECT_EQ(window.get("health_level").toInt(), 1);

    // The processor works: four cores at 20, 40, 60 and 80 %; the battery drains faster.
    probe->set_core_loads({20.0, 40.0, 60.0, 80.0});
    ASSERT_TRUE(run_to_second(*app, 1));
    probe->set_battery(hal::BatteryPower{12.34, 40, 55, false});
    ASSERT_TRUE(run_to_second(*app, 2));
    EXPECT_EQ(card(window.monitor_cards(), 0).value.toStdString(), "—") << "the Supervision page is not on screen";
    open_page(kPerformancePage);
    EXPECT_EQ(text(*app, "average_load_text").toStdString(), "50 %");
    EXPECT_EQ(text(*app, "busiest_core_text").toStdString(), "Core 3 · 80 %");
    EXPECT_EQ(window.core_loads()->at(2).load_text.toStdString(), "60 %");
    EXPECT_EQ(window.core_loads()->at(2).frequency.toStdString(), "2.40 GHz");
    EXPECT_EQ(text(*app, "battery_power_text").toStdString(), "12.3 W");
    EXPECT_EQ(text(*app, "battery_percent_text").toStdString(), "40 %");
    EXPECT_EQ(text(*app, "battery_time_text").toStdString(), "55 min");
    open_page(kBatteryPage);
    EXPECT_EQ(window.get("power_card").toMap().value("value").toString().toStdString(), "12.3 W");

    // The Supervision page's first card, as drawn: its record's lines where the card shows them.
    open_page(kSupervisionPage);
    EXPECT_EQ(card(window.monitor_cards(), 0).value.toStdString(), "50 %");
    QCoreApplication::processEvents();
    window.window()->grabWindow();
    const QList<QQuickItem*> shown = items_named(*window.window(), "SupervisionMonitorCard");
    ASSERT_EQ(shown.size(), 4);
    const rows::StatCard processor = card(window.monitor_cards(), 0);
    EXPECT_EQ(line_of(*shown[0], "title"), processor.title.toStdString());
    EXPECT_EQ(line_of(*shown[0], "value"), "50 %");
    EXPECT_EQ(line_of(*shown[0], "subtitle"),
              main.hardware_rows()->at(0).value.section(QStringLiteral(" · "), 0, 0).toStdString())
        << "the processor under the title";
    EXPECT_EQ(line_of(*shown[0], "footnote"), processor.footnote.toStdString());
    EXPECT_FALSE(processor.footnote.isEmpty());
    const QVariant curve = shown[0]->property("line_path");
    EXPECT_TRUE(curve.toString().startsWith(QStringLiteral("M "))) << curve.toString().toStdString();

    // Hot since second 1, no package power (and why); the temperature alert reaches the machine
    // health.
    open_page(kThermalPage);
    EXPECT_EQ(card(window.thermal_cards(), 0).value.toStdString(), "93.5 °C");
    EXPECT_EQ(text(*app, "cpu_power_text").toStdString(), "—");
    EXPECT_EQ(text(*app, "cpu_power_source").toStdString(), "processor power not measurable on this machine");
    EXPECT_EQ(window.alert_rows()->at(1).level, 1);
    EXPECT_EQ(window.alert_rows()->at(1).status.toStdString(), "Alert");
    EXPECT_EQ(window.get("health_level").toInt(), 1);
    EXPECT_EQ(text(*app, "health_summary").toStdString(), "Needs attention");
    EXPECT_EQ(window.health_rows()->at(1).value.toStdString(), "Alert");

    // Second 3: its own measurement, 400 ms into it.
    const MonitorTimePoint start = app->thermal_history.borrow()->start;
    clock->advance(start + 3s - clock->now());
    ASSERT_TRUE(clock->await_wait_for(start + 3400ms)) << "the measurement's wait";
    clock->advance(400ms);
    ASSERT_TRUE(second_shown(*app, 3));
    EXPECT_EQ(text(*app, "cpu_power_text").toStdString(), "9.0 W");
    EXPECT_EQ(text(*app, "cpu_power_source").toStdString(), "processor energy counters (PawnIO)");

    // The overlay and the tooltip follow the same readings.
    app->show_overlay(true);
    QQuickWindow* overlay = app->overlay()->window();
    EXPECT_EQ(overlay->property("temperature_text").toString().toStdString(), "93.5 °C");
    EXPECT_EQ(overlay->property("power_text").toString().toStdString(), "9.0 W");
    EXPECT_EQ(overlay->property("cpu_text").toString().toStdString(), "50 %");
    EXPECT_TRUE(app->tray().tray_text().toStdString().starts_with("Velarin · —\nCPU 50 % · Memory "));
}

// Each second reaches the screen as soon as the reading thread has sent it, the power measured in
// that second with it: the thermal card, the processor power and the overlay show that second.
TEST_F(AppTest, EachSecondIsShownAsSoonAsItIsSent) {
    write_preferences("overlay=true\n");
    sensors->temperatures = {55.0, 93.5};
    sensors->powers = {9.04, 7.5};
    auto app = started_on_the_beat();
    ASSERT_NE(app->overlay(), nullptr);
    QQuickWindow* overlay = app->overlay()->window();
    const auto shown = [&](const std::string& temperature) { return thermal_card_shows(*app, temperature); };

    ASSERT_TRUE(shown("55.0 °C")) << "second 0";
    EXPECT_EQ(text(*app, "cpu_power_text").toStdString(), "—") << "the first measurement is under way";
    EXPECT_EQ(overlay->property("temperature_text").toString().toStdString(), "55.0 °C");
    ASSERT_TRUE(clock->await_waits(2));  // the report's wait, and the first measurement's
    clock->advance(1s);
    ASSERT_TRUE(clock->await_waits(4));  // the step of second 1 begun, its measurement under way
    EXPECT_EQ(app->thermal_history.borrow()->samples.size(), 1u) << "not sent before its measurement";
    clock->advance(400ms);
    ASSERT_TRUE(shown("93.5 °C")) << "second 1";
    EXPECT_EQ(text(*app, "cpu_power_text").toStdString(), "7.5 W") << "measured in second 1";
    EXPECT_EQ(overlay->property("temperature_text").toString().toStdString(), "93.5 °C");
    EXPECT_EQ(overlay->property("power_text").toString().toStdString(), "7.5 W");
}

// Nothing the interface thread does reads the machine: the start-up's readings, every second's,
// and those of the pages' selection and the handlers run on other threads, and reach the window
// as data.
TEST_F(AppTest, TheInterfaceThreadReadsNothing) {
    auto system = std::make_shared<NotingSystem>();
    handler_system = system;
    auto app = started_on_the_beat();
    ASSERT_TRUE(second_shown(*app, 0));
    for (std::uint64_t second = 1; second <= 3; ++second) ASSERT_TRUE(run_to_second(*app, second));
    app->late_beat();
    app->beat();

    QObject& window = *app->main_window().window();
    for (const int page : {kPerformancePage, kThermalPage, kDevicesPage, kDiagnosticsPage}) {
        QMetaObject::invokeMethod(&window, "page_selected", Q_ARG(int, page));
    }
    QMetaObject::invokeMethod(&window, "keyboard_backlight_step");
    QMetaObject::invokeMethod(&window, "apply_usage_mode", Q_ARG(int, 2));
    QMetaObject::invokeMethod(&window, "reset_everything");
    EXPECT_TRUE(QTest::qWaitFor([&] { return app->main_window().compatibility_rows()->count() == 9; }, 20000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return text(*app, "reset_everything_status").startsWith(QStringLiteral("Reset complete")); }, 20000))
        << text(*app, "reset_everything_status").toStdString();
    EXPECT_GT(system->calls(), 5);
    EXPECT_EQ(system->interface_thread_calls(), 0);
    EXPECT_EQ(probe->interface_thread_calls(), 0);
}

// One beat: the overlay and the tooltip show the processor load that the monitoring pass of the
// same beat wrote on the card, never the second before's.
TEST_F(AppTest, OverlayAndTooltipShowTheLoadsOfTheSameBeat) {
    write_preferences("overlay=true\n");
    auto app = started({"--lang", "en"});
    MainWindow& window = app->main_window();
    window.window()->show();
    app->window_sink().set(main_window::page_index, static_cast<std::int32_t>(kSupervisionPage));
    ASSERT_EQ(app->page_on_screen(), static_cast<std::int32_t>(kSupervisionPage));
    ASSERT_NE(app->overlay(), nullptr);
    QQuickWindow* overlay = app->overlay()->window();
    ASSERT_TRUE(second_shown(*app, 0));
    EXPECT_EQ(overlay->property("cpu_text").toString().toStdString(), "—") << "one reading gives no load";

    // The processor starts working: the first beat's load is not yet the second's.
    probe->set_core_loads({20.0, 40.0, 60.0, 80.0});
    for (std::uint64_t second = 1; second <= 2; ++second) {
        ASSERT_TRUE(run_to_second(*app, second));
        EXPECT_EQ(overlay->property("cpu_text").toString(), window.monitor_cards()->at(0).value) << second;
    }
    EXPECT_EQ(window.monitor_cards()->at(0).value.toStdString(), "50 %");
    EXPECT_TRUE(app->tray().tray_text().toStdString().starts_with("Velarin · —\nCPU 50 % · Memory "))
        << app->tray().tray_text().toStdString();
}

// Hidden in the notification area or minimised, the window's page is off screen: the ticks build
// none of its cards while the readings go on, and the page is up to date as soon as it shows.
TEST_F(AppTest, PageOffScreenIsNotRebuiltAndIsUpToDateWhenItShows) {
    write_preferences("run_in_background=true\n");
    auto app = started({"--lang", "en", "--background"});
    const auto processor_card = [&] { return app->main_window().monitor_cards()->at(0); };
    const auto settle = [&](std::optional<std::int32_t> page) {
        for (int turn = 0; turn < 100 && app->page_on_screen() != page; ++turn) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return app->page_on_screen() == page;
    };
    ASSERT_EQ(app->page_on_screen(), std::nullopt);

    probe->set_core_loads({20.0, 40.0, 60.0, 80.0});
    ASSERT_TRUE(run_to_second(*app, 1));
    ASSERT_TRUE(run_to_second(*app, 2));
    EXPECT_EQ(app->latest_readings.get().cpu_percent, 50.0) << "the readings go on";

    app->show_main_window();
    ASSERT_TRUE(settle(kSupervisionPage));
    EXPECT_EQ(processor_card().value.toStdString(), "50 %") << "up to date as soon as it shows";

    // Minimised, then restored: the seconds recorded meanwhile are drawn at the restore.
    MainWindow& window = app->main_window();
    window.window()->showMinimized();
    ASSERT_TRUE(settle(std::nullopt));
    const QString curve_when_minimised = processor_card().line_path;
    beat_second(*app, 3);
    beat_second(*app, 4);
    ASSERT_EQ(app->page_on_screen(), std::nullopt);
    EXPECT_EQ(processor_card().line_path, curve_when_minimised);
    EXPECT_TRUE(app->main_window_exists()) << "a minimised window stays";
    app->show_main_window();
    ASSERT_TRUE(settle(kSupervisionPage));
    EXPECT_NE(processor_card().line_path, curve_when_minimised);
    EXPECT_EQ(processor_card().value.toStdString(), "50 %");
}

// The Performance page comes on screen with every per-core row whole; then the rows it tells are
// in view are whole at once and each second, the others hold their label alone.
TEST_F(AppTest, CoreRowsWholeOnlyInView) {
    auto app = started({"--lang", "en"});
    MainWindow& window = app->main_window();
    window.window()->show();
    app->window_sink().set(main_window::page_index, static_cast<std::int32_t>(kPerformancePage));
    ASSERT_EQ(app->page_on_screen(), static_cast<std::int32_t>(kPerformancePage));
    // The page laid out and drawn: it has told its rows in view.
    QCoreApplication::processEvents();
    window.window()->grabWindow();
    QCoreApplication::processEvents();
    probe->set_core_loads({20.0, 40.0, 60.0, 80.0});
    ASSERT_TRUE(run_to_second(*app, 1));
    ASSERT_TRUE(run_to_second(*app, 2));
    const auto curves = [&] {
        std::vector<bool> drawn;
        for (int row = 0; row < window.core_loads()->count(); ++row) {
            drawn.push_back(window.core_loads()->at(row).curve.startsWith(QStringLiteral("M ")));
        }
        return drawn;
    };
    const auto tell = [&](int first, int count) {
        ASSERT_TRUE(
            QMetaObject::invokeMethod(window.window(), "core_rows_in_view", Q_ARG(int, first), Q_ARG(int, count)));
    };
    EXPECT_EQ(curves(), std::vector<bool>({true, true, true, true})) << "the page has all four in view";
    tell(1, 2);
    EXPECT_EQ(curves(), std::vector<bool>({false, true, true, false})) << "at once";
    ASSERT_TRUE(run_to_second(*app, 3));
    EXPECT_EQ(curves(), std::vector<bool>({false, true, true, false})) << "and every second";
    EXPECT_EQ(window.core_loads()->at(3).load_text.toStdString(), "") << "out of view";
    EXPECT_EQ(window.core_loads()->at(3).label.toStdString(), "Core 3");
    EXPECT_EQ(window.core_loads()->at(2).load_text.toStdString(), "60 %");
    tell(0, 4);
    EXPECT_EQ(curves(), std::vector<bool>({true, true, true, true}));
}

// A report run that hangs (its script has a time limit of its own), a reading thread stuck in the
// energy counter and the stand-by, which took over from it at the intake, stuck in its temperature
// reading do not hold the program's end.
TEST_F(AppTest, ShutdownEndsWithinThreeSecondsWhileTheWorkersHang) {
    auto stuck = std::make_shared<Gate>();
    auto measuring = std::make_shared<Gate>();
    auto release = report_probe->release;
    sensors->on_temperature = [stuck, release, hang = report_probe->hang] {
        if (hang->load()) {
            stuck->open();
            release->wait(60s);
        }
    };
    sensors->on_power = [measuring, release, hang = report_probe->hang] {
        if (hang->load()) {
            measuring->open();
            release->wait(60s);
        }
    };
    auto app = started({});
    ASSERT_TRUE(clock->await_waits(2));
    report_probe->hang->store(true);
    clock->advance(5s);  // both threads wake: the report's next run and the reading's next second
    ASSERT_TRUE(report_probe->hanging->wait());
    ASSERT_TRUE(measuring->wait());
    clock->advance(1s);
    app->late_beat();  // finds the counter's read stuck: the stand-by takes over
    ASSERT_TRUE(stuck->wait());

    // The bounded waits give them up (MonitorTiming's bounds, a fraction of a second) and the end
    // goes on.
    const auto outcome = app->stop_monitoring();
    app.reset();
    EXPECT_FALSE(outcome.report_joined);
    EXPECT_FALSE(outcome.reader_joined);
    EXPECT_FALSE(outcome.standby_joined);
    EXPECT_TRUE(ensure_single_instance(instance).guard) << "the hold is released at the end";
    release->open();  // the left threads end on their own
}

// With the energy counter stalled (the reading thread blocked in its read), the end takes the main
// window, the overlay and the icon off the screen before it asks the monitoring threads to stop
// and waits for them: after Quit, and at the session's end, which ends at once outside the event
// loop.
TEST_F(AppTest, TheWindowsLeaveTheScreenBeforeTheThreadsAreStopped) {
    write_preferences("overlay=true\n");
    auto release = std::make_shared<Gate>();
    for (const bool session_end : {false, true}) {
        SCOPED_TRACE(session_end ? "the session's end" : "Quit");
        auto measuring = std::make_shared<Gate>();
        sensors = std::make_shared<velarin::ui::testing::ScriptedSensors>();
        sensors->on_power = [measuring, release] {
            measuring->open();
            release->wait(60s);
        };
        auto app = started({"--lang", "en"});
        ASSERT_TRUE(measuring->wait());
        ASSERT_NE(app->overlay(), nullptr);
        const QPointer<TrayIcon> icon(&app->tray());
        ASSERT_TRUE(icon->tray_visible());

        int wakes = 0;
        std::vector<std::string> on_screen;
        watched_clock->on_wake = [&] {
            ++wakes;
            for (QWindow* window : QGuiApplication::topLevelWindows()) {
                if (window->isVisible()) on_screen.push_back(window->objectName().toStdString());
            }
            if (icon && icon->tray_visible()) on_screen.emplace_back("icon");
        };
        if (session_end) {
            app->main_window().window()->show();
            app->end_now();
        } else {
            run_and_quit(*app, [] {});
        }
        watched_clock->on_wake = nullptr;
        EXPECT_GT(wakes, 0) << "the threads were asked to stop";
        EXPECT_TRUE(on_screen.empty()) << "still shown: " << ::testing::PrintToString(on_screen);
        app.reset();
        EXPECT_TRUE(ensure_single_instance(instance).guard) << "the hold is released at the end";
    }
    release->open();  // the reading threads left blocked end on their own
}

// Work that waits on a tool runs on a thread of its own; its outcome comes back to the
// interface thread through the event loop.
TEST_F(AppTest, BackgroundWorkRunsOffTheInterfaceThreadAndItsOutcomeComesBack) {
    auto app = started({});
    const auto interface_thread = std::this_thread::get_id();
    auto work_thread = std::make_shared<std::thread::id>();
    std::optional<std::string> outcome;
    std::thread::id done_thread;
    QEventLoop loop;
    app->off_window().run(
        Lane::Own,
        [work_thread] {
            *work_thread = std::this_thread::get_id();
            return std::string("fait");
        },
        [&](std::string text) {
            outcome = std::move(text);
            done_thread = std::this_thread::get_id();
            loop.quit();
        });
    QTimer::singleShot(20s, &loop, &QEventLoop::quit);  // the bound
    loop.exec();
    ASSERT_EQ(outcome, "fait");
    EXPECT_NE(*work_thread, interface_thread);
    EXPECT_EQ(done_thread, interface_thread);
}

// A child that background work waits for is ended with what it started when the program ends,
// and the outcome that comes too late is dropped.
TEST_F(AppTest, TheEndEndsTheChildrenThatWorkWaitsFor) {
    auto app = started({});
    auto running = std::make_shared<Gate>();
    auto finished = std::make_shared<Gate>();
    auto result = std::make_shared<std::optional<hal::ProcessError>>();
    bool done_called = false;
    app->off_window().run(
        Lane::Own,
        [running, finished, result] {
            const std::vector<std::string> arguments = {"-c", "sleep 300 & echo started; wait"};
            hal::ProcessOptions options;
            options.time_limit = std::chrono::minutes(5);
            running->open();
            const auto run = hal::run_process("/bin/sh", arguments, options);
            if (!run) *result = run.error();
            finished->open();
            return std::string();
        },
        [&](std::string) { done_called = true; });
    ASSERT_TRUE(running->wait());
    app.reset();  // the end, as after Quit
    ASSERT_TRUE(finished->wait());
    ASSERT_TRUE(result->has_value());
    EXPECT_EQ((*result)->kind, hal::ProcessError::Ended);
    QCoreApplication::processEvents();
    EXPECT_FALSE(done_called);
}

// The overlay's window exists only while it is shown: none while its preference is off, one in its
// corner (with its readings) when it is turned on, none again once it is turned off.
TEST_F(AppTest, OverlayShowsInItsCornerAndHides) {
    write_preferences("dark_mode=false\noverlay=false\noverlay_top=true\noverlay_left=false\n");
    auto app = started({"--lang", "en"});
    const auto overlay_windows = [] {
        int count = 0;
        for (const QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->objectName() == QLatin1String("overlay_window")) ++count;
        }
        return count;
    };
    EXPECT_EQ(app->overlay(), nullptr);
    EXPECT_EQ(overlay_windows(), 0);
    ASSERT_TRUE(second_shown(*app, 0));
    const std::string tooltip = app->tray().tray_text().toStdString();
    EXPECT_TRUE(tooltip.starts_with("Velarin · ")) << "the tooltip is filled without the overlay: " << tooltip;

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        app->show_overlay(true);
        ASSERT_NE(app->overlay(), nullptr);
        EXPECT_EQ(overlay_windows(), 1);
        QQuickWindow* overlay = app->overlay()->window();
        ASSERT_TRUE(overlay->isVisible());
        EXPECT_FALSE(app->overlay()->globals().theme->property("dark").toBool()) << "the saved appearance";
        EXPECT_EQ(overlay->property("power_text").toString(), QStringLiteral("6.8 W")) << "filled when it appears";
        const QRect work = overlay->screen()->availableGeometry();
        EXPECT_EQ(overlay->position(), QPoint(work.right() + 1 - 236 - 16, work.y() + 16)) << "top right";
        app->place_overlay(false, false);
        EXPECT_EQ(overlay->position(), QPoint(work.right() + 1 - 236 - 16, work.bottom() + 1 - 208 - 16));
        app->show_overlay(false);
        EXPECT_EQ(app->overlay(), nullptr);
        EXPECT_EQ(overlay_windows(), 0);
    }
}

}  // namespace
}  // namespace velarin::ui::test
