#include "velarin/ui/handlers/page_selection.hpp"

#include <chrono>

#include "velarin/ui/handlers/power_plans.hpp"
#include "velarin/ui/sections/page_sections.hpp"
#include "velarin/ui/sections/report_sections.hpp"
#include "velarin/ui/sections/diagnostic_lines.hpp"

namespace velarin::ui {
namespace {
constexpr std::chrono::milliseconds kDetectionDelay{40};

}  // namespace

void PageSelection::page_selected(std::int32_t index) {
    switch (index) {
        case kPerformancePage:
            if (MainWindowSink* window = context_.main_window.live()) {
                refresh_power_plan(*window, context_.table, context_.system, active_plan_label_);
            }
            break;
        case kThermalPage:
            thermal_page();
            break;
        case kDevicesPage:
            devices_page();
            break;
        case kDiagnosticsPage:
            diagnostics_page();
            break;
        default:
            break;
    }
}

void PageSelection::thermal_page() {
    const TemperatureReading temperature = temperature_reading(context_.system.read_cpu_temperature());
    std::vector<PageSection> model;
    {
        auto sections = page_sections_.borrow();
        replace_thermal_section(*sections, context_.table, startup_report_, temperature);
        model.assign(sections->begin(), sections->end());
    }
    if (context_.main_window.live() != nullptr) context_.main_window.set_source_rows(model);
}

void PageSelection::devices_page() {
    if (backlight_visited_) return;
    backlight_visited_ = true;
    if (context_.main_window.live() != nullptr) backlight_.refresh_backlight_state();
}

void PageSelection::diagnostics_page() {
    MainWindowSink* window = context_.main_window.live();
    if (window == nullptr) return;
    window->set(main_window::compatibility_status, context_.text(TextEntry::DetectingInterfaces));
    const HandlerContext& context = context_;
    context_.scheduler.after(kDetectionDelay,
                             [&context, inputs = detection_] { run_interface_detection(context, inputs); });
}

}  // namespace velarin::ui
