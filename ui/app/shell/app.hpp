#pragma once
// The desktop program as one object: it gathers what it knows of the machine once, owns the three
// windows (main window, notification-area icon, monitoring overlay), the state that the timers and
// handlers share, the timers and the single-instance hold, and runs the event loop until Quit.
//
// Start-up, in order: options and language; the machine's identity and profile, one system report,
// the BIOS catalogue and its comparison, the twelve page sections; the preferences (the appearance
// among them) and the main window's texts, sections, hardware rows and identity; the main window,
// made with all of them; the thermal history and the monitoring threads, the first status and
// monitoring passes and their one-second beat; the main window's handlers and close hook, and the
// work of opening the page it opens on. Then the main window is shown, and once its first frame is
// on screen the rest follows: the active plan and the low-battery check; the icon and its handlers;
// the overlay, shown and placed when its preference is on; the frame counter and the overlay feed;
// the later starts. With --background (and the background preference on) the program starts in
// the notification area on the Supervision page, the rest at once, and no main window is made.
// The start-up's parts are the steps of two lists (app.cpp), run by one loop that looks for an end
// request before each step and times each.
//
// The main window exists only while it is on screen (shown, or minimised): its life, made,
// shown, hidden and released, is MainWindowLife's (main_window_life.hpp); what the program writes
// to it is kept (KeptMainWindow) whether or not it exists.
//
// The end (shutdown()) is the program's end (velarin/ui/desktop/program_end.hpp), one list of
// steps whichever thread runs it; the App gives it the parts that only this thread can do
// (app_run.cpp). The program ends its process after it without taking the App apart; an App
// destroyed (the tests') ends first, then releases its windows.

#include "desktop_handlers.hpp"
#include "kept_main_window.hpp"
#include "main_window_life.hpp"
#include "overlay_life.hpp"
#include "qt_scheduler.hpp"
#include "cost_report.hpp"
#include "reading_age.hpp"
#include "startup_reads.hpp"
#include "title_bar_drag.hpp"
#include "window_binding.hpp"
#include "window_poster.hpp"

#include "velarin/hal/catalog.hpp"
#include "velarin/hal/identity.hpp"
#include "velarin/hal/probe.hpp"
#include "velarin/hal/system_report.hpp"
#include "velarin/ui/cell.hpp"
#include "velarin/ui/desktop/command_line.hpp"
#include "velarin/ui/desktop/program_end.hpp"
#include "velarin/ui/handlers/context.hpp"
#include "velarin/ui/handlers/quiet_mode.hpp"
#include "velarin/ui/components/main_window.hpp"
#include "velarin/ui/components/overlay_window.hpp"
#include "velarin/ui/components/tray_icon.hpp"
#include "velarin/ui/sections/identity_block.hpp"
#include "velarin/ui/texts/language.hpp"
#include "velarin/ui/monitor/histories.hpp"
#include "velarin/ui/monitor/runtime.hpp"
#include "velarin/ui/monitor/reading_threads.hpp"
#include "velarin/ui/monitor/worker.hpp"
#include "velarin/ui/monitor.hpp"
#include "velarin/ui/storage/preferences.hpp"
#include "velarin/ui/scheduler.hpp"
#include "velarin/ui/sections/bios_section.hpp"
#include "velarin/ui/sections/detail_rows.hpp"
#include "velarin/ui/single_instance.hpp"
#include "velarin/ui/threads/off_window.hpp"
#include "velarin/ui/window/timer_ticks.hpp"

#include <QRect>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velarin::ui {

