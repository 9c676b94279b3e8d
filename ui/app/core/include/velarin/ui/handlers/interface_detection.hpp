// The Diagnostics page's compatibility matrix: nine rows, each saying from a real probe whether
// one capability of the program is available on this machine and why. The probes run when the
// page is selected, after the working text, off the window's thread (each in its device's lane:
// the keyboard, then the power plan with the clipboard tool), and the matrix comes when the last
// has answered, with the processor temperature the reading threads read last; each run replaces
// the whole matrix.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "velarin/hal/catalog.hpp"
#include "velarin/hal/keyboard_protocol.hpp"
#include "velarin/ui/handlers/context.hpp"

namespace velarin::ui {

// What start-up learnt that the detection reads; copied for each run.
struct DetectionInputs {
    std::optional<std::string> cpu_name;  // the start-up report's processor name
    std::optional<std::string> mtm;
    std::optional<std::string> model;
    std::optional<hal::Catalog> catalog;  // absent when it did not load
};

// The probes' outcomes, each failure as its text.
struct InterfaceProbes {
    std::expected<hal::KeyboardState, std::string> keyboard;
    std::expected<double, std::string> temperature;
    std::expected<std::string, std::string> power_plan;
    // The catalogue's `updated` date when the model has an entry, nothing when it has none, or
    // the failure when the catalogue did not load.
    std::expected<std::optional<std::string>, std::string> catalog_entry;
    std::optional<std::string> vendor;  // "Intel", "AMD" or none
    bool clipboard_tool = false;
};

// One row: 0 available, 1 not supported on this model, 2 blocked by the BIOS or the driver.
struct InterfaceRow {
    std::string name;
    std::string detail;
    std::uint8_t status = 0;

    friend bool operator==(const InterfaceRow&, const InterfaceRow&) = default;
};

// "Intel" when the lower-cased name holds "intel", else "AMD" when it holds "amd", else none.
std::optional<std::string> processor_vendor(const std::optional<std::string>& cpu_name);

// What the probes of the catalogue and the vendor give, from the detection's inputs alone; the
// keyboard, temperature, power plan and clipboard tool are left for their devices.
InterfaceProbes probes_without_devices(const DetectionInputs& inputs);

// The nine rows, in display order.
std::vector<InterfaceRow> build_compatibility_rows(const InterfaceProbes& probes, const TextTable& table);

// Window rows: name, detail, the status word ("Disponible"…) and the status as level.
std::vector<GaugeRow> compatibility_rows_to_model(std::vector<InterfaceRow> rows, const TextTable& table);

// Runs the probes in order (keyboard, power plan and clipboard tool, each off the window's
// thread, then catalogue and vendor), takes the reading threads' newest processor temperature,
// then sets the matrix and an empty compatibility_status when the window still exists.
void run_interface_detection(const HandlerContext& context, const DetectionInputs& inputs);

}  // namespace velarin::ui
