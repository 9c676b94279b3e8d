// The handlers' world in a test: a scripted machine (probe and system operations) reached through
// the off-window service, the three windows as recording fakes that can be taken away, a scheduler
// whose deferred actions, and whose threads for the service with their answers, run when the test
// says (run_background: the devices' answers), a configuration folder of its own and a fixed clock. Everything a
// handler writes to a window or asks of the overlay goes into one ordered event list.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../recording_sink.hpp"
#include "../temp_dir.hpp"
#include "velarin/hal/power_plan.hpp"
#include "velarin/ui/handlers/context.hpp"

namespace velarin::ui::test {

// A window's properties: the last value written to each (else the value the window starts
// with), every write also appended to the shared event list as "name=value".
template <class Surface>
class FakeSink final : public WindowSink<Surface> {
public:
    explicit FakeSink(std::vector<std::string>& events) : events_(events) {}

    template <class T>
    std::optional<T> written(Property<Surface, T> property) const {
        const auto it = values_.find(property.name);
        if (it == values_.end()) return std::nullopt;
        return std::get<T>(it->second);
    }
    // The window's own starting value (as its declaration gives it).
    template <class T, class V>
    void start_with(Property<Surface, T> property, V value) {
        starting_.insert_or_assign(std::string(property.name), WindowValue(T(value)));
    }

protected:
    void write(std::string_view name, WindowValue value) override {
        events_.push_back(std::string(name) + "=" + describe(value));
        values_.insert_or_assign(std::string(name), std::move(value));
    }
    void write_model(std::string_view name, ModelValue value) override {
        events_.push_back(std::string(name) + "=[records]");
        models_.insert_or_assign(std::string(name), std::move(value));
    }
    WindowValue read(std::string_view name) const override {
        if (const auto it = values_.find(name); it != values_.end()) return it->second;
        if (const auto it = starting_.find(name); it != starting_.end()) return it->second;
        return unwritten_value<Surface>(name);
    }

private:
    static std::string describe(const WindowValue& value) {
        return std::visit(
            [](const auto& v) -> std::string {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    return v;
                } else if constexpr (std::is_same_v<T, bool>) {
                    return v ? "true" : "false";
                } else {
                    std::ostringstream out;
                    out << v;
                    return out.str();
                }
            },
            value);
    }

    std::vector<std::string>& events_;
    std::map<std::string, WindowValue, std::less<>> values_;
    std::map<std::string, ModelValue, std::less<>> models_;
    std::map<std::string, WindowValue, std::less<>> starting_;
};

class FakeMainWindow final : public MainWindowTarget {
public:
    explicit FakeMainWindow(std::vector<std::string>& events) : events_(events), properties(events), global(events) {
        // MainWindowSurface.qml's starting values that the handlers read.
        properties.start_with(main_window::backlight_max_level, 2);
        properties.start_with(main_window::usage_mode, -1);
    }

    MainWindowSink* live() override { return gone ? nullptr : &properties; }
    WindowSink<BacklightSurface>* backlight() override { return gone ? nullptr : &global; }
    void set_source_rows(const std::vector<PageSection>& sections) override {
        if (gone) return;
        source_rows = sections;
        events_.push_back("source_rows");
    }
    void set_compatibility_rows(const std::vector<GaugeRow>& rows) override {
        if (gone) return;
        compatibility_rows = rows;
        events_.push_back("compatibility_rows");
    }
    void clear_thermal_cards() override {
        if (gone) return;
        events_.push_back("thermal_cards cleared");
    }
    void set_dark(bool dark) override {
        if (gone) return;
        events_.push_back(std::string("main dark=") + (dark ? "true" : "false"));
    }

    std::vector<std::string>& events_;
    bool gone = false;
    FakeSink<MainWindowSurface> properties;
    FakeSink<BacklightSurface> global;
    std::optional<std::vector<PageSection>> source_rows;
    std::optional<std::vector<GaugeRow>> compatibility_rows;
};

class FakeOverlay final : public OverlayTarget {
public:
    explicit FakeOverlay(std::vector<std::string>& events) : events_(events) {}
    void show() override {
        shown = true;
        events_.push_back("overlay shown");
    }
    void hide() override {
        shown = false;
        events_.push_back("overlay hidden");
    }
    void place(bool top, bool left) override {
        if (!shown) return;
        events_.push_back(std::string("overlay placed ") + (top ? "top" : "bottom") + "-" + (left ? "left" : "right"));
    }
    void set_dark(bool dark) override { events_.push_back(std::string("overlay dark=") + (dark ? "true" : "false")); }