// What the program reads and where it writes, so that tests can run it on a sample machine.
struct AppServices {
    std::shared_ptr<hal::SystemProbe> probe;  // the live counters
    // What the monitoring threads read, and their clock; the platform's when the clock is null.
    MonitorSources monitor;
    std::function<hal::HalResult<hal::MachineIdentity>()> read_identity;  // the SMBIOS identity
    std::optional<std::filesystem::path> config_folder;                   // preferences, notice flag
    std::optional<std::filesystem::path> executable;                      // this program
    std::function<void(std::string_view)> warn;                           // one line on standard error
    // Power plans, temperature, start at sign-in, clipboard, report files; the platform's when null.
    std::shared_ptr<HandlerSystem> system;
    // An end asked for from outside (a signal, the session's end), seen from the start-up: it
    // then stops at its next step and the program ends as after Quit. Never asked when null.
    std::function<bool()> end_requested;
    // Told the name of each step of the start-up as it begins (the name of its line in the
    // start-up times), before the step runs; the tests raise end requests from here.
    std::function<void(std::string_view step)> start_step_begins;
    // The program's end, which whichever thread ends the program runs (the program's, with its
    // watchdog and its exit); the App's own, which ends no process, when null.
    std::shared_ptr<ProgramEnd> end;
};

// The machine's own: the platform's probe and firmware table, the user's configuration folder,
// standard error.
AppServices platform_services();

class App {
public:
    App(AppServices services, std::optional<InstanceGuard> guard);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Start-up up to the event loop. Fails with the toolkit's description when a window or the
    // icon cannot be created; what exists then is released by the destructor.
    std::expected<void, QString> start(std::span<const std::string> arguments);
    // The part of start() that the main window's first page needs: the machine, the main window
    // filled, the preferences, the monitoring and its first passes, the main window's handlers.
    // finish_start() does the rest (the active plan and the low-battery check, the icon and its
    // handlers, the overlay, the later starts); run() calls it once the first frame is on screen.
    // Both are lists of steps run in turn, an end request looked for before each: once one has
    // come, the start-up stops before its next step (succeeding), and run() only shuts down.
    std::expected<void, QString> start_first_page(std::span<const std::string> arguments);
    std::expected<void, QString> finish_start();
    // Every step of the start-up has run, and the program has not shut down.
    bool start_finished() const { return stage_ == Stage::Started; }
    // How long run() waits for the first frame before finishing the start-up all the same (a
    // window started minimised draws none).
    std::chrono::milliseconds first_frame_wait{std::chrono::seconds(3)};
    // Shows the main window (unless starting hidden), finishes the start-up after its first
    // frame (at once when starting hidden), runs the event loop until Quit, or a close of the
    // main window while the background preference is off, then shuts down. When an end was
    // asked for while starting, only shuts down.
    std::expected<void, QString> run();

    // The end, run on this thread (run() ends with it; the destructor too): the windows off the
    // screen first (main window, overlay, icon), the timers stopped and the monitoring threads
    // asked to stop, the replaced plan put back, the children ended, the background work and the
    // monitoring threads waited for (bounded waits: a thread blocked in a reading is left to end
    // on its own), the single-instance hold released; the steps another thread has taken (the
    // watchdog's) are theirs. The windows' objects stay until the destructor: a program that
    // ends its process next need not release them. Doing it again does nothing.
    void shutdown();
    // Asks the monitoring threads to stop and waits for them, MonitorTiming's bounds (the
    // shutdown does it; exposed for the tests).
    MonitorRuntime::StopOutcome stop_monitoring();
    // The whole shutdown at once, for an end that cannot wait for the event loop (the session
    // ends); the event loop is asked to end too. Doing it again does nothing.
    void end_now();

    // The program's reaction to "Open Velarin" and to a later start: the main window made when it
    // does not exist, restored when minimised, shown and raised.
    void show_main_window();
    // Shows the overlay in the corner of the preferences, or hides it. The overlay's window
    // exists only while it is shown: hiding it releases it, showing it makes it
    // anew (its appearance from the preferences).
    void show_overlay(bool on);
    // The shown overlay's own Theme.dark.
    void set_overlay_dark(bool dark);
    // Moves the shown overlay to its corner of the monitor that holds it.
    void place_overlay(bool top, bool left);

