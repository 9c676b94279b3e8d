#include "app.hpp"

#include "overlay_placement.hpp"
#include "start_times.hpp"
#include "window_handlers.hpp"
#include "window_texts.hpp"

#include "velarin/hal/firmware_source.hpp"
#include "velarin/hal/platform_probe.hpp"
#include "velarin/hal/process.hpp"
#include "velarin/hal/system_report_runner.hpp"
#include "velarin/ui/components/fonts.hpp"
#include "velarin/ui/desktop/autostart.hpp"
#include "velarin/ui/storage/config.hpp"
#include "velarin/ui/storage/files.hpp"
#include "velarin/ui/handlers/power_plans.hpp"
#include "velarin/ui/monitor/thermal.hpp"
#include "velarin/ui/window/readouts.hpp"
#include "velarin/ui/storage/renderer_memory.hpp"
#include "velarin/ui/sections/hardware_section.hpp"
#include "velarin/ui/sections/page_sections.hpp"
#include "velarin/ui/window/window_updaters.hpp"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QQuickWindow>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace velarin::ui {

namespace {

constexpr std::chrono::seconds kLowBatteryTick{15};

// How long the start-up waits for the reads that fill its page sections (the power status, one
// temperature, the profiles folder), each a few file reads that answer at once, with room for a
// busy machine: a read that has not answered by then (a hung driver) leaves its part of the
// sections as unread, and the monitoring shows its figures, or their absence, from its first
// second.
constexpr std::chrono::seconds kStartReadLimit{5};
// How long it waits for the machine's identity: the firmware table, read at once.
constexpr std::chrono::seconds kIdentityReadLimit{5};
// How long it waits for the system report: its run's own limit, and a little more for the answer
// of a run that the limit ended to come back.
constexpr std::chrono::seconds kStartReportLimit = hal::kSystemReportTimeLimit + std::chrono::seconds(5);

}  // namespace

// The overlay as the handlers reach it: the application's, made when shown and released when
// hidden.
class App::HandlersOverlay final : public OverlayTarget {
public:
    explicit HandlersOverlay(App& app) : app_(app) {}
    void show() override { app_.show_overlay(true); }
    void hide() override { app_.show_overlay(false); }
    void place(bool top, bool left) override { app_.place_overlay(top, left); }
    void set_dark(bool dark) override { app_.set_overlay_dark(dark); }

private:
    App& app_;
};

// The icon as the handlers reach it: none until the application has made it, after the main
// window's first frame.
class App::HandlersTray final : public TrayTarget {
public:
    explicit HandlersTray(App& app) : app_(app) {}
    TraySink* live() override { return app_.tray_sink_ ? app_.tray_sink_->live() : nullptr; }

private:
    App& app_;
};

AppServices platform_services() {
    AppServices services;
    services.probe = std::make_shared<hal::PlatformProbe>();
    services.monitor = platform_monitor_sources();
    services.read_identity = [] { return hal::read_identity(hal::PlatformFirmwareSource()); };
    services.config_folder = config_dir();
    services.executable = QCoreApplication::applicationFilePath().toStdString();
    services.warn = [](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    };
    services.system = platform_handler_system();
    return services;
}

App::App(AppServices services, std::optional<InstanceGuard> guard)
    : active_plan_label(std::string(kAbsentReading)), services_(std::move(services)), guard_(std::move(guard)) {
    if (!services_.system) services_.system = platform_handler_system();
    if (!services_.monitor.clock) services_.monitor = platform_monitor_sources();
    plan_to_put_back_ = services_.plan_to_put_back ? services_.plan_to_put_back : std::make_shared<PlanToPutBack>();
}

// The orderly end, then the windows and what they hold.
App::~App() {
    shutdown();
    release_windows();
}

