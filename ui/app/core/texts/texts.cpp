#include "velarin/ui/texts/texts.hpp"

#include <algorithm>
#include <array>
#include <iterator>

namespace velarin::ui {
namespace {

constexpr std::string_view kVersionFormat = "{} 2.2.1";
static_assert(kVersionFormat.substr(3) == kProgramVersion);

// The label's text is its entry's, but for the version, which is followed by the program's.
constexpr std::string_view label_format(TextEntry entry) {
    return entry == TextEntry::VersionLabel ? kVersionFormat : std::string_view{"{}"};
}

#define VELARIN_LABEL_ASSIGNMENT(entry, number, name) \
    TextAssignment{texts_global::name, TextEntry::entry, label_format(TextEntry::entry)},
#define VELARIN_NO_ASSIGNMENT(entry, number, ...)

// The main window's Texts labels, in table order, then the labels that are properties of the
// main window itself.
constexpr TextAssignment kMainWindow[] = {
    VELARIN_TEXT_ENTRIES(VELARIN_NO_ASSIGNMENT, VELARIN_LABEL_ASSIGNMENT, VELARIN_NO_ASSIGNMENT){
        main_window::compatibility_title, TextEntry::CompatibilityTitle},
    {main_window::compatibility_note, TextEntry::CompatibilityNote},
    {main_window::reset_everything_label, TextEntry::ResetEverythingLabel},
    {main_window::read_only_note, TextEntry::ReadOnlyNote},
    {main_window::journal_note, TextEntry::JournalNote},
    {main_window::health_title, TextEntry::HealthTitle},
    {main_window::settings_title, TextEntry::SettingsTitle},
    {main_window::run_in_background_label, TextEntry::RunInBackgroundLabel},
    {main_window::start_with_windows_label, TextEntry::StartWithWindowsLabel},
    {main_window::auto_quiet_label, TextEntry::AutoQuietLabel},
    {main_window::appearance_label, TextEntry::AppearanceLabel},
    {main_window::light_label, TextEntry::LightLabel},
    {main_window::dark_label, TextEntry::DarkLabel},
    {main_window::undervolt_section_title, TextEntry::UndervoltSectionTitle},
    {main_window::undervolt_warning, TextEntry::UndervoltWarning},
    {main_window::undervolt_minus_label, TextEntry::UndervoltMinusLabel},
    {main_window::undervolt_plus_label, TextEntry::UndervoltPlusLabel},
    {main_window::undervolt_apply_label, TextEntry::UndervoltApplyLabel},
    {main_window::undervolt_confirm_label, TextEntry::UndervoltConfirmLabel},
    {main_window::undervolt_cancel_label, TextEntry::UndervoltCancelLabel},
    {main_window::health_report_label, TextEntry::HealthReportLabel},
    {main_window::background_note, TextEntry::BackgroundNote},
    {main_window::hide_now_label, TextEntry::HideNowLabel},
    {main_window::thermal_history_note, TextEntry::ThermalHistoryNote},
    {main_window::export_csv_label, TextEntry::ExportCsvLabel},
    {main_window::thermal_reset_label, TextEntry::ThermalResetLabel},
};

constexpr TextAssignment kOverlay[] = {
    VELARIN_TEXT_ENTRIES(VELARIN_NO_ASSIGNMENT, VELARIN_NO_ASSIGNMENT, VELARIN_LABEL_ASSIGNMENT)};

#undef VELARIN_NO_ASSIGNMENT
#undef VELARIN_LABEL_ASSIGNMENT

// The component texts, each with the typed key of its Texts property.
struct ComponentText {
    Property<TextsSurface, std::string> key;
    std::string_view english;
    std::string_view french;
};
#define VELARIN_COMPONENT_TEXT(context, property, english, french) \
    ComponentText{texts_global::property, english, french},
constexpr ComponentText kComponentTexts[] = {VELARIN_COMPONENT_TEXTS(VELARIN_COMPONENT_TEXT, )};
#undef VELARIN_COMPONENT_TEXT

constexpr std::array<std::string_view, 12> kNavIcons = {
    "M4 5h16a1.5 1.5 0 0 1 1.5 1.5v8a1.5 1.5 0 0 1-1.5 1.5H4a1.5 1.5 0 0 1-1.5-1.5v-8A1.5 1.5 0 0 1 4 5z M12 16v4 M9 "
    "20h6",
    "M5 5h14v14H5z M9.5 9.5h5v5h-5z M9.5 2v3 M14.5 2v3 M9.5 19v3 M14.5 19v3 M2 9.5h3 M2 14.5h3 M19 9.5h3 M19 14.5h3",
    "M22 12h-4l-3 9L9 3l-3 9H2",
    "M4 17a8 8 0 0 1 16 0 M12 17l4.5-4.5",
    "M14 14.76V3.5a2.5 2.5 0 0 0-5 0v11.26a4.5 4.5 0 1 0 5 0z",
    "M3 8.5h13a2 2 0 0 1 2 2v3a2 2 0 0 1-2 2H3a2 2 0 0 1-2-2v-3a2 2 0 0 1 2-2z M20 10.75v2.5",
    "M4 6h16a1.5 1.5 0 0 1 1.5 1.5v8a1.5 1.5 0 0 1-1.5 1.5H4a1.5 1.5 0 0 1-1.5-1.5v-8A1.5 1.5 0 0 1 4 6z M6 9.5h0.01 "
    "M9.5 9.5h0.01 M13 9.5h0.01 M16.5 9.5h0.01 M7 13.5h10",
    "M12 2 2 7l10 5 10-5-10-5z M2 17l10 5 10-5 M2 12l10 5 10-5",
    "M12 22s8-4 8-10V5l-8-3-8 3v7c0 6 8 10 8 10z",
    "M12 22a10 10 0 1 0 0-20 10 10 0 0 0 0 20z M12 16v-4 M12 8h0.01",
    "M4 21v-7 M4 10V3 M12 21v-9 M12 8V3 M20 21v-5 M20 12V3 M1 14h6 M9 8h6 M17 16h6",
    "M14.7 6.3a1 1 0 0 0 0 1.4l1.6 1.6a1 1 0 0 0 1.4 0l3.77-3.77a6 6 0 0 1-7.94 7.94l-6.91 6.91a2.12 2.12 0 0 "
    "1-3-3l6.91-6.91a6 6 0 0 1 7.94-7.94l-3.76 3.76z",
};

constexpr std::array<TextEntry, 12> kNavLabels = {
    TextEntry::NavSystem,    TextEntry::NavBios,    TextEntry::NavMonitoring, TextEntry::NavPerformance,
    TextEntry::NavThermal,   TextEntry::NavBattery, TextEntry::NavDevices,    TextEntry::NavProfiles,
    TextEntry::NavStability, TextEntry::NavAbout,   TextEntry::NavSettings,   TextEntry::NavDiagnostics,
};
static_assert(kNavLabels.size() == kNavIcons.size());

std::string format_entry(std::string_view format, std::string_view text) {
    std::string out(format);
    if (const auto at = out.find("{}"); at != std::string::npos) out.replace(at, 2, text);
    return out;
}

}  // namespace

std::span<const TextAssignment> main_window_text_assignments() { return kMainWindow; }
std::span<const TextAssignment> overlay_text_assignments() { return kOverlay; }

std::vector<TextValue> resolve_texts(std::span<const TextAssignment> assignments, const TextTable& table) {
    std::vector<TextValue> values;
    values.reserve(assignments.size());
    for (const auto& a : assignments) {
        values.push_back({a.target, a.property, format_entry(a.format, table[a.entry])});
    }
    return values;
}

std::vector<TextValue> component_text_values(bool english) {
    std::vector<TextValue> values;
    values.reserve(std::size(kComponentTexts));
    for (const ComponentText& text : kComponentTexts) {
        values.push_back({TextTarget::Texts, text.key.name, std::string(english ? text.english : text.french)});
    }
    return values;
}

std::vector<TextValue> main_window_text_values(const TextTable& table) {
    std::vector<TextValue> values = resolve_texts(kMainWindow, table);
    std::ranges::move(component_text_values(&table == &english_texts()), std::back_inserter(values));
    return values;
}
std::vector<TextValue> overlay_text_values(const TextTable& table) { return resolve_texts(kOverlay, table); }

std::span<const std::string_view> nav_icons() { return kNavIcons; }

std::vector<NavEntry> nav_entries_to_model(std::span<const std::string> labels, std::span<const bool> ready,
                                           std::span<const std::string_view> icons) {
    const std::size_t count = std::min({labels.size(), ready.size(), icons.size()});
    std::vector<NavEntry> rows;
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) rows.push_back({std::string(icons[i]), labels[i], ready[i]});
    return rows;
}

std::vector<NavEntry> nav_entries(const TextTable& table) {
    std::vector<std::string> labels;
    for (const TextEntry entry : kNavLabels) labels.emplace_back(table[entry]);
    const std::array<bool, kNavIcons.size()> ready{true, true, true, true, true, true,
                                                   true, true, true, true, true, true};
    return nav_entries_to_model(labels, ready, kNavIcons);
}

}  // namespace velarin::ui