    std::vector<std::string>& events_;
    bool shown = false;
};

class FakeTray final : public TrayTarget {
public:
    explicit FakeTray(std::vector<std::string>& events) : properties(events) {}
    TraySink* live() override { return gone ? nullptr : &properties; }
    bool gone = false;
    FakeSink<TraySurface> properties;
};

// The machine: what each operation answers next, and what was asked of it.
class ScriptedProbe final : public hal::SystemProbe {
public:
    hal::HalResult<hal::MemoryStatus> memory_status() override { return std::unexpected(none()); }
    hal::HalResult<hal::CpuTimes> cpu_times() override { return std::unexpected(none()); }
    hal::HalResult<std::vector<hal::CoreCounters>> per_core_counters() override { return std::unexpected(none()); }
    hal::HalResult<double> gpu_utilisation() override { return std::unexpected(none()); }
    hal::HalResult<hal::BatteryPower> battery_state() override { return std::unexpected(none()); }
    hal::HalResult<hal::PowerStatus> power_status() override { return power; }
    hal::HalResult<hal::SystemReport> run_system_report() override { return std::unexpected(none()); }
    hal::HalResult<hal::KeyboardState> keyboard_read() override {
        ++reads;
        return keyboard;
    }
    hal::HalResult<hal::KeyboardState> keyboard_write(std::uint8_t level) override {
        writes.push_back(level);
        if (write_failure) return std::unexpected(*write_failure);
        hal::KeyboardState state = keyboard ? *keyboard : hal::KeyboardState{};
        state.level = std::min<std::uint8_t>(level, state.max_level);
        keyboard = state;
        return state;
    }

    static hal::HalError none() { return hal::HalError::unavailable("absent du banc d'essai"); }

    hal::HalResult<hal::PowerStatus> power = hal::PowerStatus{};
    hal::HalResult<hal::KeyboardState> keyboard = std::unexpected(none());
    std::optional<hal::HalError> write_failure;
    int reads = 0;
    std::vector<std::uint8_t> writes;
};

class ScriptedSystem final : public HandlerSystem {
public:
    hal::HalResult<std::string> active_power_plan() override {
        if (plan_read_failure) return std::unexpected(*plan_read_failure);
        return active_plan;
    }
    hal::HalResult<void> set_power_plan(std::string_view guid) override {
        plan_switches.emplace_back(guid);
        if (plan_switch_failure) return std::unexpected(*plan_switch_failure);
        active_plan = std::string(guid);
        return {};
    }
    hal::HalResult<double> read_cpu_temperature() override {
        ++temperature_reads;
        return temperature;
    }
    bool autostart_enabled() override { return autostart; }
    IoResult<void> set_autostart(const std::filesystem::path& executable, bool enable) override {
        autostart_requests.push_back({executable, enable});
        if (autostart_failure) return std::unexpected(*autostart_failure);
        autostart = enable;
        return {};
    }
    bool clipboard_tool_present() override { return clipboard_tool; }
    IoResult<void> copy_to_clipboard(std::string_view text) override {
        clipboard = std::string(text);
        if (clipboard_failure) return std::unexpected(*clipboard_failure);
        return {};
    }
    IoResult<std::filesystem::path> write_health_report_file(std::string_view html) override {
        if (report_failure) return std::unexpected(*report_failure);
        const auto path = report_folder / ("sante-" + std::to_string(report_time) + ".html");
        testing::write_file(path, html);
        return path;
    }
    IoResult<void> open_file(const std::filesystem::path& path) override {
        opened.push_back(path);
        if (open_failure) return std::unexpected(*open_failure);
        return {};
    }

    std::string active_plan{hal::kBalancedPlan};
    std::optional<hal::HalError> plan_read_failure;
    std::optional<hal::HalError> plan_switch_failure;
    std::vector<std::string> plan_switches;
    hal::HalResult<double> temperature = 45.04;
    int temperature_reads = 0;
    bool autostart = false;
    std::optional<std::string> autostart_failure;
    struct AutostartRequest {
        std::filesystem::path executable;
        bool enable;
    };
    std::vector<AutostartRequest> autostart_requests;
    bool clipboard_tool = true;
    std::optional<std::string> clipboard;
    std::optional<std::string> clipboard_failure;
    std::filesystem::path report_folder;
    std::uint64_t report_time = 0;
    std::optional<std::string> report_failure;
    std::vector<std::filesystem::path> opened;
    std::optional<std::string> open_failure;
};

