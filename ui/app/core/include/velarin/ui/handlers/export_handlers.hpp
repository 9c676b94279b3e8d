// The buttons that produce files or clipboard text from what the program has read: the profile
// export and the health report (System page), the CSV export and the history reset (Thermal
// page), and the diagnostics copy (Diagnostics page). Each resolves the main window first and
// does nothing when it is gone, and ends by writing one status text. The health report and the
// copy wait on a tool (the Downloads folder, the clipboard): they run in the background and their
// status comes when it is done, if the window is still there. None changes machine state: they
// all work in read-only mode and none is journaled.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "velarin/hal/system_report.hpp"
#include "velarin/ui/cell.hpp"
#include "velarin/ui/handlers/context.hpp"
#include "velarin/ui/machine_summary.hpp"
#include "velarin/ui/monitor.hpp"
#include "velarin/ui/storage/preferences.hpp"
#include "velarin/ui/sections/detail_rows.hpp"

namespace velarin::ui {

// Copies of what the program knows of the machine, taken at each press of a button.
struct ExportInputs {
    hal::SystemReport report;  // the report the window holds
    MachineSummary summary;
    std::optional<std::string> serial_number;  // for the health report only
    std::vector<DetailRow> diagnostics_rows;   // the Diagnostics page's detail rows
};

class ExportHandlers {
public:
    ExportHandlers(const HandlerContext& context, std::function<ExportInputs()> inputs, Cell<Preferences> preferences,
                   Cell<ThermalHistory> thermal_history)
        : context_(context),
          inputs_(std::move(inputs)),
          preferences_(std::move(preferences)),
          thermal_history_(std::move(thermal_history)) {}

    void export_profile();
    void save_health_report();
    void export_thermal_csv();
    void reset_thermal_history();
    void copy_diagnostics();

private:
    const HandlerContext& context_;
    std::function<ExportInputs()> inputs_;
    Cell<Preferences> preferences_;
    Cell<ThermalHistory> thermal_history_;
};

}  // namespace velarin::ui
