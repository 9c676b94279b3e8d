#include "velarin/ui/handlers/page_selection.hpp"

#include "velarin/ui/handlers/power_plans.hpp"
#include "velarin/ui/monitor/thermal.hpp"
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

// The section is rebuilt with the temperature the reading threads read last (they read it each
// second): nothing is read here. Before their first reading the section stays as it is.
void PageSelection::thermal_page() {
    const auto temperature = context_.processor_temperature ? context_.processor_temperature() : std::nullopt;
    if (!temperature) return;
    std::vector<PageSection> model;
    {
        auto machine = machine_.borrow();
        machine->cpu_temperature = *temperature;  // kept for the section's later rebuilds
        machine->cpu_temperature_renewed = true;
        auto sections = page_sections_.borrow();
        replace_thermal_section(*sections, context_.table, machine->report, *temperature);
        model.assign(sections->begin(), sections->end());
    }
    if (context_.main_window.live() != nullptr) context_.main_window.set_source_rows(model);
}

std::optional<TemperatureReading> newest_processor_temperature(const ThermalHistory& history, const TextTable& table) {
    if (!history.samples.empty()) {
        const MonitorSample& newest = history.samples.back().sample;
        if (newest.temperature_c && !newest.temperature_from_report) return *newest.temperature_c;
    }
    std::string why = temperature_note(history, table);
    if (why.empty()) return std::nullopt;
    return std::unexpected(std::move(why));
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
    DetectionInputs detection;
    {
        const auto machine = machine_.borrow();
        detection.mtm = machine->identity.summary.mtm;
        detection.model = machine->identity.summary.model;
        detection.catalog = machine->catalog;
        if (machine->report.cpu) detection.cpu_name = machine->report.cpu->name;
    }
    run_interface_detection(context_, detection);
}

}  // namespace velarin::ui