    // The one-second beat: what the reading threads sent taken in, the monitoring and status
    // passes for the page on screen, then the overlay's. The cards, curves and rows are rebuilt
    // for the page on screen only.
    void beat();
    // The beat at a second's intake when its readings did not come: the stuck reads handed over
    // first (a stand-by reading thread takes the turn), then the beat.
    void late_beat();
    void overlay_tick();

    // The main window's page on screen: page_index while the window is shown and not minimised;
    // none while it is hidden (in the notification area), minimised or gone.
    std::optional<std::int32_t> page_on_screen() const;

    // Reached by the handlers and the tests; valid after a successful start().
    const StartOptions& options() const { return options_; }
    const TextTable& texts() const { return *table_; }
    bool start_hidden() const { return start_hidden_; }
    // The main window while it exists (shown or minimised, and from start-up until it is first
    // hidden); main_window() only then.
    bool main_window_exists() const { return life_.exists(); }
    MainWindow& main_window() const { return life_.window(); }
    // The hidden window that bears the main window's title while the main window does not exist;
    // null otherwise.
    QWindow* title_holder() const { return life_.title_holder(); }
    TrayIcon& tray() const { return *tray_; }
    // The overlay window while it is shown; null otherwise.
    OverlayWindow* overlay() const { return overlay_.window(); }
    // The main window as the program writes it, whether or not it exists.
    KeptMainWindowSink& window_sink() { return kept_.window(); }
    Scheduler& scheduler() { return scheduler_; }
    // The one way off the window's thread (and back) for every work of the program.
    OffWindow& off_window() { return *off_window_; }
    hal::SystemProbe& probe() const { return *services_.probe; }
    const AppServices& services() const { return services_; }

    // What start-up learnt of the machine, kept for the whole run.
    const IdentityProducts& identity() const { return identity_; }
    const hal::SystemReport& startup_report() const { return startup_report_; }
    const std::optional<hal::Catalog>& catalog() const { return catalog_; }
    const BiosComparison& bios_comparison() const { return status_inputs_.bios; }

    // The state that the timers and handlers share.
    Cell<Preferences> preferences;
    Cell<ThermalHistory> thermal_history;
    Cell<LatestReadings> latest_readings;
    Cell<std::string> active_plan_label;
    Cell<PageSections> page_sections;
    Cell<QuietModeState> quiet_mode;
    // Where quiet mode keeps the plan it replaced for the end, whichever thread runs it.
    PlanToPutBack& plan_to_put_back() { return *plan_to_put_back_; }

private:
    using StepResult = std::expected<void, QString>;
    // One step of the start-up: its name in the start-up times, and what it does.
    struct StartStep {
        const char* name;
        StepResult (App::*run)();
    };
    static std::span<const StartStep> first_page_steps();
    static std::span<const StartStep> last_steps();
    StepResult run_steps(std::span<const StartStep> steps);

    StartupReadSources startup_read_sources();
    StepResult read_options();
    StepResult gather_machine();
    StepResult build_page_sections();
    StepResult begin_main_window();
    StepResult load_main_window();
    StepResult create_main_window();
    StepResult create_native_window();
    StepResult fill_main_window();
    // What the application does as the main window lives (MainWindowLife's hooks).
    MainWindowLife::Hooks main_window_hooks();
    // Its handlers: the title bar's drag, the notice, hide_now and the close hook, and the rest.
    void wire_main_window(MainWindow& window);
    // With neither the main window nor the overlay on screen: the memory only they used.
    void release_window_memory();
    StepResult apply_preferences();
    StepResult start_monitoring();
    StepResult follow_page_on_screen();
    StepResult wire_handlers();
    StepResult open_first_page();
    StepResult start_quiet_mode();
    StepResult create_tray();
    StepResult create_overlay();
    StepResult start_overlay_feed();
    StepResult listen_for_later_starts();

