#include "velarin/ui/handlers/page_selection.hpp"

#include "velarin/ui/handlers/power_plans.hpp"
#include "velarin/ui/sections/page_sections.hpp"
#include "velarin/ui/sections/report_sections.hpp"
#include "velarin/ui/sections/diagnostic_lines.hpp"

namespace velarin::ui {

void PageSelection::page_selected(std::int32_t index) {
    switch (index) {
        case kPerformancePage:
            if (context_.main_window.live() != nullptr) refresh_power_plan(context_, active_plan_label_);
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

// The temperature is read off the window's thread; the section is rebuilt with it when it comes
// (the window showing the last one meanwhile).
void PageSelection::thermal_page() {
    context_.devices.temperature.run([](HandlerSystem& system) { return system.read_cpu_temperature(); },
                                     [this](hal::HalResult<double> read) {
                                         const TemperatureReading temperature = temperature_reading(read);
                                         std::vector<PageSection> model;
                                         {
                                             auto sections = page_sections_.borrow();
                                             replace_thermal_section(*sections, context_.table, startup_report_,
                                                                     temperature);
                                             model.assign(sections->begin(), sections->end());
                                         }
                                         if (context_.main_window.live() != nullptr)
                                             context_.main_window.set_source_rows(model);
                                     });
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
    run_interface_detection(context_, detection_);
}

}  // namespace velarin::ui
