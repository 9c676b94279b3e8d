#pragma once
// The program on the sample machine for the shell's tests: a probe whose battery, power status,
// system report and processor loads the test scripts, a report probe that can hang, the
// monitoring threads on a clock the test moves, and the fixture that starts and runs the program
// with a configuration folder and single-instance hold of its own.
#include "app.hpp"

#include "monitor/fakes.hpp"
#include "quick_harness.hpp"
#include "temp_dir.hpp"

#include "velarin/hal/firmware_source.hpp"
#include "velarin/hal/platform_probe.hpp"
#include "velarin/hal/process.hpp"
#include "velarin/ui/components/overlay_window.hpp"
#include "velarin/ui/components/tray_icon.hpp"
#include "velarin/ui/storage/files.hpp"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <QQuickItem>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace velarin::ui::test {
namespace {

const std::filesystem::path kSampleMachine = std::filesystem::path(VELARIN_TESTDATA) / "machines" / "thinkpad-x260";

using namespace std::chrono_literals;
using velarin::ui::testing::Gate;

// The sample machine, with the battery, the power status and the system report scriptable; its
// processor counters stand still unless `core_loads` makes every reading advance them by those
// busy shares (one per logical processor). The reading threads read it; the test scripts it from
// its own thread. Each call notes whether it ran on the thread that made the probe (the
// interface thread's).
// The sample machine copied into `folder`; the copy's root.
std::filesystem::path copy_of_sample_machine(const std::filesystem::path& folder) {
    std::filesystem::copy(kSampleMachine, folder / "machine", std::filesystem::copy_options::recursive);
    return folder / "machine";
}

class ScriptedProbe final : public hal::SystemProbe {
public:
    hal::HalResult<hal::MemoryStatus> memory_status() override {
        note_call();
        return machine.memory_status();
    }
    hal::HalResult<hal::CpuTimes> cpu_times() override {
        std::lock_guard lock(mutex_);
        note_call_locked();
        if (core_loads_.empty()) return machine.cpu_times();
        ++calls_;
        hal::CpuTimes total;
        for (const double load : core_loads_) {
            const hal::CpuTimes core = advanced(load);
            total.idle += core.idle;
            total.kernel += core.kernel;
            total.user += core.user;
        }
        return total;
    }
    hal::HalResult<std::vector<hal::CoreCounters>> per_core_counters() override {
        std::lock_guard lock(mutex_);
        note_call_locked();
        if (core_loads_.empty()) return machine.per_core_counters();
        std::vector<hal::CoreCounters> cores;
        for (const double load : core_loads_) {
            const hal::CpuTimes t = advanced(load);
            cores.push_back({2400, t.idle, t.kernel, t.user});
        }
        return cores;
    }
    hal::HalResult<double> gpu_utilisation() override {
        note_call();
        return machine.gpu_utilisation();
    }
    hal::HalResult<hal::BatteryPower> battery_state() override {
        std::lock_guard lock(mutex_);
        note_call_locked();
        return battery_ ? *battery_ : machine.battery_state();
    }
    hal::HalResult<hal::PowerStatus> power_status() override {
        std::lock_guard lock(mutex_);
        note_call_locked();
        return power_ ? *power_ : machine.power_status();
    }
    hal::HalResult<hal::SystemReport> run_system_report() override {
        note_call();
        return report ? *report : machine.run_system_report();
    }
    hal::HalResult<hal::KeyboardState> keyboard_read() override {
        note_call();
        return machine.keyboard_read();
    }
    hal::HalResult<hal::KeyboardState> keyboard_write(std::uint8_t level) override {
        note_call();
        return machine.keyboard_write(level);
    }

    void set_core_loads(std::vector<double> loads) {
        std::lock_guard lock(mutex_);
        core_loads_ = std::move(loads);
    }
    void set_battery(hal::HalResult<hal::BatteryPower> battery) {
        std::lock_guard lock(mutex_);
        battery_ = std::move(battery);
    }
    void set_power(hal::HalResult<hal::PowerStatus> power) {
        std::lock_guard lock(mutex_);
        power_ = std::move(power);
    }
    // Calls made on the thread that made the probe.
    int interface_thread_calls() const {
        std::lock_guard lock(mutex_);
        return interface_calls_;
    }