// The start-up up to the main window's first page, in order: each step's name is its line in the
// start-up times.
std::span<const App::StartStep> App::first_page_steps() {
    static constexpr StartStep steps[] = {
        {"options", &App::read_options},
        {"machine", &App::gather_machine},
        {"sections", &App::build_page_sections},
        // What the window shows first, kept before it is made: it is made with it.
        {"preferences", &App::apply_preferences},
        {"main window: filled", &App::fill_main_window},
        // None made when the start is in the notification area.
        {"main window: engine", &App::begin_main_window},
        {"main window: QML", &App::load_main_window},
        {"main window: components", &App::create_main_window},
        {"main window: native window", &App::create_native_window},
        {"monitoring", &App::start_monitoring},
        {"page on screen", &App::follow_page_on_screen},
        // Before the window is first shown: a click that comes as soon as it is on screen is handled.
        {"handlers", &App::wire_handlers},
        {"first page", &App::open_first_page},
    };
    return steps;
}

// The rest, once the main window's first frame is on screen (bench/common.sh waits for the line of
// the last one).
std::span<const App::StartStep> App::last_steps() {
    static constexpr StartStep steps[] = {
        {"power plan", &App::start_quiet_mode},
        {"icon", &App::create_tray},
        {"overlay", &App::create_overlay},
        {"overlay feed", &App::start_overlay_feed},
        {"later starts", &App::listen_for_later_starts},
    };
    return steps;
}

std::expected<void, QString> App::start(std::span<const std::string> arguments) {
    if (auto begun = start_first_page(arguments); !begun) return begun;
    return finish_start();
}

std::expected<void, QString> App::start_first_page(std::span<const std::string> arguments) {
    // Children may run again after an earlier App of this process ended them. An end request
    // that came before (its children already ended) stops the start before its first step; one
    // that comes later ends the child that the system report waits for at once.
    hal::allow_child_processes();
    arguments_.assign(arguments.begin(), arguments.end());
    return run_steps(first_page_steps());
}

std::expected<void, QString> App::finish_start() {
    if (stage_ != Stage::FirstPage) return {};
    stage_ = Stage::LastSteps;
    auto finished = run_steps(last_steps());
    if (finished && stage_ == Stage::LastSteps) {
        stage_ = Stage::Started;
        release_unused_memory();  // what the start-up alone needed and ran
    }
    return finished;
}

// Each step in turn, timed. Before each, an end request is looked for: once one has come, the
// start-up stops there and no later step runs, so that it ends within one step of the request.
// A step that fails once a request has come (stopped part-way by it) stops the start-up the same
// way.
App::StepResult App::run_steps(std::span<const StartStep> steps) {
    for (const StartStep& step : steps) {
        if (stage_ == Stage::Stopped || end_requested()) {
            stage_ = Stage::Stopped;
            return {};
        }
        if (services_.start_step_begins) services_.start_step_begins(step.name);
        auto done = (this->*step.run)();
        start_times_step(step.name);
        if (!done) {
            if (!end_requested()) return done;
            stage_ = Stage::Stopped;
            return {};
        }
    }
    return {};
}

App::StepResult App::read_options() {
    options_ = read_start_options(arguments_, services_.executable);
    table_ = &text_table(options_.english);
    return {};
}

