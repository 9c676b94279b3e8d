#include "app.hpp"

#include "startup_reads.hpp"
#include "start_times.hpp"
#include "window_memory.hpp"
#include "window_handlers.hpp"
#include "window_texts.hpp"

#include "velarin/hal/firmware_source.hpp"
#include "velarin/hal/platform_probe.hpp"
#include "velarin/hal/system_report_runner.hpp"
#include "velarin/hal/process.hpp"
#include "velarin/ui/components/fonts.hpp"
#include "velarin/ui/desktop/autostart.hpp"
#include "velarin/ui/storage/config.hpp"
#include "velarin/ui/storage/files.hpp"
#include "velarin/ui/storage/renderer_memory.hpp"
#include "velarin/ui/handlers/power_plans.hpp"
#include "velarin/ui/monitor/thermal.hpp"
#include "velarin/ui/window/readouts.hpp"
#include "velarin/ui/sections/hardware_section.hpp"
#include "velarin/ui/window/window_updaters.hpp"

#include <QCoreApplication>
#include <QPixmapCache>
#include <QQuickWindow>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace velarin::ui {

namespace {
constexpr std::chrono::seconds kLowBatteryTick{15};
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
    end_ = services_.end ? services_.end : std::make_shared<ProgramEnd>();
    end_->set_window_parts(end_parts());
    end_->set_plan(plan_to_put_back_, services_.system, services_.config_folder, off_window_);
    if (guard_) end_->set_socket_path(guard_->socket_path());
}

// The end, then the windows and what they hold.
App::~App() {
    shutdown();
    end_->set_window_parts({});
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
        release_window_code_and_heap();  // what the start-up alone needed and ran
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

// What start-up reads of the machine (startup_reads.hpp).
StartupReadSources App::startup_read_sources() {
    return {.off_window = *off_window_,
            .context = timers_owner_,
            .probe = services_.probe,
            .system = services_.system,
            .read_identity = services_.read_identity,
            .profiles_folder = options_.profiles_folder,
            .table = *table_,
            .warn = services_.warn};
}

// The catalogue, and the machine as it stands before anything is read: each read is started and
// waited for by nobody; what it brings is shown when it comes (machine_changed).
App::StepResult App::gather_machine() {
    machine.set(machine_being_read(*table_, load_startup_catalog(startup_read_sources())));
    status_inputs_.bios = machine_bios(*table_, *machine.borrow());
    start_machine_reads(startup_read_sources(), machine, [this] { machine_changed(); });
    // While they are read, the faces the window draws with are registered: a start that shows the
    // window needs them before its first frame.
    if (!options_.background) register_fonts();
    return {};
}

// The twelve page sections as the machine's facts stand (each read's working text until it comes).
App::StepResult App::build_page_sections() {
    page_sections.set(machine_sections(*table_, *machine.borrow()));
    return {};
}

void App::machine_changed() {
    if (stage_ == Stage::ShutDown) return;
    const MachineFacts facts = machine.get();
    {
        // The Thermal page's section keeps the temperature it last showed (the facts hold it).
        auto sections = page_sections.borrow();
        *sections = machine_sections(*table_, facts);
    }
    status_inputs_.bios = machine_bios(*table_, facts);
    status_inputs_.battery_health = facts.report.battery;
    status_inputs_.battery_not_read_s = hal::section_not_read(facts.report, hal::report_section::battery);
    MainWindowSink& window = kept_.window();
    show_page_sections(window, *page_sections.borrow());
    show_hardware_rows(window, build_hardware_rows(*table_, facts.report));
    show_identity_block(window, facts.identity.block);
    if (runtime_) {
        auto state = monitor_state_.borrow();
        state->subtitles = monitor_card_subtitles(*table_, facts.report);
        if (state->histories.cores.empty() && facts.report.cpu) {
            state->histories.cores = make_monitor_histories(facts.report).cores;
        }
        // Every page's parts, as at start: the subtitles and the core rows may have come with it.
        monitor_pass(window, *state, *table_, LiveParts::all());
        status_pass(window, status_inputs_, *thermal_history.borrow(), false, state->histories);
    }
}

void App::take_report() {
    if (!runtime_) return;
    const StoredReport stored = copy_report(*runtime_->snapshot());
    if (!stored.report || stored.report == last_report_) return;
    last_report_ = stored.report;
    bool changed = false;
    {
        auto facts = machine.borrow();
        changed = take_new_sections(facts->report, *stored.report);
    }
    if (changed) machine_changed();
}

// No run has answered in time (the script could not start, say): what is still being read is not
// read within the run's limit.
void App::report_late() {
    if (last_report_) return;
    {
        auto facts = machine.borrow();
        hal::SystemReport unanswered;
        unanswered.not_read.emplace();
        const auto limit_s = static_cast<std::uint32_t>(hal::kSystemReportTimeLimit.count());
        for (const hal::SectionNotRead& entry : facts->report.not_read.value_or(std::vector<hal::SectionNotRead>{}))
            unanswered.not_read->push_back({entry.section, limit_s});
        take_new_sections(facts->report, unanswered);
    }
    machine_changed();
}

App::StepResult App::fill_main_window() {
    const QStringList missing = apply_texts(kept_.window(), kept_.texts(), *table_);
    if (!missing.isEmpty()) qFatal("texts without a property: %s", qPrintable(missing.join(QStringLiteral(", "))));
    MainWindowSink& window = kept_.window();
    window.set(main_window::read_only, options_.read_only);
    window.set(main_window::compatibility_status, texts()[TextEntry::DetectingInterfaces]);
    show_page_sections(window, *page_sections.borrow());
    {
        const auto facts = machine.borrow();
        show_hardware_rows(window, build_hardware_rows(*table_, facts->report));
        show_identity_block(window, facts->identity.block);
    }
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
    // Each report stored brings its sections to the window at the next turn of its event loop.
    const auto report_stored = [post = post_, this] { post->post([this] { take_report(); }); };
    if (auto started = runtime_->start_report_and_readings(arrived, report_stored); !started) {
        return std::unexpected(QString::fromStdString(started.error()));
    }
    QTimer::singleShot(start_report_limit(), &timers_owner_, [this] { report_late(); });

    status_inputs_.english = options_.english;
    status_inputs_.table = table_;
    const MachineFacts facts = machine.get();
    status_inputs_.battery_health = facts.report.battery;
    status_inputs_.battery_not_read_s = hal::section_not_read(facts.report, hal::report_section::battery);
    {
        const auto state = monitor_state_.borrow();
        state->histories = make_monitor_histories(facts.report);
        state->subtitles = monitor_card_subtitles(*table_, facts.report);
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
        .machine = machine,
    });
    if (life_.exists()) wire_main_window(life_.window());
    return {};
}

