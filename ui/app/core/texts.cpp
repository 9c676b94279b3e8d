#include "velarin/ui/texts.hpp"

#include <algorithm>
#include <array>

namespace velarin::ui {
namespace {

constexpr std::string_view kVersionFormat = "{} 2.2.1";
static_assert(kVersionFormat.substr(3) == kProgramVersion);

constexpr TextAssignment kMainWindow[] = {
    {TextTarget::Texts, "product_name", 0},
    {TextTarget::Texts, "unofficial_tagline", 1},
    {TextTarget::Texts, "notice_title", 2},
    {TextTarget::Texts, "notice_body", 3},
    {TextTarget::Texts, "notice_understood_label", 4},
    {TextTarget::Texts, "notice_continue_label", 5},
    {TextTarget::Texts, "soon_badge", 6},
    {TextTarget::Texts, "system_title", 19},
    {TextTarget::Texts, "system_subtitle", 20},
    {TextTarget::Texts, "read_only_values_subtitle", 21},
    {TextTarget::Texts, "supervision_subtitle", 22},
    {TextTarget::Texts, "supervision_title", 23},
    {TextTarget::Texts, "performance_subtitle", 24},
    {TextTarget::Texts, "battery_subtitle", 25},
    {TextTarget::Texts, "devices_subtitle", 173},
    {TextTarget::Texts, "pnp_devices_heading", 174},
    {TextTarget::Texts, "backlight_heading", 175},
    {TextTarget::Texts, "backlight_subtitle", 176},
    {TextTarget::Texts, "refresh_label", 188},
    {TextTarget::Texts, "interface_label", 189},
    {TextTarget::Texts, "backlight_support_note", 196},
    {TextTarget::Texts, "settings_subtitle", 26},
    {TextTarget::Texts, "overlay_option_label", 147},
    {TextTarget::Texts, "vertical_label", 148},
    {TextTarget::Texts, "horizontal_label", 149},
    {TextTarget::Texts, "corner_top_label", 150},
    {TextTarget::Texts, "corner_bottom_label", 151},
    {TextTarget::Texts, "corner_left_label", 152},
    {TextTarget::Texts, "corner_right_label", 153},
    {TextTarget::Texts, "overlay_option_note", 154},
    {TextTarget::Texts, "about_subtitle", 27},
    {TextTarget::Texts, "read_only_keyboard_badge", 28},
    {TextTarget::Texts, "not_available_label", 82},
    {TextTarget::Texts, "energy_heading", 29},
    {TextTarget::Texts, "battery_health_heading", 30},
    {TextTarget::Texts, "curves_note", 31},
    {TextTarget::Texts, "diagnostics_subtitle", 32},
    {TextTarget::Texts, "diagnostics_values_note", 33},
    {TextTarget::Texts, "hardware_heading", 36},
    {TextTarget::Window, "compatibility_title", 220},
    {TextTarget::Window, "compatibility_note", 221},
    {TextTarget::Window, "reset_everything_label", 241},
    {TextTarget::Window, "read_only_note", 238},
    {TextTarget::Window, "journal_note", 245},
    {TextTarget::Texts, "average_load_label", 104},
    {TextTarget::Texts, "busiest_core_label", 105},
    {TextTarget::Texts, "logical_cores_label", 106},
    {TextTarget::Texts, "per_core_heading", 107},
    {TextTarget::Texts, "per_core_unavailable_note", 108},
    {TextTarget::Texts, "details_heading", 109},
    {TextTarget::Texts, "power_draw_heading", 110},
    {TextTarget::Texts, "cpu_power_source_label", 111},
    {TextTarget::Texts, "battery_power_source_label", 112},
    {TextTarget::Texts, "usage_mode_heading", 117},
    {TextTarget::Texts, "eco_mode_label", 118},
    {TextTarget::Texts, "balanced_mode_label", 119},
    {TextTarget::Texts, "performance_mode_label", 120},
    {TextTarget::Texts, "charging_label", 67},
    {TextTarget::Texts, "on_battery_label", 68},
    {TextTarget::Texts, "battery_source_value", 71},
    {TextTarget::Texts, "battery_power_heading", 124},
    {TextTarget::Texts, "instant_power_label", 125},
    {TextTarget::Texts, "charge_level_label", 126},
    {TextTarget::Texts, "estimated_runtime_label", 127},
    {TextTarget::Texts, "source_label", 128},
    {TextTarget::Texts, "battery_power_explanation", 129},
    {TextTarget::Window, "health_title", 130},
    {TextTarget::Texts, "manufacturer_label", 42},
    {TextTarget::Texts, "mtm_label", 43},
    {TextTarget::Texts, "product_name_label", 44},
    {TextTarget::Texts, "bios_version_label", 45},
    {TextTarget::Texts, "bios_date_label", 46},
    {TextTarget::Texts, "machine_profile_label", 54},
    {TextTarget::Texts, "data_source_label", 55},
    {TextTarget::Texts, "about_title", 56},
    {TextTarget::Texts, "version_label", 57, kVersionFormat},
    {TextTarget::Texts, "about_disclaimer", 58},
    {TextTarget::Texts, "read_only_scope_note", 59},
    {TextTarget::Texts, "about_profiles_note", 60},
    {TextTarget::Window, "settings_title", 140},
    {TextTarget::Window, "run_in_background_label", 141},
    {TextTarget::Window, "start_with_windows_label", 142},
    {TextTarget::Window, "auto_quiet_label", 143},
    {TextTarget::Window, "appearance_label", 144},
    {TextTarget::Window, "light_label", 145},
    {TextTarget::Window, "dark_label", 146},
    {TextTarget::Window, "undervolt_section_title", 162},
    {TextTarget::Window, "undervolt_warning", 163},
    {TextTarget::Window, "undervolt_minus_label", 164},
    {TextTarget::Window, "undervolt_plus_label", 165},
    {TextTarget::Window, "undervolt_apply_label", 166},
    {TextTarget::Window, "undervolt_confirm_label", 167},
    {TextTarget::Window, "undervolt_cancel_label", 168},
    {TextTarget::Window, "health_report_label", 249},
    {TextTarget::Window, "background_note", 171},
    {TextTarget::Window, "hide_now_label", 172},
    {TextTarget::Window, "thermal_history_note", 214},
    {TextTarget::Window, "export_csv_label", 211},
    {TextTarget::Window, "thermal_reset_label", 212},
};

constexpr TextAssignment kOverlay[] = {
    {TextTarget::Texts, "overlay_title", 155},
    {TextTarget::Texts, "overlay_fps_label", 156},
    {TextTarget::Texts, "overlay_cpu_label", 157},
    {TextTarget::Texts, "overlay_memory_label", 158},
    {TextTarget::Texts, "overlay_gpu_label", 159},
    {TextTarget::Texts, "overlay_temperature_label", 160},
    {TextTarget::Texts, "overlay_power_label", 161},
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

constexpr int kFirstNavLabel = 7;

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
        values.push_back({a.target, a.property, format_entry(a.format, table[static_cast<std::size_t>(a.entry)])});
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
    for (std::size_t i = 0; i < kNavIcons.size(); ++i) labels.emplace_back(table[kFirstNavLabel + i]);
    const std::array<bool, kNavIcons.size()> ready{true, true, true, true, true, true,
                                                    true, true, true, true, true, true};
    return nav_entries_to_model(labels, ready, kNavIcons);
}

}  // namespace velarin::ui
