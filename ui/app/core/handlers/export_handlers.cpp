#include "velarin/ui/handlers/export_handlers.hpp"

#include <chrono>

#include "velarin/hal/text.hpp"
#include "velarin/ui/desktop/clipboard.hpp"
#include "velarin/ui/storage/exports.hpp"
#include "velarin/ui/monitor/thermal.hpp"
#include "velarin/ui/storage/paths.hpp"
#include "velarin/ui/report/report_files.hpp"

namespace velarin::ui {

void ExportHandlers::export_profile() {
    MainWindowSink* window = context_.main_window.live();
    if (window == nullptr) return;
    const ExportInputs inputs = inputs_();
    const std::string status = save_machine_profile(inputs.summary, inputs.report, preferences_.get(), context_.table,
                                                    context_.config_folder, context_.unix_now());
    window->set(main_window::export_profile_status, status);
}

void ExportHandlers::save_health_report() {
    MainWindowSink* window = context_.main_window.live();
    if (window == nullptr) return;
    ExportInputs inputs = inputs_();
    HealthReportInput input;
    input.machine_summary = std::move(inputs.summary);
    input.system_report = std::move(inputs.report);
    input.serial_number = std::move(inputs.serial_number);
    input.generated_at = context_.unix_now();
    // The newest power status the monitoring read: nothing is read here.
    if (const auto status = context_.power_status ? context_.power_status() : std::nullopt) {
        input.battery_presence = status->battery;
    }
    // The Downloads folder is asked of a tool: written off the interface thread.
    MainWindowTarget& target = context_.main_window;
    context_.off_window.run(
        Lane::Own,
        [input = std::move(input), english = context_.english, &table = context_.table, system = context_.system] {
            return ui::save_health_report(
                input, english, table,
                [&system](std::string_view html) { return system->write_health_report_file(html); },
                [&system](const std::filesystem::path& path) { return system->open_file(path); });
        },
        [&target](const std::string& status) {
            if (MainWindowSink* live = target.live()) live->set(main_window::health_report_status, status);
        });
}

void ExportHandlers::export_thermal_csv() {
    MainWindowSink* window = context_.main_window.live();
    if (window == nullptr) return;
    const std::string csv = thermal_csv(*thermal_history_.borrow());
    IoResult<std::filesystem::path> written = exports_dir_from(context_.config_folder);
    if (written) written = write_export_file_at(*written, "thermique", "csv", csv, context_.unix_now());
    window->set(main_window::thermal_status,
                written ? fill_placeholder(context_.text(TextEntry::CsvSaved), hal::utf8_lossy(path_to_utf8(*written)))
                        : fill_placeholder(context_.text(TextEntry::CsvFailed), written.error()));
}

void ExportHandlers::reset_thermal_history() {
    MainWindowSink* window = context_.main_window.live();
    if (window == nullptr) return;
    reset_thermal_samples(*thermal_history_.borrow(), std::chrono::steady_clock::now());
    context_.main_window.clear_thermal_cards();
    window->set(main_window::thermal_status, context_.text(TextEntry::ThermalResetDone));
}

void ExportHandlers::copy_diagnostics() {
    MainWindowSink* window = context_.main_window.live();
    if (window == nullptr) return;
    // The clipboard tool runs off the interface thread.
    MainWindowTarget& target = context_.main_window;
    const std::vector<DetailRow> diagnostics_rows = inputs_().diagnostics_rows;
    context_.off_window.run(
        Lane::Own,
        [text = diagnostics_text_lines(diagnostics_rows), rows = diagnostics_rows.size(),
         copied_text = std::string(context_.text(TextEntry::DiagnosticsCopied)),
         failed_text = std::string(context_.text(TextEntry::CopyFailed)), system = context_.system] {
            const auto copied = system->copy_to_clipboard(text);
            return copied ? fill_placeholder(copied_text, std::to_string(rows))
                          : fill_placeholder(failed_text, copied.error());
        },
        [&target](const std::string& status) {
            if (MainWindowSink* live = target.live()) live->set(main_window::copy_diagnostics_status, status);
        });
}

}  // namespace velarin::ui
