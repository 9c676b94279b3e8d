// What opening a page fetches: the Performance page re-reads the active power plan, the Thermal
// page rebuilds its detail section with the processor temperature the reading threads read last,
// the Devices page reads the keyboard backlight on its first visit only, and the Diagnostics page
// runs the interface detection after its working text. Every read runs off the window's thread
// (in its device's lane) and is shown when it comes: a hung driver leaves its page's figure as it
// was and the window answering. Every other page only shows what the beat keeps up to date.
#pragma once

#include <cstdint>

#include "velarin/hal/system_report.hpp"
#include "velarin/ui/cell.hpp"
#include "velarin/ui/handlers/backlight.hpp"
#include "velarin/ui/handlers/context.hpp"
#include "velarin/ui/handlers/interface_detection.hpp"
#include "velarin/ui/monitor.hpp"
#include "velarin/ui/sections/detail_rows.hpp"
#include "velarin/ui/sections/machine_facts.hpp"
#include "velarin/ui/sections/report_sections.hpp"

namespace velarin::ui {

// The processor temperature of the newest second the reading threads sent, or why it has none
// (the read's failure, or its lateness); nothing before their first reading. A temperature
// filled in from the system report's thermal zones is no reading of the processor's own.
std::optional<TemperatureReading> newest_processor_temperature(const ThermalHistory& history, const TextTable& table);

class PageSelection {
public:
    PageSelection(const HandlerContext& context, Cell<std::string> active_plan_label, Cell<PageSections> page_sections,
                  BacklightHandlers& backlight, Cell<MachineFacts> machine)
        : context_(context),
          active_plan_label_(std::move(active_plan_label)),
          page_sections_(std::move(page_sections)),
          backlight_(backlight),
          machine_(std::move(machine)) {}

    // `index` is the page the sidebar has just selected (it sets page_index itself).
    void page_selected(std::int32_t index);

private:
    void thermal_page();
    void devices_page();
    void diagnostics_page();

    const HandlerContext& context_;
    Cell<std::string> active_plan_label_;
    Cell<PageSections> page_sections_;
    BacklightHandlers& backlight_;
    Cell<MachineFacts> machine_;  // what the program knows of the machine as the page opens
    bool backlight_visited_ = false;
};

}  // namespace velarin::ui
