#include "velarin/ui/handlers/interface_detection.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

#include "velarin/ui/handlers/backlight.hpp"
#include "velarin/ui/texts/number_format.hpp"

namespace velarin::ui {
namespace {
constexpr std::string_view kCatalogNotLoaded = "catalogue BIOS non chargé au démarrage";
// The reading threads have not read the temperature yet (the program's first second).
constexpr std::string_view kNoReadingYet = "ressource non disponible : pas encore de lecture";

// The status word of each status: available, not supported on this model, blocked by BIOS or driver.
constexpr std::array kStatusWords = {TextEntry::Available, TextEntry::NotSupportedOnModel,
                                     TextEntry::BlockedByBiosOrDriver};

std::string entry(const TextTable& table, TextEntry which) { return std::string(table[which]); }

std::string register_label(const std::optional<std::string>& vendor) {
    if (vendor == "Intel") return "MSR 0x1A2 / 0x19C";
    if (vendor == "AMD") return "SMN 0x59800";
    return "PawnIO";
}

template <class T>
std::expected<T, std::string> text_outcome(const hal::HalResult<T>& result) {
    if (result) return *result;
    return std::unexpected(error_text(result.error()));
}

}  // namespace

std::optional<std::string> processor_vendor(const std::optional<std::string>& cpu_name) {
    if (!cpu_name) return std::nullopt;
    std::string lower = *cpu_name;
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) {
        return c < 0x80 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c);
    });
    if (lower.find("intel") != std::string::npos) return "Intel";
    if (lower.find("amd") != std::string::npos) return "AMD";
    return std::nullopt;
}

InterfaceProbes probes_without_devices(const DetectionInputs& inputs) {
    InterfaceProbes probes{
        .keyboard = std::unexpected(std::string()),
        .temperature = std::unexpected(std::string()),
        .power_plan = std::unexpected(std::string()),
        .catalog_entry = std::unexpected(std::string(kCatalogNotLoaded)),
        .vendor = processor_vendor(inputs.cpu_name),
        .clipboard_tool = false,
    };
    if (inputs.catalog) {
        const hal::CatalogEntry* found = hal::find_catalog_entry(*inputs.catalog, inputs.mtm, inputs.model);
        probes.catalog_entry = found ? std::optional(inputs.catalog->updated) : std::nullopt;
    }
    return probes;
}

std::vector<InterfaceRow> build_compatibility_rows(const InterfaceProbes& probes, const TextTable& table) {
    std::vector<InterfaceRow> rows;
    rows.reserve(9);

    if (probes.keyboard) {
        rows.push_back({entry(table, TextEntry::BacklightHeading),
                        entry(table, TextEntry::InterfaceLabel) + " : " +
                            std::string(backlight_source_label(probes.keyboard->source)),
                        0});
    } else {
        rows.push_back({entry(table, TextEntry::BacklightHeading), probes.keyboard.error(), 1});
    }

    if (probes.temperature) {
        rows.push_back({entry(table, TextEntry::CpuTemperatureLabel),
                        register_label(probes.vendor) + " · " + format_fixed(*probes.temperature, 1) + " °C", 0});
    } else {
        rows.push_back({entry(table, TextEntry::CpuTemperatureLabel), probes.temperature.error(), 2});
    }

    if (probes.vendor == "AMD") {
        rows.push_back({entry(table, TextEntry::UndervoltSectionTitle),
                        fill_placeholder(table[TextEntry::AmdNoOffset], "AMD"), 1});
    } else {
        rows.push_back({entry(table, TextEntry::UndervoltSectionTitle), entry(table, TextEntry::MsrReadOnly), 2});
    }

    rows.push_back({entry(table, TextEntry::ThresholdsLabel), entry(table, TextEntry::NoWriteMethod), 1});

    if (probes.power_plan) {
        rows.push_back({entry(table, TextEntry::PowerPlanLabel), "powercfg /setactive · " + *probes.power_plan, 0});
    } else {
        rows.push_back({entry(table, TextEntry::PowerPlanLabel), probes.power_plan.error(), 2});
    }

    rows.push_back({entry(table, TextEntry::StartWithWindowsLabel), entry(table, TextEntry::RunKeyNote), 0});

    if (!probes.catalog_entry) {
        rows.push_back({entry(table, TextEntry::BiosCheckLabel), probes.catalog_entry.error(), 2});
    } else if (const auto& updated = *probes.catalog_entry) {
        rows.push_back(
            {entry(table, TextEntry::BiosCheckLabel), fill_placeholder(table[TextEntry::CatalogEntry], *updated), 0});
    } else {
        rows.push_back({entry(table, TextEntry::BiosCheckLabel), entry(table, TextEntry::NoCatalogEntry), 1});
    }

    rows.push_back({entry(table, TextEntry::ExportProfileLabel), entry(table, TextEntry::ExportsNote), 0});

    rows.push_back({entry(table, TextEntry::CopyDiagnosticsLabel),
                    entry(table, probes.clipboard_tool ? TextEntry::ClipFound : TextEntry::ClipMissing),
                    static_cast<std::uint8_t>(probes.clipboard_tool ? 0 : 1)});
    return rows;
}