// Identity and profile, one system report and the catalogue, before any window exists. An
// identity or a report that does not come within its limit is taken as unreadable.
App::StepResult App::gather_machine() {
    auto identity = answer_of([read_identity = services_.read_identity, folder = options_.profiles_folder,
                               table = table_] { return build_identity_block(read_identity(), folder, *table); },
                              kIdentityReadLimit);
    auto report = answer_of([probe = services_.probe] { return probe->run_system_report(); }, kStartReportLimit);
    // While they are read, the faces the window draws with are registered: a start that shows the
    // window needs them before its first frame, and this thread would only wait meanwhile.
    if (!options_.background) register_fonts();
    if (!wait_for_answers({identity.awaited, report.awaited})) return {};  // the start-up stops at its next step
    if (auto& block = *identity.answer) {
        identity_ = std::move(*block);
    } else {
        identity_ = build_identity_block(std::unexpected(hal::HalError::unavailable("délai de lecture dépassé")),
                                         options_.profiles_folder, *table_);
        services_.warn("identité de la machine indisponible : délai de lecture dépassé");
    }
    if (auto& run = *report.answer; run && *run) {
        startup_report_ = std::move(**run);
    } else {
        services_.warn("rapport système indisponible : " +
                       (run ? hal::display_hal_error(run->error()) : std::string("délai dépassé")));
    }
    if (auto catalog = hal::load_catalog(hal::bios_catalog_toml())) {
        catalog_ = std::move(*catalog);
    } else {
        services_.warn("catalogue BIOS illisible : " + catalog.error().text());
    }
    // The comparison that the machine-health card shows for the whole run.
    const MachineSummary& summary = identity_.summary;
    status_inputs_.bios = compare_bios_with_catalog(*table_, catalog_ ? &*catalog_ : nullptr, summary.mtm,
                                                    summary.model, summary.bios_version);
    return {};
}

// The twelve page sections, from the start-up report, the profiles folder (loaded again for its
// own section), the power status and one processor temperature reading; a read that does not come
// within kStartReadLimit is taken as unread.
App::StepResult App::build_page_sections() {
    auto profiles =
        answer_of([folder = options_.profiles_folder] { return hal::load_profiles(folder); }, kStartReadLimit);
    auto power_status = answer_of([probe = services_.probe] { return probe->power_status(); }, kStartReadLimit);
    auto temperature =
        answer_of([system = services_.system] { return system->read_cpu_temperature(); }, kStartReadLimit);
    if (!wait_for_answers({profiles.awaited, power_status.awaited, temperature.awaited})) return {};
    const auto late = [] { return hal::HalError::unavailable("délai de lecture dépassé"); };
    const ProfilesLoad loaded = profiles.answer->value_or(
        std::unexpected(hal::ProfileLoadError{hal::ProfileLoadError::Other, "délai de lecture dépassé"}));
    const auto status = power_status.answer->value_or(std::unexpected(late()));
    const StartupSectionInputs inputs{
        .table = *table_,
        .report = startup_report_,
        .catalog = catalog_ ? &*catalog_ : nullptr,
        .identity = identity_.block,
        .summary = identity_.summary,
        .profiles = loaded,
        .power_status = status ? std::optional(*status) : std::nullopt,
        .cpu_temperature = temperature_reading(temperature.answer->value_or(std::unexpected(late()))),
    };
    page_sections.set(ui::build_page_sections(inputs));
    return {};
}

// Waits, serving the event loop, until each answer has come or is past its limit: a work that has
// not answered by then is left to end on its own. False when an end request came first.
bool App::wait_for_answers(std::initializer_list<Awaited> answers) {
    // A request from outside wakes this thread at once (its notifier); this look is for the rest,
    // a few times a second while the start-up waits.
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &timers_owner_, [] {});
    look.start(std::chrono::milliseconds(100));
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (std::ranges::all_of(answers, [&](const Awaited& one) { return one.came() || now >= one.limit; }))
            return true;
        if (end_requested()) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

App::StepResult App::fill_main_window() {
    const QStringList missing = apply_texts(kept_.window(), kept_.texts(), *table_);
    if (!missing.isEmpty()) qFatal("texts without a property: %s", qPrintable(missing.join(QStringLiteral(", "))));
    MainWindowSink& window = kept_.window();
    window.set(main_window::read_only, options_.read_only);
    window.set(main_window::compatibility_status, texts()[TextEntry::DetectingInterfaces]);
    show_page_sections(window, *page_sections.borrow());
    show_hardware_rows(window, build_hardware_rows(*table_, startup_report_));
    show_identity_block(window, identity_.block);
    return {};
}

