#include "desktop_handlers.hpp"

#include "velarin/ui/components/tray_icon.hpp"
#include "velarin/ui/unix_time.hpp"

namespace velarin::ui {

class DesktopHandlers::QtMain final : public MainWindowTarget {
public:
    explicit QtMain(KeptMainWindow& window) : window_(window) {}

    MainWindowSink* live() override { return window_.window().live(); }
    WindowSink<BacklightSurface>* backlight() override { return window_.backlight().live(); }
    // The models, through the typed sink like every other write.
    void set_source_rows(const std::vector<PageSection>& sections) override {
        if (MainWindowSink* window = live()) window->set(main_window::source_rows, sections);
    }
    void set_compatibility_rows(const std::vector<GaugeRow>& rows) override {
        if (MainWindowSink* window = live()) window->set(main_window::compatibility_rows, rows);
    }
    void clear_thermal_cards() override {
        if (MainWindowSink* window = live()) window->set(main_window::thermal_cards, {});
    }
    void set_dark(bool dark) override {
        if (auto* theme = window_.theme().live()) theme->set(theme_global::dark, dark);
    }

private:
    KeptMainWindow& window_;
};

DesktopHandlers::DesktopHandlers(DesktopHandlerSetup setup)
    : scheduler_(setup.scheduler),
      main_target_(std::make_unique<QtMain>(setup.main_window)),
      active_plan_label_(setup.active_plan_label),
      context_{.table = setup.table,
               .english = setup.english,
               .read_only = setup.read_only,
               .probe = setup.probe,
               .system = setup.system,
               .scheduler = scheduler_,
               .off_window = setup.off_window,
               .config_folder = setup.config_folder,
               .executable = setup.executable,
               .unix_now = [] { return unix_seconds_now(); },
               .warn = setup.warn,
               .main_window = *main_target_,
               .overlay = setup.overlay,
               .tray = setup.tray,
               .power_status = setup.power_status,
               .processor_temperature = setup.processor_temperature,
               .plan_to_put_back = setup.plan_to_put_back},
      preferences_(context_, setup.preferences),
      plans_(context_, setup.active_plan_label, setup.quiet_mode),
      backlight_(context_),
      pages_(context_, setup.active_plan_label, setup.page_sections, backlight_, setup.machine),
      exports_(
          context_,
          [machine = setup.machine, sections = setup.page_sections] {
              const auto facts = machine.borrow();
              return ExportInputs{.report = facts->report,
                                  .summary = facts->identity.summary,
                                  .serial_number = facts->identity.serial_number,
                                  .diagnostics_rows = sections.borrow()->at(kDiagnosticsPage).rows};
          },
          setup.preferences, setup.thermal_history),
      undervolt_(context_),
      reset_(context_, setup.preferences, setup.quiet_mode, setup.active_plan_label, backlight_),
      quiet_mode_(context_, setup.preferences, setup.quiet_mode, setup.active_plan_label) {}

DesktopHandlers::~DesktopHandlers() = default;

void DesktopHandlers::install(QObject& window) {
    using None = std::function<void()>;
    using Flag = std::function<void(bool)>;
    using Number = std::function<void(std::int32_t)>;

    install_callback(window, main_window::export_profile, None([this] { exports_.export_profile(); }));
    install_callback(window, main_window::save_health_report, None([this] { exports_.save_health_report(); }));
    install_callback(window, main_window::copy_diagnostics, None([this] { exports_.copy_diagnostics(); }));
    install_callback(window, main_window::reset_thermal_history, None([this] { exports_.reset_thermal_history(); }));
    install_callback(window, main_window::export_thermal_csv, None([this] { exports_.export_thermal_csv(); }));
    install_callback(window, main_window::reset_everything, None([this] { reset_.reset_everything(); }));
    install_callback(window, main_window::page_selected,
                     Number([this](std::int32_t page) { pages_.page_selected(page); }));
    install_callback(window, main_window::refresh_devices, None([this] { backlight_.refresh_devices(); }));
    install_callback(window, main_window::keyboard_backlight_step,
                     None([this] { backlight_.keyboard_backlight_step(); }));
    install_callback(window, main_window::undervolt_step,
                     Number([this](std::int32_t mv) { undervolt_.undervolt_step(mv); }));
    install_callback(window, main_window::request_undervolt, None([this] { undervolt_.request_undervolt(); }));
    install_callback(window, main_window::cancel_undervolt, None([this] { undervolt_.cancel_undervolt(); }));
    install_callback(window, main_window::confirm_undervolt, None([this] { undervolt_.confirm_undervolt(); }));
    install_callback(window, main_window::apply_usage_mode,
                     Number([this](std::int32_t plan) { plans_.apply_usage_mode(plan); }));

    install_callback(window, main_window::auto_quiet_changed,
                     Flag([this](bool on) { preferences_.auto_quiet_changed(on); }));
    install_callback(window, main_window::dark_mode_changed,
                     Flag([this](bool on) { preferences_.dark_mode_changed(on); }));
    install_callback(window, main_window::overlay_changed, Flag([this](bool on) { preferences_.overlay_changed(on); }));
    install_callback(window, main_window::overlay_corner_changed,
                     std::function<void(bool, bool)>(
                         [this](bool top, bool left) { preferences_.overlay_corner_changed(top, left); }));
    install_callback(window, main_window::run_in_background_changed,
                     Flag([this](bool on) { preferences_.run_in_background_changed(on); }));
    install_callback(window, main_window::start_with_windows_changed,
                     Flag([this](bool on) { preferences_.start_with_windows_changed(on); }));
}

void DesktopHandlers::install_tray(TrayIcon& tray) {
    install_callback(tray, tray_icon::apply_power_profile, std::function<void(std::int32_t)>([this](std::int32_t plan) {
                         plans_.apply_power_profile(plan);
                     }));
}

}  // namespace velarin::ui