// The callbacks of the window made: the title bar's drag, the notice, hide_now and the close hook,
// and the handlers of the rest. The icon's come with the icon.
void App::wire_main_window(MainWindow& window) {
    wire_title_bar_drag(window);
    wire_window_handlers({window, [this] { return kept_.window().live(); }, *tray_target_, services_.config_folder});
    handlers_->install(*window.window());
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
    life_.bear_title(QString::fromUtf8(texts()[TextEntry::ProductName].data(),
                                       static_cast<qsizetype>(texts()[TextEntry::ProductName].size())));
    if (!guard_ || guard_->request_socket() < 0) return {};
    later_starts_ = std::make_unique<QSocketNotifier>(guard_->request_socket(), QSocketNotifier::Read);
    QObject::connect(later_starts_.get(), &QSocketNotifier::activated, &timers_owner_, [this] {
        if (guard_ && guard_->take_show_requests() > 0) show_main_window();
    });
    return {};
}

// The overlay window with the preferences' appearance and corner; the beat updates it.
std::expected<void, QString> App::open_overlay() {
    const Preferences current = preferences.get();
    return overlay_.open(*table_, current.dark_mode, current.overlay_top, current.overlay_left);
}

void App::close_overlay() {
    overlay_.close();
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
    if (auto opened = open_overlay(); !opened) {
        services_.warn("overlay indisponible : " + opened.error().toStdString());
    }
}

void App::set_overlay_dark(bool dark) { overlay_.set_dark(dark); }

