#pragma once
// The handlers of the main window's callbacks, of the icon's profile entries and of the
// low-battery timer, as the program installs them: the desktop core's handlers (velarin/ui/
// handlers/) over the real windows. Nothing here decides anything; it reaches the windows, their
// models and globals, and connects the callbacks.

#include "kept_main_window.hpp"
#include "window_binding.hpp"

#include "velarin/hal/probe.hpp"
#include "velarin/ui/cell.hpp"
#include "velarin/ui/handlers/backlight.hpp"
#include "velarin/ui/handlers/context.hpp"
#include "velarin/ui/handlers/export_handlers.hpp"
#include "velarin/ui/handlers/interface_detection.hpp"
#include "velarin/ui/handlers/page_selection.hpp"
#include "velarin/ui/handlers/power_plans.hpp"
#include "velarin/ui/handlers/preference_handlers.hpp"
#include "velarin/ui/handlers/quiet_mode.hpp"
#include "velarin/ui/handlers/reset_everything.hpp"
#include "velarin/ui/handlers/undervolt.hpp"
#include "velarin/ui/monitor.hpp"
#include "velarin/ui/storage/preferences.hpp"
#include "velarin/ui/scheduler.hpp"

#include <QPointer>
#include <QQuickWindow>

#include <filesystem>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velarin::ui {

class TrayIcon;

// What the handlers are built from.
struct DesktopHandlerSetup {
    const TextTable& table;
    bool english = false;
    bool read_only = false;
    std::shared_ptr<hal::SystemProbe> probe;
    std::shared_ptr<HandlerSystem> system;
    Scheduler& scheduler;
    OffWindow& off_window;
    std::optional<std::filesystem::path> config_folder;
    std::optional<std::filesystem::path> executable;
    std::function<void(std::string_view)> warn;

    // The main window and its globals as the program writes them, whether or not the window
    // exists at the moment.
    KeptMainWindow& main_window;
    TrayTarget& tray;        // the icon, once the application has made it
    OverlayTarget& overlay;  // made and released by the application as it is shown and hidden

    Cell<Preferences> preferences;
    Cell<ThermalHistory> thermal_history;
    Cell<std::string> active_plan_label;
    Cell<PageSections> page_sections;
    Cell<QuietModeState> quiet_mode;

    // The newest power status and processor temperature the monitoring read; where the plan to put
    // back is kept for the end.
    std::function<std::optional<hal::PowerStatus>()> power_status;
    std::function<std::optional<TemperatureReading>()> processor_temperature;
    std::shared_ptr<PlanToPutBack> plan_to_put_back;

    ExportInputs exports;              // copies of the start-up report, summary, serial, Diagnostics rows
    hal::SystemReport startup_report;  // for the Thermal section
    DetectionInputs detection;         // for the compatibility matrix
};

class DesktopHandlers {
public:
    explicit DesktopHandlers(DesktopHandlerSetup setup);
    ~DesktopHandlers();
    DesktopHandlers(const DesktopHandlers&) = delete;
    DesktopHandlers& operator=(const DesktopHandlers&) = delete;

    // Connects the callbacks of `main_window`, a main window made: before it is first shown,
    // so that nothing raised from it is lost.
    void install(QObject& main_window);
    // Connects the icon's profile entries, once the icon exists.
    void install_tray(TrayIcon& tray);
    // The work of opening page `index`, for a page that the program opens rather than the sidebar.
    void page_selected(std::int32_t index) { pages_.page_selected(index); }

    // The low-battery timer's work, every 15 seconds.
    void quiet_mode_tick() { quiet_mode_.tick(); }
    // The active plan read and shown when it comes (start-up's).
    void refresh_power_plan() { ui::refresh_power_plan(context_, active_plan_label_); }

private:
    // Deferred actions that have not run when the handlers go are dropped. (The answers of their
    // work off the window's thread are dropped once the end has closed the service, before the
    // handlers go.)
    class OwnScheduler final : public Scheduler {
    public:
        explicit OwnScheduler(Scheduler& inner) : inner_(inner) {}
        ~OwnScheduler() override { *alive_ = false; }
        OwnScheduler(const OwnScheduler&) = delete;
        OwnScheduler& operator=(const OwnScheduler&) = delete;
        void after(std::chrono::milliseconds delay, std::function<void()> action) override {
            inner_.after(delay, [alive = alive_, action = std::move(action)] {
                if (*alive) action();
            });
        }

    private:
        Scheduler& inner_;
        std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    };

    class QtMain;

    OwnScheduler scheduler_;
    std::unique_ptr<QtMain> main_target_;
    Cell<std::string> active_plan_label_;
    HandlerContext context_;

    PreferenceHandlers preferences_;
    PlanHandlers plans_;
    BacklightHandlers backlight_;
    PageSelection pages_;
    ExportHandlers exports_;
    UndervoltHandlers undervolt_;
    ResetEverything reset_;
    QuietMode quiet_mode_;
};

}  // namespace velarin::ui