// Deferred actions kept until the test runs them, earliest first; the off-window service's
// threads (their bodies) and what they post back to the window's thread kept until the test runs
// them.
class ManualScheduler final : public Scheduler, public WindowPost {
public:
    void after(std::chrono::milliseconds delay, std::function<void()> action) override {
        pending.push_back({now + delay, std::move(action)});
        std::stable_sort(pending.begin(), pending.end(), [](const auto& a, const auto& b) { return a.due < b.due; });
    }
    bool post(std::function<void()> action) override {
        if (cut) return false;
        posted.push_back(std::move(action));
        return true;
    }
    void cut_off() override {
        cut = true;
        posted.clear();
    }
    bool cut_off_already() const override { return cut; }
    // The service's threads: each body kept, to run when the test says.
    ThreadStart threads() {
        return [this](std::function<void()> body) {
            background.push_back(std::move(body));
            return std::optional<WorkerThread>(WorkerThread());
        };
    }
    // Runs the threads' bodies in order, then what they posted, until nothing is left.
    void run_background() {
        while (!background.empty() || !posted.empty()) {
            while (!background.empty()) {
                auto body = std::move(background.front());
                background.pop_front();
                body();
            }
            while (!posted.empty()) {
                auto answer = std::move(posted.front());
                posted.pop_front();
                answer();
            }
        }
    }
    // Runs every action due within `elapsed` from now, in order.
    void advance(std::chrono::milliseconds elapsed) {
        const auto until = now + elapsed;
        while (!pending.empty() && pending.front().due <= until) {
            Pending next = std::move(pending.front());
            pending.pop_front();
            now = next.due;
            next.action();
        }
        now = until;
    }
    std::vector<std::chrono::milliseconds> delays() const {
        std::vector<std::chrono::milliseconds> out;
        for (const auto& p : pending) out.push_back(p.due - now);
        return out;
    }

    struct Pending {
        std::chrono::milliseconds due;
        std::function<void()> action;
    };
    std::chrono::milliseconds now{0};
    std::deque<Pending> pending;
    std::deque<std::function<void()>> background;
    std::deque<std::function<void()>> posted;
    bool cut = false;
};

// Owned by the test: a shared pointer that deletes nothing.
template <class T>
std::shared_ptr<T> unowned(T& object) {
    return std::shared_ptr<T>(&object, [](T*) {});
}

// 2024-02-29T12:00:00Z.
inline constexpr std::uint64_t kTestTime = 1709208000;

class HandlerTest : public ::testing::Test {
protected:
    HandlerContext context(bool read_only = false, bool english = false) {
        return HandlerContext{.table = text_table(english),
                              .english = english,
                              .read_only = read_only,
                              .probe = unowned<hal::SystemProbe>(probe),
                              .system = unowned<HandlerSystem>(system),
                              .scheduler = scheduler,
                              .off_window = off_window,
                              .config_folder = config,
                              .executable = executable,
                              .unix_now = [] { return kTestTime; },
                              .warn = [this](std::string_view line) { warnings.emplace_back(line); },
                              .main_window = window,
                              .overlay = overlay,
                              .tray = tray,
                              .power_status = [this]() -> std::optional<hal::PowerStatus> {
                                  if (!probe.power) return std::nullopt;
                                  return *probe.power;
                              },
                              .processor_temperature = [this] { return newest_temperature; },
                              .plan_to_put_back = unowned(plan_to_put_back)};
    }

    // The journal's lines, each without its time stamp (checked to be the test's time).
    std::vector<std::string> journal() const {
        std::vector<std::string> lines;
        std::istringstream in(testing::read_file(config / "journal.log"));
        for (std::string line; std::getline(in, line);) {
            EXPECT_TRUE(line.starts_with("2024-02-29T12:00:00Z\t")) << line;
            lines.push_back(line.substr(line.find('\t') + 1));
        }
        return lines;
    }
    std::string saved_preferences() const { return testing::read_file(config / "preferences"); }

    testing::TempDir folder;
    std::filesystem::path config = folder.path() / "Velarin";
    std::optional<std::filesystem::path> executable = std::filesystem::path("/opt/velarin/velarin-ui");
    std::vector<std::string> events;
    std::vector<std::string> warnings;
    ScriptedProbe probe;
    ScriptedSystem system;
    ManualScheduler scheduler;
    OffWindow off_window{unowned<WindowPost>(scheduler), scheduler.threads()};
    // The reading threads' newest processor temperature.
    std::optional<TemperatureReading> newest_temperature = 45.04;
    PlanToPutBack plan_to_put_back;
    FakeMainWindow window{events};
    FakeOverlay overlay{events};
    FakeTray tray{events};
};

}  // namespace velarin::ui::test