std::vector<GaugeRow> compatibility_rows_to_model(std::vector<InterfaceRow> rows, const TextTable& table) {
    std::vector<GaugeRow> model;
    model.reserve(rows.size());
    for (InterfaceRow& row : rows) {
        const TextEntry word = kStatusWords[std::min<std::size_t>(row.status, kStatusWords.size() - 1)];
        model.push_back({.name = std::move(row.name),
                         .status = entry(table, word),
                         .detail = std::move(row.detail),
                         .level = row.status});
    }
    return model;
}

void run_interface_detection(const HandlerContext& context, const DetectionInputs& inputs) {
    if (context.main_window.live() == nullptr) return;
    auto probes = std::make_shared<InterfaceProbes>(probes_without_devices(inputs));
    // The keyboard's probe and the plan's each answer, or are past their limit: then the matrix
    // shows (again, when an answer comes later).
    auto waiting = std::make_shared<int>(2);
    const auto show = [&context, probes, waiting] {
        if (*waiting > 0) return;
        // The temperature the reading threads read last: nothing is read here.
        const auto temperature = context.processor_temperature ? context.processor_temperature() : std::nullopt;
        probes->temperature = temperature.value_or(std::unexpected(std::string(kNoReadingYet)));
        auto rows = compatibility_rows_to_model(build_compatibility_rows(*probes, context.table), context.table);
        context.main_window.set_compatibility_rows(rows);
        if (MainWindowSink* window = context.main_window.live()) window->set(main_window::compatibility_status, "");
    };
    struct PlanAndClipboard {
        hal::HalResult<std::string> plan;
        bool clipboard_tool = false;
    };
    // Each probe in its device's lane, apart from the other: one that hangs holds only its row.
    const std::string not_read = context.not_read(kPageReadLimit);
    const auto settled = [waiting, show] {
        *waiting = std::max(*waiting - 1, 0);
        show();
    };
    context.on_plans(
        [](HandlerSystem& system) {
            return PlanAndClipboard{system.active_power_plan(), system.clipboard_tool_present()};
        },
        context.within(
            kPageReadLimit,
            [probes, settled](PlanAndClipboard found) {
                probes->power_plan = text_outcome(found.plan);
                probes->clipboard_tool = found.clipboard_tool;
                settled();
            },
            [probes, settled, not_read] {
                probes->power_plan = std::unexpected(not_read);
                settled();
            }));
    context.on_keyboard([](hal::SystemProbe& probe) { return probe.keyboard_read(); },
                        context.within(
                            kPageReadLimit,
                            [probes, settled](hal::HalResult<hal::KeyboardState> read) {
                                probes->keyboard = text_outcome(read);
                                settled();
                            },
                            [probes, settled, not_read] {
                                probes->keyboard = std::unexpected(not_read);
                                settled();
                            }));
}

}  // namespace velarin::ui
