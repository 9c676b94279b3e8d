#include "velarin/ui/texts.hpp"

#include <algorithm>
#include <array>

namespace velarin::ui {
namespace {

constexpr std::string_view kVersionFormat = "{} 2.2.1";
static_assert(kVersionFormat.substr(3) == kProgramVersion);

constexpr TextAssignment kMainWindow[] = {
    {TextTarget::Texts, "product_name", TextEntry::ProductName},
    {TextTarget::Texts, "unofficial_tagline", TextEntry::UnofficialTagline},
    {TextTarget::Texts, "notice_title", TextEntry::NoticeTitle},
    {TextTarget::Texts, "notice_body", TextEntry::NoticeBody},
    {TextTarget::Texts, "notice_understood_label", TextEntry::NoticeUnderstoodLabel},
    {TextTarget::Texts, "notice_continue_label", TextEntry::NoticeContinueLabel},
    {TextTarget::Texts, "soon_badge", TextEntry::SoonBadge},
    {TextTarget::Texts, "system_title", TextEntry::SystemTitle},
    {TextTarget::Texts, "system_subtitle", TextEntry::SystemSubtitle},
    {TextTarget::Texts, "read_only_values_subtitle", TextEntry::ReadOnlyValuesSubtitle},
    {TextTarget::Texts, "supervision_subtitle", TextEntry::SupervisionSubtitle},
    {TextTarget::Texts, "supervision_title", TextEntry::SupervisionTitle},
    {TextTarget::Texts, "performance_subtitle", TextEntry::PerformanceSubtitle},
    {TextTarget::Texts, "battery_subtitle", TextEntry::BatterySubtitle},
    {TextTarget::Texts, "devices_subtitle", TextEntry::DevicesSubtitle},
    {TextTarget::Texts, "pnp_devices_heading", TextEntry::PnpDevicesHeading},
    {TextTarget::Texts, "backlight_heading", TextEntry::BacklightHeading},
    {TextTarget::Texts, "backlight_subtitle", TextEntry::BacklightSubtitle},
    {TextTarget::Texts, "refresh_label", TextEntry::RefreshLabel},
    {TextTarget::Texts, "interface_label", TextEntry::InterfaceLabel},
    {TextTarget::Texts, "backlight_support_note", TextEntry::BacklightSupportNote},
    {TextTarget::Texts, "settings_subtitle", TextEntry::SettingsSubtitle},
    {TextTarget::Texts, "overlay_option_label", TextEntry::OverlayOptionLabel},
    {TextTarget::Texts, "vertical_label", TextEntry::VerticalLabel},
    {TextTarget::Texts, "horizontal_label", TextEntry::HorizontalLabel},
    {TextTarget::Texts, "corner_top_label", TextEntry::CornerTopLabel},
    {TextTarget::Texts, "corner_bottom_label", TextEntry::CornerBottomLabel},
    {TextTarget::Texts, "corner_left_label", TextEntry::CornerLeftLabel},
    {TextTarget::Texts, "corner_right_label", TextEntry::CornerRightLabel},
    {TextTarget::Texts, "overlay_option_note", TextEntry::OverlayOptionNote},
    {TextTarget::Texts, "about_subtitle", TextEntry::AboutSubtitle},
    {TextTarget::Texts, "read_only_keyboard_badge", TextEntry::ReadOnlyKeyboardBadge},
    {TextTarget::Texts, "not_available_label", TextEntry::NotAvailableLabel},
    {TextTarget::Texts, "energy_heading", TextEntry::EnergyHeading},
    {TextTarget::Texts, "battery_health_heading", TextEntry::BatteryHealthHeading},
    {TextTarget::Texts, "curves_note", TextEntry::CurvesNote},
    {TextTarget::Texts, "diagnostics_subtitle", TextEntry::DiagnosticsSubtitle},
    {TextTarget::Texts, "diagnostics_values_note", TextEntry::DiagnosticsValuesNote},
    {TextTarget::Texts, "hardware_heading", TextEntry::HardwareHeading},
    {TextTarget::Window, "compatibility_title", TextEntry::CompatibilityTitle},
    {TextTarget::Window, "compatibility_note", TextEntry::CompatibilityNote},
    {TextTarget::Window, "reset_everything_label", TextEntry::ResetEverythingLabel},
    {TextTarget::Window, "read_only_note", TextEntry::ReadOnlyNote},
    {TextTarget::Window, "journal_note", TextEntry::JournalNote},
    {TextTarget::Texts, "average_load_label", TextEntry::AverageLoadLabel},
    {TextTarget::Texts, "busiest_core_label", TextEntry::BusiestCoreLabel},
    {TextTarget::Texts, "logical_cores_label", TextEntry::LogicalCoresLabel},
    {TextTarget::Texts, "per_core_heading", TextEntry::PerCoreHeading},
    {TextTarget::Texts, "per_core_unavailable_note", TextEntry::PerCoreUnavailableNote},
    {TextTarget::Texts, "details_heading", TextEntry::DetailsHeading},
    {TextTarget::Texts, "power_draw_heading", TextEntry::PowerDrawHeading},
    {TextTarget::Texts, "cpu_power_source_label", TextEntry::CpuPowerSourceLabel},
    {TextTarget::Texts, "battery_power_source_label", TextEntry::BatteryPowerSourceLabel},
    {TextTarget::Texts, "usage_mode_heading", TextEntry::UsageModeHeading},
    {TextTarget::Texts, "eco_mode_label", TextEntry::EcoModeLabel},
    {TextTarget::Texts, "balanced_mode_label", TextEntry::BalancedModeLabel},
    {TextTarget::Texts, "performance_mode_label", TextEntry::PerformanceModeLabel},
    {TextTarget::Texts, "charging_label", TextEntry::ChargingLabel},
    {TextTarget::Texts, "on_battery_label", TextEntry::OnBatteryLabel},
    {TextTarget::Texts, "battery_source_value", TextEntry::BatterySourceValue},
    {TextTarget::Texts, "battery_power_heading", TextEntry::BatteryPowerHeading},
    {TextTarget::Texts, "instant_power_label", TextEntry::InstantPowerLabel},
    {TextTarget::Texts, "charge_level_label", TextEntry::ChargeLevelLabel},
    {TextTarget::Texts, "estimated_runtime_label", TextEntry::EstimatedRuntimeLabel},
    {TextTarget::Texts, "source_label", TextEntry::SourceLabel},
    {TextTarget::Texts, "battery_power_explanation", TextEntry::BatteryPowerExplanation},
    {TextTarget::Window, "health_title", TextEntry::HealthTitle},
    {TextTarget::Texts, "manufacturer_label", TextEntry::ManufacturerLabel},
    {TextTarget::Texts, "mtm_label", TextEntry::MtmLabel},
    {TextTarget::Texts, "product_name_label", TextEntry::ProductNameLabel},
    {TextTarget::Texts, "bios_version_label", TextEntry::BiosVersionLabel},
    {TextTarget::Texts, "bios_date_label", TextEntry::BiosDateLabel},
    {TextTarget::Texts, "machine_profile_label", TextEntry::MachineProfileLabel},
    {TextTarget::Texts, "data_source_label", TextEntry::DataSourceLabel},
    {TextTarget::Texts, "about_title", TextEntry::AboutTitle},
    {TextTarget::Texts, "version_label", TextEntry::VersionLabel, kVersionFormat},
    {TextTarget::Texts, "about_disclaimer", TextEntry::AboutDisclaimer},
    {TextTarget::Texts, "read_only_scope_note", TextEntry::ReadOnlyScopeNote},
    {TextTarget::Texts, "about_profiles_note", TextEntry::AboutProfilesNote},
    {TextTarget::Window, "settings_title", TextEntry::SettingsTitle},
    {TextTarget::Window, "run_in_background_label", TextEntry::RunInBackgroundLabel},
    {TextTarget::Window, "start_with_windows_label", TextEntry::StartWithWindowsLabel},
    {TextTarget::Window, "auto_quiet_label", TextEntry::AutoQuietLabel},
    {TextTarget::Window, "appearance_label", TextEntry::AppearanceLabel},
    {TextTarget::Window, "light_label", TextEntry::LightLabel},
    {TextTarget::Window, "dark_label", TextEntry::DarkLabel},
    {TextTarget::Window, "undervolt_section_title", TextEntry::UndervoltSectionTitle},
    {TextTarget::Window, "undervolt_warning", TextEntry::UndervoltWarning},
    {TextTarget::Window, "undervolt_minus_label", TextEntry::UndervoltMinusLabel},
    {TextTarget::Window, "undervolt_plus_label", TextEntry::UndervoltPlusLabel},
    {TextTarget::Window, "undervolt_apply_label", TextEntry::UndervoltApplyLabel},
    {TextTarget::Window, "undervolt_confirm_label", TextEntry::UndervoltConfirmLabel},
    {TextTarget::Window, "undervolt_cancel_label", TextEntry::UndervoltCancelLabel},
    {TextTarget::Window, "health_report_label", TextEntry::HealthReportLabel},
    {TextTarget::Window, "background_note", TextEntry::BackgroundNote},
    {TextTarget::Window, "hide_now_label", TextEntry::HideNowLabel},
    {TextTarget::Window, "thermal_history_note", TextEntry::ThermalHistoryNote},
    {TextTarget::Window, "export_csv_label", TextEntry::ExportCsvLabel},
    {TextTarget::Window, "thermal_reset_label", TextEntry::ThermalResetLabel},
};

constexpr TextAssignment kOverlay[] = {
    {TextTarget::Texts, "overlay_title", TextEntry::OverlayTitle},
    {TextTarget::Texts, "overlay_fps_label", TextEntry::OverlayFpsLabel},
    {TextTarget::Texts, "overlay_cpu_label", TextEntry::OverlayCpuLabel},
    {TextTarget::Texts, "overlay_memory_label", TextEntry::OverlayMemoryLabel},
    {TextTarget::Texts, "overlay_gpu_label", TextEntry::OverlayGpuLabel},
    {TextTarget::Texts, "overlay_temperature_label", TextEntry::OverlayTemperatureLabel},
    {TextTarget::Texts, "overlay_power_label", TextEntry::OverlayPowerLabel},
};

constexpr std::array<std::string_view, 12> kNavIcons = {
    "M4 5h16a1.5 1.5 0 0 1 1.5 1.5v8a1.5 1.5 0 0 1-1.5 1.5H4a1.5 1.5 0 0 1-1.5-1.5v-8A1.5 1.5 0 0 1 4 5z M12 16v4 M9 20h6",
    "M5 5h14v14H5z M9.5 9.5h5v5h-5z M9.5 2v3 M14.5 2v3 M9.5 19v3 M14.5 19v3 M2 9.5h3 M2 14.5h3 M19 9.5h3 M19 14.5h3",
    "M22 12h-4l-3 9L9 3l-3 9H2",
    "M4 17a8 8 0 0 1 16 0 M12 17l4.5-4.5",
    "M14 14.76V3.5a2.5 2.5 0 0 0-5 0v11.26a4.5 4.5 0 1 0 5 0z",
    "M3 8.5h13a2 2 0 0 1 2 2v3a2 2 0 0 1-2 2H3a2 2 0 0 1-2-2v-3a2 2 0 0 1 2-2z M20 10.75v2.5",
    "M4 6h16a1.5 1.5 0 0 1 1.5 1.5v8a1.5 1.5 0 0 1-1.5 1.5H4a1.5 1.5 0 0 1-1.5-1.5v-8A1.5 1.5 0 0 1 4 6z M6 9.5h0.01 M9.5 9.5h0.01 M13 9.5h0.01 M16.5 9.5h0.01 M7 13.5h10",
    "M12 2 2 7l10 5 10-5-10-5z M2 17l10 5 10-5 M2 12l10 5 10-5",
    "M12 22s8-4 8-10V5l-8-3-8 3v7c0 6 8 10 8 10z",
    "M12 22a10 10 0 1 0 0-20 10 10 0 0 0 0 20z M12 16v-4 M12 8h0.01",
    "M4 21v-7 M4 10V3 M12 21v-9 M12 8V3 M20 21v-5 M20 12V3 M1 14h6 M9 8h6 M17 16h6",
    "M14.7 6.3a1 1 0 0 0 0 1.4l1.6 1.6a1 1 0 0 0 1.4 0l3.77-3.77a6 6 0 0 1-7.94 7.94l-6.91 6.91a2.12 2.12 0 0 1-3-3l6.91-6.91a6 6 0 0 1 7.94-7.94l-3.76 3.76z",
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

std::vector<TextValue> main_window_text_values(const TextTable& table) { return resolve_texts(kMainWindow, table); }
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