// The preferences, the appearance among them, before any window is shown.
App::StepResult App::apply_preferences() {
    if (services_.config_folder) {
        // What a write cut short by the end of an earlier run left beside its files.
        constexpr std::string_view kWrittenWhole[] = {kPreferencesFileName, kRendererFileName};
        remove_stale_temporary_files(*services_.config_folder, kWrittenWhole);
    }
    Preferences loaded = load_preferences(services_.config_folder);
    loaded.start_with_windows = autostart_enabled();
    preferences.set(loaded);

    kept_.theme().set(theme_global::dark, loaded.dark_mode);
    MainWindowSink& window = kept_.window();
    window.set(main_window::run_in_background, loaded.run_in_background);
    window.set(main_window::undervolt_title, texts()[TextEntry::UndervoltTitle]);
    window.set(main_window::undervolt_note, texts()[TextEntry::UndervoltReadOnlyNote]);
    window.set(main_window::start_with_windows, loaded.start_with_windows);
    window.set(main_window::auto_quiet, loaded.auto_quiet);

    start_hidden_ = options_.background && loaded.run_in_background;
    window.set(main_window::start_hidden, start_hidden_);
    if (start_hidden_) window.set(main_window::page_index, static_cast<std::int32_t>(kSupervisionPage));
    // For the figures of one page (bench/desktop.sh): VELARIN_OPEN_PAGE, a page index, is the page
    // the window opens on.
    bool page_given = false;
    const int page = qEnvironmentVariableIntValue("VELARIN_OPEN_PAGE", &page_given);
    if (page_given && page >= 0 && static_cast<std::size_t>(page) < kPageCount)
        window.set(main_window::page_index, static_cast<std::int32_t>(page));
    window.set(main_window::notice_acknowledged, read_notice_accepted(services_.config_folder));
    return {};
}

// The thermal history and the monitoring threads; the first status and monitoring passes, so that
// the window is filled when it first appears. From then on each second's readings, once the
// reading thread has sent them, wake this thread for the beat that shows them: the figures reach the
// screen at the first redraw after they were read, and no timer wakes this thread besides. When a
// second does not come (a read stuck, the machine too busy), the beat comes at its intake instead,
// the stuck reads handed over first.
App::StepResult App::start_monitoring() {
    const MonitorTimePoint history_start = services_.monitor.clock->now();
    thermal_history.borrow()->start = history_start;
    runtime_ = std::make_unique<MonitorRuntime>(services_.monitor, history_start);
    const auto arrived = [post = post_, pending = beat_pending_, this] {
        if (!pending->exchange(true)) post->post([this] { beat(); });
    };
    if (auto started = runtime_->start_report_and_readings(arrived); !started) {
        return std::unexpected(QString::fromStdString(started.error()));
    }

    status_inputs_.english = options_.english;
    status_inputs_.table = table_;
    status_inputs_.battery_health = startup_report_.battery;
    {
        const auto state = monitor_state_.borrow();
        state->histories = make_monitor_histories(startup_report_);
        state->subtitles = monitor_card_subtitles(*table_, startup_report_);
        // Every page's parts, whichever page shows first; the beat then keeps the page on screen's.
        status_pass(kept_.window(), status_inputs_, *thermal_history.borrow(), true, state->histories);
        monitor_pass(kept_.window(), *state, *table_, LiveParts::all());
    }

    reading_age_ = ReadingAgeReport::from_environment();  // watching each main window made
    costs_ = CostReport::from_environment();              // the same
    heartbeat_timer_.setSingleShot(true);
    heartbeat_timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heartbeat_timer_, &QTimer::timeout, &timers_owner_, [this] { late_beat(); });
    schedule_beat();

    MainWindowSink& window = kept_.window();
    window.set(main_window::export_profile_label, texts()[TextEntry::ExportProfileLabel]);
    window.set(main_window::health_report_label, texts()[TextEntry::HealthReportLabel]);
    window.set(main_window::copy_diagnostics_label, texts()[TextEntry::CopyDiagnosticsLabel]);
    return {};
}