    // A copy of the sample machine, which the backlight's writes change.
    velarin::ui::testing::TempDir copy;
    hal::LinuxProbe machine{copy_of_sample_machine(copy.path())};
    std::optional<hal::HalResult<hal::SystemReport>> report;  // set before the start

private:
    void note_call() {
        std::lock_guard lock(mutex_);
        note_call_locked();
    }
    void note_call_locked() {
        if (std::this_thread::get_id() == maker_) ++interface_calls_;
    }
    hal::CpuTimes advanced(double busy_percent) const {
        const auto busy = static_cast<std::uint64_t>(busy_percent * 10.0) * calls_;
        const std::uint64_t total = 1000 * calls_;
        return {total - busy, total - busy + busy / 2, busy / 2};  // kernel includes idle
    }
    mutable std::mutex mutex_;
    std::optional<hal::HalResult<hal::BatteryPower>> battery_;
    std::optional<hal::HalResult<hal::PowerStatus>> power_;
    std::vector<double> core_loads_;
    std::uint64_t calls_ = 0;
    const std::thread::id maker_ = std::this_thread::get_id();
    int interface_calls_ = 0;
};

// The report thread's probe: the sample machine, or a run that hangs once `hang` is set (as a
// system-report script can, within its time limit).
class HangingReportProbe final : public hal::SystemProbe {
public:
    hal::HalResult<hal::MemoryStatus> memory_status() override { return machine.memory_status(); }
    hal::HalResult<hal::CpuTimes> cpu_times() override { return machine.cpu_times(); }
    hal::HalResult<std::vector<hal::CoreCounters>> per_core_counters() override { return machine.per_core_counters(); }
    hal::HalResult<double> gpu_utilisation() override { return machine.gpu_utilisation(); }
    hal::HalResult<hal::BatteryPower> battery_state() override { return machine.battery_state(); }
    hal::HalResult<hal::PowerStatus> power_status() override { return machine.power_status(); }
    hal::HalResult<hal::SystemReport> run_system_report() override {
        if (hang->load()) {
            hanging->open();
            release->wait();
        }
        return machine.run_system_report();
    }
    hal::HalResult<hal::KeyboardState> keyboard_read() override { return machine.keyboard_read(); }
    hal::HalResult<hal::KeyboardState> keyboard_write(std::uint8_t level) override {
        return machine.keyboard_write(level);
    }

    hal::LinuxProbe machine{kSampleMachine};
    std::shared_ptr<std::atomic<bool>> hang = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<Gate> hanging = std::make_shared<Gate>();
    std::shared_ptr<Gate> release = std::make_shared<Gate>();
};

// The system operations beside the probe, each noting whether it ran on the thread that made it
// (the interface thread's): a machine without plans, temperature or clipboard tool.
class NotingSystem final : public HandlerSystem {
public:
    hal::HalResult<std::string> active_power_plan() override { return none("plan"); }
    hal::HalResult<void> set_power_plan(std::string_view) override { return none("plan"); }
    hal::HalResult<double> read_cpu_temperature() override { return none("température"); }
    bool autostart_enabled() override { return false; }
    IoResult<void> set_autostart(const std::filesystem::path&, bool) override { return {}; }
    bool clipboard_tool_present() override {
        note();
        return false;
    }
    IoResult<void> copy_to_clipboard(std::string_view) override { return {}; }
    IoResult<std::filesystem::path> write_health_report_file(std::string_view) override {
        return std::unexpected(std::string("pas de dossier"));
    }
    IoResult<void> open_file(const std::filesystem::path&) override { return {}; }
    int interface_thread_calls() const { return interface_calls_.load(); }
    int calls() const { return calls_.load(); }

private:
    std::unexpected<hal::HalError> none(const char* what) {
        note();
        return std::unexpected(hal::HalError::unavailable(what));
    }
    void note() {
        ++calls_;
        if (std::this_thread::get_id() == maker_) ++interface_calls_;
    }
    const std::thread::id maker_ = std::this_thread::get_id();
    std::atomic<int> interface_calls_{0};
    std::atomic<int> calls_{0};
};

// The driven clock, telling the test each time the monitoring threads are woken to look at their
// stop request: the end does so as it asks them to stop and before it waits for them.
class WatchedClock final : public WorkerClock {
public:
    explicit WatchedClock(std::shared_ptr<velarin::ui::testing::DrivenClock> clock) : clock_(std::move(clock)) {}
    MonitorTimePoint now() override { return clock_->now(); }
    bool wait_until(MonitorTimePoint deadline, const std::atomic<bool>& stop) override {
        return clock_->wait_until(deadline, stop);
    }
    void wake_all() override {
        if (on_wake) on_wake();
        clock_->wake_all();
    }
    std::function<void()> on_wake;  // on the thread that wakes them (the interface thread)

private:
    std::shared_ptr<velarin::ui::testing::DrivenClock> clock_;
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
        services.monitor = {report_probe, probe, sensors, nullptr, watched_clock};
        services.read_identity = [identity] {
            return identity ? *identity : hal::read_identity(hal::LinuxFirmwareSource(kSampleMachine));
        };
        services.config_folder = config;
        services.system = handler_system;
        services.end_requested = end_requested;
        services.start_step_begins = start_step_begins;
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