    // The App's parts of the end (app_run.cpp), run on this thread by the program's end.
    ProgramEnd::WindowParts end_parts();
    void hide_windows();
    void stop_threads();
    void release_windows();

    std::expected<void, QString> open_overlay();
    void close_overlay();
    void finish_after_first_frame();
    void page_on_screen_changed();
    void core_rows_in_view_changed(std::int32_t first, std::int32_t count);
    // The parts of the window that the page on screen draws, with the per-core rows in view.
    LiveParts live_parts_on_screen() const;
    void schedule_beat();
    bool end_requested() const { return services_.end_requested && services_.end_requested(); }

    AppServices services_;
    std::optional<InstanceGuard> guard_;
    std::vector<std::string> arguments_;
    StartOptions options_;
    const TextTable* table_ = nullptr;
    // Where the program stands. It only moves forward: FirstPage, LastSteps, Started, then ShutDown;
    // or, from either of the first two, Stopped (an end request) then ShutDown. A start-up that
    // failed goes from where it failed to ShutDown.
    enum class Stage {
        FirstPage,  // the steps up to the main window's first page, then the wait for its first frame
        LastSteps,  // the steps after the first frame are running
        Started,    // every step has run
        Stopped,    // an end request stopped the start-up: run() only shuts down
        ShutDown,   // the shutdown has run
    };
    Stage stage_ = Stage::FirstPage;
    bool start_hidden_ = false;            // in the notification area, with --background
    std::optional<QString> late_failure_;  // of the start-up finished inside the event loop
    // The page whose cards, curves and rows were last brought up to date on its coming on screen.
    std::optional<std::int32_t> last_page_on_screen_;
    // The Performance page's per-core rows on screen, as it last told (every row until then).
    CoreRowsInView core_rows_in_view_;

    IdentityProducts identity_;
    hal::SystemReport startup_report_;
    std::optional<hal::Catalog> catalog_;
    StatusInputs status_inputs_;
    Cell<MonitorTimerState> monitor_state_;
    std::unique_ptr<MonitorRuntime> runtime_;
    // The plan quiet mode replaced, for the end, from whichever thread serves it.
    std::shared_ptr<PlanToPutBack> plan_to_put_back_ = std::make_shared<PlanToPutBack>();
    std::shared_ptr<ProgramEnd> end_;

    KeptMainWindow kept_;
    MainWindowLife life_{kept_, main_window_hooks()};
    std::unique_ptr<TrayIcon> tray_;
    std::unique_ptr<QtTraySink> tray_sink_;
    OverlayLife overlay_{[this](OverlaySink&) {
        if (runtime_) overlay_tick();
    }};
    class HandlersOverlay;
    std::unique_ptr<HandlersOverlay> overlay_target_;
    class HandlersTray;
    std::unique_ptr<HandlersTray> tray_target_;
    std::unique_ptr<DesktopHandlers> handlers_;

    QObject timers_owner_;
    QtScheduler scheduler_{&timers_owner_};
    // The way back to this thread, cut off when the end begins: for the answers of the work off
    // this thread and for the reading threads' wake of the beat.
    std::shared_ptr<QtWindowPost> post_ = std::make_shared<QtWindowPost>(&timers_owner_);
    std::shared_ptr<OffWindow> off_window_ = std::make_shared<OffWindow>(post_);
    // A wake for the beat is waiting: one at most. The beat clears it without the post's lock, so
    // that it never waits on the reading thread that woke it.
    std::shared_ptr<std::atomic<bool>> beat_pending_ = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<ReadingAgeReport> reading_age_;  // with VELARIN_READING_AGE only
    std::unique_ptr<CostReport> costs_;              // with VELARIN_COSTS only
    QTimer heartbeat_timer_;                         // the beat when a second's readings did not come, at its intake
    QTimer low_battery_timer_;
    std::unique_ptr<QSocketNotifier> later_starts_;
};

}  // namespace velarin::ui