// The handlers of the main window's callbacks, connected to the main window when it is made (now,
// or when it is first shown); the icon's come with the icon.
App::StepResult App::wire_handlers() {
    tray_target_ = std::make_unique<HandlersTray>(*this);

    const PageSections sections = page_sections.get();
    DetectionInputs detection{.mtm = identity_.summary.mtm, .model = identity_.summary.model, .catalog = catalog_};
    if (startup_report_.cpu) detection.cpu_name = startup_report_.cpu->name;
    overlay_target_ = std::make_unique<HandlersOverlay>(*this);
    handlers_ = std::make_unique<DesktopHandlers>(DesktopHandlerSetup{
        .table = *table_,
        .english = options_.english,
        .read_only = options_.read_only,
        .probe = services_.probe,
        .system = services_.system,
        .scheduler = scheduler_,
        .off_window = *off_window_,
        .config_folder = services_.config_folder,
        .executable = services_.executable,
        .warn = services_.warn,
        .main_window = kept_,
        .tray = *tray_target_,
        .overlay = *overlay_target_,
        .preferences = preferences,
        .thermal_history = thermal_history,
        .active_plan_label = active_plan_label,
        .page_sections = page_sections,
        .quiet_mode = quiet_mode,
        .power_status = [this] { return monitor_state_.borrow()->histories.power_status; },
        .processor_temperature = [this] { return newest_processor_temperature(*thermal_history.borrow(), *table_); },
        .plan_to_put_back = plan_to_put_back_,
        .exports = {.report = startup_report_,
                    .summary = identity_.summary,
                    .serial_number = identity_.serial_number,
                    .diagnostics_rows = sections[kDiagnosticsPage].rows},
        .startup_report = startup_report_,
        .detection = std::move(detection),
    });
    if (main_window_) wire_main_window();
    return {};
}

// The callbacks of the window made: the title bar's drag, the notice, hide_now and the close hook,
// and the handlers of the rest. The icon's come with the icon.
void App::wire_main_window() {
    wire_title_bar_drag(*main_window_);
    wire_window_handlers(
        {*main_window_, [this] { return kept_.window().live(); }, *tray_target_, services_.config_folder});
    handlers_->install(*main_window_->window());
}

// The page the window opens on gets the work of its opening, as a click on it would: the page
// that VELARIN_OPEN_PAGE names, say (the System and Supervision pages have none).
App::StepResult App::open_first_page() {
    handlers_->page_selected(kept_.window().get(main_window::page_index));
    return {};
}

// The active plan as start-up finds it, then the low-battery check every 15 seconds (first one
// 15 seconds from now).
App::StepResult App::start_quiet_mode() {
    handlers_->refresh_power_plan();
    low_battery_timer_.setInterval(kLowBatteryTick);
    QObject::connect(&low_battery_timer_, &QTimer::timeout, &timers_owner_, [this] {
        if (handlers_) handlers_->quiet_mode_tick();
    });
    low_battery_timer_.start();
    return {};
}

App::StepResult App::create_tray() {
    tray_ = std::make_unique<TrayIcon>();
    tray_sink_ = std::make_unique<QtTraySink>(*tray_);
    apply_tray_texts(*tray_, *table_);
    tray_sink_->set(tray_icon::tray_text, texts()[TextEntry::ProductName]);
    wire_tray_handlers(*tray_, *tray_sink_, [this] { show_main_window(); });
    handlers_->install_tray(*tray_);
    tray_sink_->set(tray_icon::tray_visible, true);
    return {};
}

// The overlay's switches; the overlay itself, its window, only when its preference is on.
App::StepResult App::create_overlay() {
    const Preferences current = preferences.get();
    MainWindowSink& window = kept_.window();
    window.set(main_window::overlay_enabled, current.overlay);
    window.set(main_window::overlay_top, current.overlay_top);
    window.set(main_window::overlay_left, current.overlay_left);
    if (current.overlay) return open_overlay();
    return {};
}

// The frame counter and the first overlay pass: the beat updates the overlay from then on. The
// icon's tooltip is filled now either way.
App::StepResult App::start_overlay_feed() {
    runtime_->start_frame_counter();
    overlay_tick();
    return {};
}