void App::place_overlay(bool top, bool left) { overlay_.place(top, left); }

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
    ui::overlay_tick(*runtime_, thermal_history, latest_readings, active_plan_label, *table_, overlay_.live(),
                     tray_sink_ ? tray_sink_->live() : nullptr);
}

// --- The main window: the start-up's steps, its life's hooks ------------------------------------------

// The main window's engine and its globals, filled with what was kept for them. In the
// notification area the start makes no window: the first showing does.
App::StepResult App::begin_main_window() {
    if (!start_hidden_) life_.begin();
    return {};
}

// Its QML, page by page: a request that comes meanwhile stops the load at the next page.
App::StepResult App::load_main_window() { return life_.making() ? life_.load() : StepResult{}; }

// Its many objects take a while: they are made a few at a time, a request that comes meanwhile
// stopping the making at once.
App::StepResult App::create_main_window() { return life_.making() ? life_.make() : StepResult{}; }

App::StepResult App::create_native_window() {
    if (life_.exists()) life_.create_surface();
    return {};
}

App::StepResult App::follow_page_on_screen() {
    if (life_.exists()) life_.follow();
    return {};
}

MainWindowLife::Hooks App::main_window_hooks() {
    return {.end_requested = [this] { return end_requested(); },
            .may_release = [this] { return stage_ == Stage::Started; },
            .followed =
                [this](QQuickWindow& window) {
                    if (reading_age_) reading_age_->watch(window);
                    if (costs_) costs_->watch(window);
                },
            .made =
                [this](MainWindow& window) {
                    if (handlers_) wire_main_window(window);
                },
            .page_changed = [this] { page_on_screen_changed(); },
            .rows_in_view = [this](std::int32_t first, std::int32_t count) { core_rows_in_view_changed(first, count); },
            .released =
                [this] {
                    core_rows_in_view_ = {};
                    release_window_memory();
                },
            .drawing_ended = [this] { release_window_memory(); },
            .first_frame_after_making = [] { release_window_code_and_heap(); },
            .shown_from_outside = [this] { show_main_window(); }};
}

void App::show_main_window() {
    if (stage_ == Stage::ShutDown || stage_ == Stage::Stopped) return;
    if (auto shown = life_.show(); !shown && !shown.error().isEmpty()) {
        services_.warn("fenêtre principale indisponible : " + shown.error().toStdString());
    }
}

std::optional<std::int32_t> App::page_on_screen() const { return life_.page_on_screen(); }

// The rows that scroll into view get their curves at once, not at the next second.
void App::core_rows_in_view_changed(std::int32_t first, std::int32_t count) {
    const CoreRowsInView rows{static_cast<std::size_t>(std::max(first, 0)),
                              static_cast<std::size_t>(std::max(count, 0))};
    if (rows == core_rows_in_view_) return;
    core_rows_in_view_ = rows;
    LiveParts parts = live_parts_on_screen();
    MainWindowSink* window = kept_.window().live();
    if (window == nullptr || !parts.core_rows) return;
    parts = LiveParts{.core_rows = true, .core_rows_in_view = rows};
    show_live_parts(*window, parts, *monitor_state_.borrow(), *thermal_history.borrow(), *table_);
}

void App::page_on_screen_changed() {
    const std::optional<std::int32_t> page = page_on_screen();
    if (page == last_page_on_screen_) return;
    last_page_on_screen_ = page;
    LiveParts parts = live_parts_of(page);
    // Every per-core row whole as the page comes on screen, before it has told which are in view;
    // then each second the rows it tells.
    MainWindowSink* window = kept_.window().live();
    if (window == nullptr || !parts.any()) return;
    show_live_parts(*window, parts, *monitor_state_.borrow(), *thermal_history.borrow(), *table_);
}

// --- Memory given back -------------------------------------------------------------------------------

// Once no window of Qt Quick is left (the overlay is one), the toolkit's caches of pictures (the
// window's icon among them) are emptied and the memory the windows used goes back.
void App::release_window_memory() {
    if (life_.exists() || overlay_.window() != nullptr || stage_ != Stage::Started) return;
    QPixmapCache::clear();
    release_window_code_and_heap();
}

}  // namespace velarin::ui