    // Waits, a bounded time and serving the event loop, until the start-up's reads and the report
    // thread's first run have reached the window (none of them holds the start): no identity text
    // and no hardware row says "Reading…" any more.
    static bool machine_read(App& app) {
        return QTest::qWaitFor(
            [&] {
                const KeptMainWindowSink& window = app.window_sink();
                const std::string reading(app.texts()[TextEntry::BacklightReading]);
                if (window.get(main_window::model_name) == reading) return false;
                const PageSections sections = app.page_sections.get();
                for (const DetailRow& row : sections[kDiagnosticsPage].rows) {
                    if (row.value == reading) return false;
                }
                return true;
            },
            20000);
    }

    // Started with the beat alone to take the samples, the window shown on the Thermal page.
    std::unique_ptr<App> started_on_the_beat() {
        auto app = make_app();
        const auto outcome = app->start(std::vector<std::string>{"--lang", "en"});
        EXPECT_TRUE(outcome) << (outcome ? "" : outcome.error().toStdString());
        app->main_window().window()->show();
        app->window_sink().set(main_window::page_index, static_cast<std::int32_t>(kThermalPage));
        return app;
    }
    // Waits, within a bound, until the beat has taken in the readings of `second`.
    static bool second_shown(App& app, std::uint64_t second) {
        return QTest::qWaitFor(
            [&] {
                const auto history = app.thermal_history.borrow();
                return !history->samples.empty() && history->samples.back().elapsed_s >= second;
            },
            20000);
    }
    // Moves the clock to the start of `second`, waits until the reading thread has sent its
    // readings (it then waits for the next second) and runs the beat, the event loop left alone.
    void beat_second(App& app, std::uint64_t second) {
        const MonitorTimePoint start = app.thermal_history.borrow()->start;
        clock->advance(start + second * 1s - clock->now());
        ASSERT_TRUE(clock->await_wait_for(start + (second + 1) * 1s));
        app.beat();
    }
    // Moves the clock to the start of `second` and waits until its readings are shown (the power
    // not measured: unscripted, its reading fails at once).
    bool run_to_second(App& app, std::uint64_t second) {
        clock->advance(app.thermal_history.borrow()->start + second * 1s - clock->now());
        return second_shown(app, second);
    }
    // Waits, within a bound, for the first thermal card to show `temperature` (a beat's work).
    static bool thermal_card_shows(App& app, const std::string& temperature) {
        return QTest::qWaitFor(
            [&] { return app.main_window().thermal_cards()->at(0).value.toStdString() == temperature; }, 20000);
    }

    // The items of `window` named `name`, in the order of the item tree.
    static QList<QQuickItem*> items_named(QQuickWindow& window, const char* name) {
        QList<QQuickItem*> found;
        std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
            if (item->objectName() == QLatin1String(name)) found.append(item);
            for (QQuickItem* child : item->childItems()) visit(child);
        };
        visit(window.contentItem());
        return found;
    }
    // The text of the item named `name` inside `item`.
    static std::string line_of(QQuickItem& item, const char* name) {
        const QObject* line = item.findChild<QObject*>(QLatin1String(name));
        return line != nullptr ? line->property("text").toString().toStdString() : "(none)";
    }

    QTemporaryDir folder;
    std::filesystem::path config;
    SingleInstanceOptions instance;
    std::shared_ptr<ScriptedProbe> probe = std::make_shared<ScriptedProbe>();
    // The monitoring threads run for real on a clock that the test moves.
    std::shared_ptr<velarin::ui::testing::DrivenClock> clock = std::make_shared<velarin::ui::testing::DrivenClock>();
    std::shared_ptr<WatchedClock> watched_clock = std::make_shared<WatchedClock>(clock);
    std::shared_ptr<HangingReportProbe> report_probe = std::make_shared<HangingReportProbe>();
    std::shared_ptr<velarin::ui::testing::ScriptedSensors> sensors =
        std::make_shared<velarin::ui::testing::ScriptedSensors>();
    std::vector<std::string> warnings;
    std::shared_ptr<HandlerSystem> handler_system;  // the platform's when null
    std::function<bool()> end_requested;
    std::function<void(std::string_view)> start_step_begins;
};

}  // namespace
}  // namespace velarin::ui::test