// A later start asks, through the single-instance hold, for the main window; where it looks for the
// running program's window by its title instead, the title stands while no main window exists.
App::StepResult App::listen_for_later_starts() {
    if (!main_window_) hold_title();
    if (!guard_ || guard_->request_socket() < 0) return {};
    later_starts_ = std::make_unique<QSocketNotifier>(guard_->request_socket(), QSocketNotifier::Read);
    QObject::connect(later_starts_.get(), &QSocketNotifier::activated, &timers_owner_, [this] {
        if (guard_ && guard_->take_show_requests() > 0) show_main_window();
    });
    return {};
}

// The overlay window with its appearance and texts, shown in its corner; the beat updates it.
std::expected<void, QString> App::open_overlay() {
    if (overlay_) return {};
    register_fonts();
    auto created = OverlayWindow::create();
    if (!created) return std::unexpected(created.error());
    overlay_ = std::move(*created);
    overlay_sink_ = std::make_unique<QtOverlaySink>(*overlay_->window());
    const Preferences current = preferences.get();
    set_theme_dark(overlay_->globals().theme, current.dark_mode);
    const QStringList missing = fill_overlay_texts(*overlay_, *table_);
    if (!missing.isEmpty()) qFatal("overlay texts without a property: %s", qPrintable(missing.join(", ")));
    // Its readings are there when it first appears.
    if (runtime_) overlay_tick();

    overlay_->window()->show();
    place_overlay(current.overlay_top, current.overlay_left);
    return {};
}

// The sink first, then the window and the engine that made it.
void App::close_overlay() {
    overlay_sink_.reset();
    overlay_.reset();
    release_window_memory();
}

LiveParts App::live_parts_on_screen() const {
    LiveParts parts = live_parts_of(page_on_screen());
    parts.core_rows_in_view = core_rows_in_view_;
    return parts;
}

void App::show_overlay(bool on) {
    if (!on) {
        close_overlay();
        return;
    }
    if (overlay_) return;
    if (auto opened = open_overlay(); !opened) {
        services_.warn("overlay indisponible : " + opened.error().toStdString());
    }
}

void App::set_overlay_dark(bool dark) {
    if (overlay_) set_theme_dark(overlay_->globals().theme, dark);
}

void App::place_overlay(bool top, bool left) {
    if (overlay_ && overlay_->window()->isVisible()) place_in_corner(*overlay_->window(), top, left);
}

// When to look for a second that did not come: the runtime's next intake.
void App::schedule_beat() {
    const MonitorTimePoint now = runtime_->now();
    heartbeat_timer_.start(std::chrono::ceil<std::chrono::milliseconds>(runtime_->next_intake(now) - now));
}

// The overlay (while it is shown) and the icon's tooltip come last, so that they show the loads
// that the same beat stored, beside that second's temperature and power.
void App::beat() {
    beat_pending_->store(false);
    if (!runtime_) return;
    {
        const CountedUpdate counted(true);
        ui::beat(*runtime_, thermal_history, monitor_state_, latest_readings, status_inputs_, kept_.window().live(),
                 live_parts_on_screen());
    }
    if (reading_age_) {
        const auto state = monitor_state_.borrow();
        reading_age_->beat_brought(state->temperature_read_at, state->power_measured_at);
    }
    overlay_tick();
    if (costs_) costs_->beat_ended();
    if (stage_ != Stage::ShutDown) schedule_beat();
}

void App::late_beat() {
    if (runtime_) runtime_->check_stuck_reads();
    beat();
}

void App::overlay_tick() {
    const CountedUpdate counted(false);
    ui::overlay_tick(*runtime_, thermal_history, latest_readings, active_plan_label, *table_,
                     overlay_sink_ ? overlay_sink_->live() : nullptr, tray_sink_ ? tray_sink_->live() : nullptr);
}

}  // namespace velarin::ui
